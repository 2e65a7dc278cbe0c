#!/usr/bin/env bash
# Figures of the game in a terminal, measured in a tmux pane of 80x30 (a tmux server of its
# own): bytes written to the terminal while the game waits at the prompt and to draw a whole
# location screen (the pane's output through pipe-pane), CPU at the prompt, and key press to
# echo measured inside the game (a build with DEEPVAULTS_ECHO_TIMING logs when each key
# arrived and when each frame was written). Figures only: nothing fails on a missed goal.
#
#   bench/terminal_figures.sh        PROMPT_SECONDS (default 20) sets the wait at the prompt;
#                                    GAME_OPTIONS (say --screen-reader) go to the game;
#                                    ECHO_KEYS (default 200) keys are timed
set -euo pipefail
cd "$(dirname "$0")/.."

prompt_seconds=${PROMPT_SECONDS:-20}
game_options=${GAME_OPTIONS:-}
echo_keys=${ECHO_KEYS:-200}
build="build-bench-terminal"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDEEPVAULTS_WINDOW=OFF -DDEEPVAULTS_TESTS=OFF \
    -DDEEPVAULTS_BENCHMARKS=ON -DDEEPVAULTS_ECHO_TIMING=ON >/dev/null
cmake --build "$build" -j"$(($(nproc) < 6 ? $(nproc) : 6))" --target deepvaults-terminal bare_terminal_loop >/dev/null
game="$PWD/$build/programs/deepvaults-terminal"
bare="$PWD/$build/bench/bare_terminal_loop"

work=$(mktemp -d)
tmux_() { tmux -u -S "$work/socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g default-terminal tmux-256color\nset -g default-shell /bin/sh\n' >"$work/tmux.conf"

screen_text() { tmux_ capture-pane -p -t game; }
wait_for() {  # a pattern (grep -E) on the screen, up to 10 s
    for _ in $(seq 500); do
        if screen_text | grep -qE "$1"; then return 0; fi
        sleep 0.02
    done
    echo "terminal figures: the screen never showed /$1/" >&2
    screen_text >&2
    exit 1
}
output_bytes() { stat -c %s "$work/output"; }

tmux_ -f "$work/tmux.conf" new-session -d -s game -x 80 -y 30 \
    "exec env LANG=C.UTF-8 DEEPVAULTS_ECHO_LOG=$work/echo.log $game --state-dir $work/state $game_options"
: >"$work/output"
tmux_ pipe-pane -t game "cat >>$work/output"
game_pid=$(tmux_ display-message -p -t game '#{pane_pid}')

echo "== figures of the game in a terminal: tmux $(tmux -V | cut -d' ' -f2), TERM=tmux-256color, 80x30${game_options:+, $game_options} ($(git rev-parse --short HEAD 2>/dev/null || echo '?'))"

# The first location screen, drawn over the whole prologue.
wait_for '^__Prologue__'
sleep 0.3
before=$(output_bytes)
tmux_ send-keys -t game Space
wait_for '^__Narrow Entrance Hall__'
wait_for '^> ?$'
sleep 0.3
echo "bytes to draw the first location screen over the prologue: $(($(output_bytes) - before)) (reported)"

# A whole location screen: from Enter after "N" to the next room at its prompt.
tmux_ send-keys -t game -l n
wait_for '^> N$'
sleep 0.3
before=$(output_bytes)
tmux_ send-keys -t game Enter
wait_for '^__Twisting Passageway__'
wait_for '^> ?$'
sleep 0.3
echo "bytes to draw a whole location screen (a move north, with its first countdown): $(($(output_bytes) - before)) (reported)"

# Waiting at the prompt: only the countdown changes, once a second. Beside it, in panes of their
# own over the same seconds, two bare loops (bench/bare_terminal_loop.cpp): the game's pacing
# with each idle a poll of the terminal and a countdown's bytes a second, and one poll a second
# with the countdown's bytes, the floor of a game that wakes only when its screen changes.
tmux_ new-session -d -s bare -x 80 -y 30 "exec $bare"
bare_pid=$(tmux_ display-message -p -t bare '#{pane_pid}')
tmux_ new-session -d -s second -x 80 -y 30 "exec $bare second"
second_pid=$(tmux_ display-message -p -t second '#{pane_pid}')
sleep 1
# CPU time of a process so far in nanoseconds, as the scheduler counts it.
cpu_nanoseconds() { awk '{ printf "%d", $1 }' "/proc/$1/schedstat"; }
bytes_before=$(output_bytes)
cpu_before=$(cpu_nanoseconds "$game_pid")
bare_before=$(cpu_nanoseconds "$bare_pid")
second_before=$(cpu_nanoseconds "$second_pid")
sleep "$prompt_seconds"
bytes_after=$(output_bytes)
cpu_after=$(cpu_nanoseconds "$game_pid")
bare_after=$(cpu_nanoseconds "$bare_pid")
second_after=$(cpu_nanoseconds "$second_pid")
tmux_ kill-session -t bare
tmux_ kill-session -t second
awk -v b=$((bytes_after - bytes_before)) -v s="$prompt_seconds" \
    'BEGIN { printf "bytes written per second at the prompt, %d s: %.1f B/s (goal: at most 100 B/s)\n", s, b / s }'
awk -v t=$((cpu_after - cpu_before)) -v f=$((bare_after - bare_before)) \
    -v o=$((second_after - second_before)) -v s="$prompt_seconds" \
    'BEGIN { printf "CPU at the prompt, %d s: %.3f%% of one core; beside it a bare loop of the same polls %.3f%% (%.2fx) and a bare loop of one poll a second %.3f%% (%.2fx)\n",
             s, 100 * t / 1e9 / s, 100 * f / 1e9 / s, (f > 0 ? t / f : 0), 100 * o / 1e9 / s, (o > 0 ? t / o : 0) }'

# Key press to echo: letters and Backspaces at a typist's irregular pace. The game writes its
# log a line at a time; the lines of this phase alone count.
first_line=$(($(wc -l <"$work/echo.log") + 1))
for i in $(seq "$echo_keys"); do
    if ((i % 2)); then tmux_ send-keys -t game -l a; else tmux_ send-keys -t game BSpace; fi
    sleep "0.$((RANDOM % 10 + 12))"
done
sleep 0.3
last_line=$(wc -l <"$work/echo.log")
sed -n "${first_line},${last_line}p" "$work/echo.log" >"$work/echo_phase.log"
tmux_ send-keys -t game -l q
wait_for '^> Q$'
tmux_ send-keys -t game Enter
wait_for '^Press any key to continue'
tmux_ send-keys -t game Space
for _ in $(seq 250); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.02
done

# Each key's echo, in ms, sorted.
awk -f bench/echo_answers.awk "$work/echo_phase.log" | sort -n >"$work/latency"
awk '{ latency[NR] = $1 }
    function rank(q) { i = int(q * n); if (i < q * n) ++i; return latency[i < 1 ? 1 : i] }
    END {
        n = NR
        if (n == 0) { print "key press to echo: no keys logged"; exit }
        printf "key press to echo inside the game, %d keys: median %.1f ms, 90th percentile %.1f ms, 99th percentile %.1f ms, worst %.1f ms (goal: median at most 55 ms)\n",
            n, latency[int((n + 1) / 2)], rank(0.9), rank(0.99), latency[n]
    }' "$work/latency"
