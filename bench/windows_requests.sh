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
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver" Xvfb xdotool strace; do
    command -v "$tool" >/dev/null || { echo "windows_requests: $tool not found" >&2; exit 1; }
done
game_exe=${DEEPVAULTS_WINDOWS_EXE:-}
if [[ -z $game_exe ]]; then
    scripts/build-windows >/dev/null
    game_exe=build-windows/deepvaults.exe
fi
game_exe=$(realpath "$game_exe")
cmake --build build-windows -j2 --target bare_window >/dev/null
bare_exe=$(realpath build-windows/bench/bare_window.exe)

work=$(mktemp -d /tmp/deepvaults-windows-requests.XXXXXX)
xvfb_pid=
game_pid=
stop_all() {
    if [[ -n $game_pid ]]; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [[ -d $work/prefix ]]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
    fi
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_all EXIT

mkfifo "$work/xvfb-ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/xvfb-ready" \
    </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
number=
read -r -t 15 number <"$work/xvfb-ready" || true
[[ -n $number ]] || { echo "windows_requests: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
"$wineserver" --persistent=60 </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1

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
