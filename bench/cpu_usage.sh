#!/usr/bin/env bash
# How much of one CPU core the game uses while it only waits: on the prologue, at the command
# prompt after the first key, and on the help screen. Runs the real game on a private Xvfb server.
#
#   bench/cpu_usage.sh [path/to/deepvaults]     (default: build/main/deepvaults)
#   PHASE_SECONDS=20 sets the length of each measurement.
set -euo pipefail

game=${1:-build/main/deepvaults}
phase_seconds=${PHASE_SECONDS:-20}
source "$(dirname "$0")/../tests/window/game_on_xvfb.sh"
require_tools Xvfb xdotool
start_game_on_xvfb "$game" "$work/game.log"

ticks_per_second=$(getconf CLK_TCK)
# CPU time of the game so far in nanoseconds: the scheduler's exact figure per thread where the
# kernel keeps it, else user + system time from /proc/PID/stat (whole clock ticks only).
cpu_nanoseconds() {
    if [[ -r /proc/$game_pid/schedstat ]]; then
        cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum }'
    else
        local stat
        stat=$(<"/proc/$game_pid/stat")
        stat=${stat##*) }  # fields after the command name, which may hold spaces
        read -r -a fields <<<"$stat"
        echo $(((fields[11] + fields[12]) * 1000000000 / ticks_per_second))  # utime, stime
    fi
}

# Prints the share of one core the game took over the next phase_seconds.
measure() {
    local before after started ended
    before=$(cpu_nanoseconds)
    started=$(date +%s.%N)
    sleep "$phase_seconds"
    after=$(cpu_nanoseconds)
    ended=$(date +%s.%N)
    awk -v ns=$((after - before)) -v s="$started" -v e="$ended" \
        'BEGIN { printf "%.2f", 100 * ns / 1e9 / (e - s) }'
}

sleep 1  # let start-up finish
echo "prologue: $(measure)% of one core over ${phase_seconds} s (goal: at most 1%)"

xdotool windowfocus --sync "$window" key space
sleep 1
echo "prompt: $(measure)% of one core over ${phase_seconds} s (goal: at most 1%)"

xdotool windowfocus --sync "$window" type --delay 50 help
xdotool windowfocus --sync "$window" key Return
sleep 1
echo "help screen: $(measure)% of one core over ${phase_seconds} s (goal: at most 1%)"
