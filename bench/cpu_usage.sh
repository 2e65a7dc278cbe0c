#!/usr/bin/env bash
# How much of one CPU core the game uses while it only waits: on the prologue, at the command
# prompt after the first key, on the help screen, and at the prompt again with the window
# minimised. At the prompt two bare FreeGLUT programs run beside it over the same seconds, each
# drawing one changed texture a second (bench/bare_window.cpp): one with the reader's pacing of
# 30 passes a second ("prompt"), one asleep between its frames ("second"), the floor of a game
# that wakes only when its screen changes; the ratios to them are the figures. Runs the real
# game on a private Xvfb server.
#
#   bench/cpu_usage.sh [path/to/deepvaults [path/to/bare_window]]
#       (default: build/programs/deepvaults, build/bench/bare_window)
#   PHASE_SECONDS=20 sets the length of each measurement.
# The minimised phase needs openbox (scripts/setup --test); without it, it is skipped.
set -euo pipefail

game=${1:-build/programs/deepvaults}
bare=${2:-build/bench/bare_window}
phase_seconds=${PHASE_SECONDS:-20}
source "$(dirname "$0")/../tests/window/game_on_xvfb.sh"
require_tools Xvfb xdotool
[[ -x $bare ]] || { echo "no bare window program at $bare: build it first" >&2; exit 1; }
start_game_on_xvfb "$game" "$work/game.log"
bare_pid=
second_pid=
openbox_pid=
stop_extras() {
    [[ -n $bare_pid ]] && kill "$bare_pid" 2>/dev/null || true
    [[ -n $second_pid ]] && kill "$second_pid" 2>/dev/null || true
    [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null || true
    cleanup
}
trap stop_extras EXIT

source "$(dirname "$0")/cpu_share.sh"

sleep 1  # let start-up finish
echo "prologue: $(measure_cpu "$game_pid")% of one core over ${phase_seconds} s (goal: at most 1%)"

xdotool windowfocus --sync "$window" key space
sleep 1
"$bare" prompt >"$work/bare.log" 2>&1 &
bare_pid=$!
"$bare" second >"$work/second.log" 2>&1 &
second_pid=$!
sleep 1
mapfile -t shares < <(measure_cpu "$game_pid" "$bare_pid" "$second_pid")
kill "$bare_pid" "$second_pid" 2>/dev/null || true
wait "$bare_pid" "$second_pid" 2>/dev/null || true
bare_pid=
second_pid=
ratio() { awk -v g="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", g / b; else print "n/a" }'; }
echo "prompt: ${shares[0]}% of one core over ${phase_seconds} s; beside it a bare FreeGLUT" \
    "program with the reader's pacing ${shares[1]}% ($(ratio "${shares[0]}" "${shares[1]}")," \
    "goal: at most 1.2x) and one asleep between its frames a second ${shares[2]}%" \
    "($(ratio "${shares[0]}" "${shares[2]}"))"

xdotool windowfocus --sync "$window" type --delay 50 help
xdotool windowfocus --sync "$window" key Return
sleep 1
echo "help screen: $(measure_cpu "$game_pid")% of one core over ${phase_seconds} s (goal: at most 1%)"

if command -v openbox >/dev/null; then
    # Two keys leave the help screen: back at the prompt, then minimised by the window manager.
    xdotool windowfocus --sync "$window" key space
    sleep 0.3
    xdotool windowfocus --sync "$window" key space
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
    sleep 1
    xdotool windowminimize --sync "$window"
    sleep 1
    echo "prompt, minimised under openbox: $(measure_cpu "$game_pid")% of one core over" \
        "${phase_seconds} s (reported)"
else
    echo "prompt, minimised: openbox not installed, skipped"
fi
