#!/usr/bin/env bash
# Wake-ups a second of the game on the prologue's key wait, at the command prompt, and on the
# help screen (a key wait): in its window on a private Xvfb server (with Mesa's default number
# of llvmpipe threads, then with LP_NUM_THREADS=2), in a terminal (a tmux pane of 80x30 on a tmux
# server of its own), in the terminal's line mode (a pane of 100 columns) and, given a web site,
# in headless Chromium (bench/page_wakeups.py, which counts the page's timers). At the prompt
# the screen changes once a second (the countdown), on a key wait never. Each program is counted
# twice, all its threads together (and the window's split into the game's own threads and Mesa's
# llvmpipe threads):
#   - sleeps: voluntary context switches (/proc/PID/task/*/status), every sleep that ended,
#     counted by the kernel without disturbing the program;
#   - waiting calls: the calls to poll, select, futex, nanosleep and the like that strace -f -c
#     counts over the same length of time (a futex call that wakes another thread counts too).
# The bare programs the CPU figures are measured against are counted the same way, as floors:
# with the reader's 30 passes a second (bench/bare_window.cpp "prompt", bench/bare_terminal_loop.cpp)
# and drawing one frame a second, asleep between ("second"). Figures only: nothing fails on a
# missed goal.
#
#   bench/wakeups.sh [BUILD_DIR [SITE_DIR]]
#       BUILD_DIR defaults to build-bench (bench/run builds it); the page is counted when
#       SITE_DIR (say build-web/site, from scripts/build-web) is given.
#   SECONDS_EACH (default 10) sets the length of each count.
# Needs Xvfb, xdotool, tmux and strace; the page needs chromium, chromium-driver and
# python3-selenium.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build-bench}")
site=${2:-}
seconds_each=${SECONDS_EACH:-10}
game="$build/programs/deepvaults"
terminal_game="$build/programs/deepvaults-terminal"
bare_window="$build/bench/bare_window"
bare_terminal="$build/bench/bare_terminal_loop"
source tests/window/game_on_xvfb.sh
require_tools Xvfb xdotool tmux strace
for program in "$game" "$terminal_game" "$bare_window" "$bare_terminal"; do
    [[ -x $program ]] || { echo "no program at $program: build it first" >&2; exit 1; }
done

tmux_() { tmux -u -S "$work/socket" "$@"; }
bare_pid=
stop_all() {
    [[ -n $bare_pid ]] && kill "$bare_pid" 2>/dev/null || true
    tmux_ kill-server 2>/dev/null || true
    cleanup
}
trap stop_all EXIT

source bench/thread_sleeps.sh

# Prints "SLEEPS_PER_SECOND CALLS_PER_SECOND DETAILS" for a process: the sleeps over
# seconds_each, then the waiting calls under strace over as long again.
count() {
    local pid=$1 started ended tids
    sleeps_by_thread "$pid" >"$work/sleeps.before"
    started=$(date +%s.%N)
    sleep "$seconds_each"
    sleeps_by_thread "$pid" >"$work/sleeps.after"
    ended=$(date +%s.%N)
    tids=$(ls /proc/"$pid"/task | paste -sd,)
    timeout -s INT "$seconds_each" strace -f -c -o "$work/strace.txt" -p "$tids" 2>/dev/null || true
    awk -v s="$started" -v e="$ended" -v t="$seconds_each" '
        FILENAME ~ /before$/ { before[$1] = $3; next }
        FILENAME ~ /after$/ {
            n = ($3 - before[$1]) / (e - s)
            total += n
            if ($2 ~ /^llvmpipe/) mesa += n; else own += n
            if (n >= 0.5) threads = threads sprintf("%s%s %.1f", threads == "" ? "" : ", ", $2, n)
            next
        }
        /^ *[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+/ {
            name = $NF
            if (name ~ /^(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|futex|nanosleep|clock_nanosleep)$/) {
                calls += $4
                parts = parts sprintf("%s%s %.1f", parts == "" ? "" : ", ", name, $4 / t)
            }
        }
        END { printf "%.1f %.1f %.1f %.1f sleeps by thread: %s; calls: %s\n", total, calls / t, own, mesa, threads, parts }' \
        "$work/sleeps.before" "$work/sleeps.after" "$work/strace.txt"
}

report() {  # NAME PID GOAL
    local figures own=
    read -r -a figures <<<"$(count "$2")"
    [[ ${figures[3]} != 0.0 ]] && own=" (its own threads ${figures[2]}, Mesa's llvmpipe ${figures[3]})"
    echo "$1: ${figures[0]} sleeps a second$own; ${figures[1]} waiting calls a second under" \
        "strace (${figures[*]:4}) ($3)"
}

echo "== wake-ups a second, ${seconds_each} s each, programs of $build ($(git rev-parse --short HEAD 2>/dev/null || echo '?'))"

# The window: on the prologue, past it to the first prompt, and on the help screen; then its bare
# programs. Once with Mesa's own number of llvmpipe threads (one a core), once with two.
bare() {  # NAME MODE GOAL [VARIABLE=VALUE...]: a bare FreeGLUT program counted alone
    local name=$1 mode=$2 goal=$3
    shift 3
    env "$@" "$bare_window" "$mode" >"$work/bare.log" 2>&1 &
    bare_pid=$!
    sleep 1
    report "$name" "$bare_pid" "$goal"
    kill "$bare_pid" 2>/dev/null || true
    wait "$bare_pid" 2>/dev/null || true
    bare_pid=
}
window_figures() {  # LABEL [VARIABLE=VALUE...]
    local label=$1
    shift
    if [[ -z $game_pid ]]; then
        start_game_on_xvfb "$game" "$work/game.log"
    else
        env "$@" "$game" --state-dir "$work/state-again" >"$work/game.log" 2>&1 &
        game_pid=$!
        window=$(timeout 15 xdotool search --sync --limit 1 --name "$caption")
    fi
    sleep 1
    report "window$label, the game on the prologue's key wait" "$game_pid" "goal: at most 0.2"
    xdotool windowfocus --sync "$window" key space
    sleep 1
    report "window$label, the game at the prompt" "$game_pid" \
        "goal: its own threads at most 2, all at most 12"
    xdotool windowfocus --sync "$window" type --delay 50 help
    xdotool windowfocus --sync "$window" key Return
    sleep 1
    report "window$label, the game on the help screen" "$game_pid" "goal: at most 0.2"
    bare "window$label, a bare FreeGLUT program with the reader's pacing" prompt \
        "the floor of 30 passes a second" "$@"
    bare "window$label, a bare FreeGLUT program drawing one frame a second" second \
        "the floor of one frame a second" "$@"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
}
window_figures ""
# The first game ran with Mesa's default; this one's llvmpipe has two threads.
window_figures " (LP_NUM_THREADS=2)" LP_NUM_THREADS=2

# The terminal: the same, in a tmux pane.
printf 'set -g default-terminal tmux-256color\nset -g default-shell /bin/sh\n' >"$work/tmux.conf"
tmux_ -f "$work/tmux.conf" new-session -d -s game -x 80 -y 30 \
    "exec env LANG=C.UTF-8 $terminal_game --state-dir $work/terminal-state"
terminal_pid=$(tmux_ display-message -p -t game '#{pane_pid}')
at_prompt() { tmux_ capture-pane -p -t game | grep -qE '^> ?$'; }
for _ in $(seq 500); do tmux_ capture-pane -p -t game | grep -q '^__Prologue__' && break; sleep 0.02; done
sleep 1
report "terminal, the game on the prologue's key wait" "$terminal_pid" "goal: at most 0.2"
tmux_ send-keys -t game Space
for _ in $(seq 500); do at_prompt && break; sleep 0.02; done
at_prompt || { echo "the terminal game never reached its prompt" >&2; exit 1; }
sleep 1
report "terminal, the game at the prompt" "$terminal_pid" "goal: at most 2"
tmux_ send-keys -t game -l help
tmux_ send-keys -t game Enter
sleep 1
report "terminal, the game on the help screen" "$terminal_pid" "goal: at most 0.2"
tmux_ new-session -d -s bare -x 80 -y 30 "exec $bare_terminal"
sleep 1
report "terminal, a bare loop with the reader's pacing" \
    "$(tmux_ display-message -p -t bare '#{pane_pid}')" "the floor of 30 passes a second"
tmux_ kill-session -t bare
tmux_ new-session -d -s bare -x 80 -y 30 "exec $bare_terminal second"
sleep 1
report "terminal, a bare loop writing the countdown once a second" \
    "$(tmux_ display-message -p -t bare '#{pane_pid}')" "the floor of one change a second"
tmux_ kill-session -t bare

# The terminal's line mode (--screen-reader) in a pane of 100 columns: on the prologue's key
# wait, at the prompt and on the help screen.
tmux_ new-session -d -s lines -x 100 -y 30 \
    "exec env LANG=C.UTF-8 $terminal_game --screen-reader --state-dir $work/line-state"
lines_pid=$(tmux_ display-message -p -t lines '#{pane_pid}')
lines_at_prompt() { tmux_ capture-pane -p -t lines | grep -v '^ *$' | tail -1 | grep -qE '^> ?$'; }
for _ in $(seq 500); do
    tmux_ capture-pane -p -t lines | grep -q 'Will you conquer the depths' && break
    sleep 0.02
done
sleep 1
report "line mode, the game on the prologue's key wait" "$lines_pid" "goal: at most 0.2"
tmux_ send-keys -t lines Space
for _ in $(seq 500); do lines_at_prompt && break; sleep 0.02; done
lines_at_prompt || { echo "the line mode never reached its prompt" >&2; exit 1; }
sleep 1
report "line mode, the game at the prompt" "$lines_pid" "goal: at most 2"
tmux_ send-keys -t lines -l help
tmux_ send-keys -t lines Enter
sleep 1
report "line mode, the game on the help screen" "$lines_pid" "goal: at most 0.2"

if [[ -n $site ]]; then
    SECONDS_EACH=$seconds_each bench/page_wakeups.py "$site"
fi
