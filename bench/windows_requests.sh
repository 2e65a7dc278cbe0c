#!/usr/bin/env bash
# Where the Windows game's sleeps at room 1's prompt come from under Debian's Wine: the game
# thread and the window thread traced (strace -f -T) for SECONDS_EACH (5) seconds, and a second
# of each: Wine's requests to wineserver (each inside a block of signals, whose reply the thread
# waits for), waits for X's replies (poll of a connection for reading), futex waits (Mesa's
# threads, slim locks and condition variables), and Wine's long waits (a read of 16 bytes from
# its wait descriptor). Beside them the floor, the bare FreeGLUT exe of bench/bare_window.cpp
# built for Windows (`bare_window.exe second`: one frame a second, asleep between), its one
# thread. Figures only.
#
#   bench/windows_requests.sh       builds the exe (scripts/build-windows) first
#   DEEPVAULTS_WINDOWS_EXE=...      trace that deepvaults.exe instead, unbuilt
# Wine runs on an Xvfb of the bench's own with no window manager, in a fresh prefix under /tmp.
# Needs Wine, Xvfb, xdotool and strace.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds_each=${SECONDS_EACH:-5}
source bench/windows/wine_bench.sh
wine_bench_prepare windows_requests strace

wine_bench_start_x

"$wine" "$game_exe" --state-dir "Z:${work//\//\\}\\state" </dev/null >/dev/null 2>&1 &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name "^Deepvaults Of Morrowgrim" | head -1)
sleep 2
# The window thread: the busiest thread on the way to the prologue but the first and Mesa's.
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$game_pid/task/$1/status"; }
window_tid=
most=-1
for task in /proc/"$game_pid"/task/*; do
    tid=${task##*/}
    [[ $tid == "$game_pid" ]] && continue
    grep -q '^llvmpipe' "$task/comm" && continue
    count=$(sleeps "$tid")
    ((count > most)) && { most=$count; window_tid=$tid; }
done
xdotool windowfocus --sync "$window" key space
sleep 2

echo "== the Windows game under Wine ($("$wine" --version)), $game_exe," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
# Prints a second of each kind of sleep of the thread NAME from its trace FILE.
tally() {
    awk -v name="$1" -v seconds="$seconds_each" '
        /SIG_BLOCK/ { requests++ }
        /events=POLLIN}\], 1, -1\)/ { x++ }
        /FUTEX_WAIT/ { futex++ }
        /^read\([0-9]+, ".*", 16\) = 16/ { long++ }
        END {
            printf "%s, a second: wineserver requests %.1f, waits for X %.1f, futex waits" \
                " %.1f, Wine'"'"'s long waits %.1f\n", name, requests / seconds, x / seconds,
                futex / seconds, long / seconds
        }' "$2"
}
timeout -s INT "$seconds_each" strace -T -o "$work/trace" -ff -p "$game_pid" -p "$window_tid" \
    2>/dev/null || true
tally "the game thread" "$work/trace.$game_pid"
tally "the window thread" "$work/trace.$window_tid"
kill -KILL "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true

"$wine" "$bare_exe" second </dev/null >/dev/null 2>&1 &
game_pid=$!
xdotool search --sync --onlyvisible --name "^Deepvaults Of Morrowgrim" >/dev/null
sleep 2
timeout -s INT "$seconds_each" strace -T -o "$work/bare" -p "$game_pid" 2>/dev/null || true
tally "the floor, bare_window.exe second" "$work/bare"
