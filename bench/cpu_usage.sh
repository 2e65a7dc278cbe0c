#!/usr/bin/env bash
# How much of one CPU core the game uses while it only waits: on the prologue, at the command
# prompt after the first key, and on the help screen. Runs the real game on a private Xvfb server.
#
#   bench/cpu_usage.sh [path/to/deepvaults]     (default: build/game/deepvaults)
#   PHASE_SECONDS=20 sets the length of each measurement.
set -euo pipefail

game=${1:-build/game/deepvaults}
phase_seconds=${PHASE_SECONDS:-20}
caption='^Deepvaults Of Morrowgrim - v1\.0$'

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (Debian: xvfb, xdotool)" >&2; exit 1; }
done
[[ -x $game ]] || { echo "no game program at $game: build it first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and reports it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 15 xdotool search --sync --limit 1 --name "$caption") ||
    { echo "the game's window did not appear" >&2; cat "$work/game.log" >&2; exit 1; }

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
