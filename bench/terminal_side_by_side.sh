#!/usr/bin/env bash
# CPU at room 1's prompt of several builds of the terminal game side by side: COPIES games of
# each, interleaved, in one tmux server (panes of 80x30), measured over the same seconds, so
# that a busy machine weighs on all of them alike. Figures only.
#
#   bench/terminal_side_by_side.sh GAME...     PROMPT_SECONDS (default 60) at the prompt, COPIES (default 5)
set -euo pipefail
(($# > 0)) || { echo "usage: bench/terminal_side_by_side.sh GAME..." >&2; exit 2; }
seconds=${PROMPT_SECONDS:-60}
copies=${COPIES:-5}
work=$(mktemp -d)
tmux_() { tmux -u -S "$work/socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g default-terminal tmux-256color\nset -g default-shell /bin/sh\n' >"$work/tmux.conf"
tmux_ -f "$work/tmux.conf" new-session -d -s keep -x 80 -y 30 "sleep 100000"
games=()
for _ in $(seq "$copies"); do
    for game in "$@"; do
        games+=("$game")
        tmux_ new-session -d -s "g${#games[@]}" -x 80 -y 30 \
            "exec env LANG=C.UTF-8 $game --state-dir $work/state${#games[@]}"
    done
done
at_screen() {  # every pane shows a pattern (grep -E), up to 10 s
    for _ in $(seq 500); do
        local all=1
        for i in $(seq "${#games[@]}"); do
            tmux_ capture-pane -p -t "g$i" | grep -qE "$1" || { all=0; break; }
        done
        ((all)) && return 0
        sleep 0.02
    done
    echo "side by side: a game never showed /$1/" >&2
    exit 1
}
at_screen '^__Prologue__'
for i in $(seq "${#games[@]}"); do tmux_ send-keys -t "g$i" Space; done
at_screen '^> ?$'
sleep 1
pids=()
for i in $(seq "${#games[@]}"); do pids+=("$(tmux_ display-message -p -t "g$i" '#{pane_pid}')"); done
# CPU time of a process so far in nanoseconds, as the scheduler counts it.
cpu_nanoseconds() { awk '{ printf "%d", $1 }' "/proc/$1/schedstat"; }
before=()
for pid in "${pids[@]}"; do before+=("$(cpu_nanoseconds "$pid")"); done
sleep "$seconds"
for i in "${!pids[@]}"; do
    echo "${games[$i]} $(($(cpu_nanoseconds "${pids[$i]}") - before[i]))"
done | awk -v s="$seconds" '
    { if (!($1 in n)) order[++count] = $1; t[$1] += $2; n[$1]++; each[$1] = each[$1] sprintf(" %.0f", $2 / 1e3 / s) }
    END { for (k = 1; k <= count; ++k) { g = order[k]
        printf "CPU at the prompt, %d s, %d games of %s: mean %.1f us a second (%.4f%% of one core); each:%s\n",
            s, n[g], g, t[g] / n[g] / 1e3 / s, 100 * t[g] / n[g] / 1e9 / s, each[g] } }'
