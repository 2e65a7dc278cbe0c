#!/usr/bin/env bash
# Wake-ups a second of the Windows game (deepvaults.exe) under Debian's Wine, as the Linux
# figures count them (bench/wakeups.sh): sleeps, the voluntary context switches of each thread
# of the exe's process (/proc/PID/task/*/status), on the prologue's key wait, at room 1's prompt
# and on the help screen (a key wait). The game thread is the process's first thread; the
# window thread is the busiest of the others over the start (it draws every frame); the rest
# are Wine's own threads in the process and Mesa's llvmpipe threads. Then the close: from the
# close request a window manager sends to the window gone from the screen, at the prompt, over
# several starts (bench/windows/close_to_unmap.cpp). The floor beside them: the bare FreeGLUT
# exe of bench/bare_window.cpp built for Windows, drawing one frame a second and asleep between
# (`bare_window.exe second`), all its threads but Mesa's. Figures only: nothing fails on a
# missed goal.
#
#   bench/windows_wakeups.sh       builds the exe (scripts/build-windows) first
#   DEEPVAULTS_WINDOWS_EXE=...     measure that deepvaults.exe instead, unbuilt
#   SECONDS_EACH (10) each count, CLOSES (5) starts closed
# Wine runs on an Xvfb of the bench's own with no window manager, in a Wine prefix of its own
# made fresh under /tmp and removed afterwards. Needs Wine, Xvfb, xdotool, g++ and libx11.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds_each=${SECONDS_EACH:-10}
closes=${CLOSES:-5}
source bench/windows/wine_bench.sh
wine_bench_prepare windows_wakeups g++

g++ -std=c++20 -O2 -o "$work/close_to_unmap" bench/windows/close_to_unmap.cpp -lX11

wine_bench_start_x

echo "== the Windows game under Wine ($("$wine" --version)), at $(git rev-parse --short HEAD)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"

title="Deepvaults Of Morrowgrim"
windows_path() { echo "Z:${1//\//\\}"; }
# Starts the game with a state folder of its own; sets game_pid and window.
start_game() {
    "$wine" "$game_exe" --state-dir "$(windows_path "$work/state-$1")" </dev/null \
        >/dev/null 2>&1 &
    game_pid=$!
    window=$(xdotool search --sync --onlyvisible --name "^$title" | head -1)
}
end_game() {
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

source bench/thread_sleeps.sh
# Prints the sleeps a second over seconds_each: the game's two threads, Wine's others, Mesa's.
count() {
    local started ended
    sleeps_by_thread "$game_pid" >"$work/before"
    started=$(date +%s.%N)
    sleep "$seconds_each"
    sleeps_by_thread "$game_pid" >"$work/after"
    ended=$(date +%s.%N)
    awk -v s="$started" -v e="$ended" -v game="$game_pid" -v window="$window_tid" '
        FILENAME ~ /before$/ { before[$1] = $3; next }
        {
            n = ($3 - before[$1]) / (e - s)
            if ($1 == game) g = n
            else if ($1 == window) w = n
            else if ($2 ~ /^llvmpipe/) mesa += n
            else wine += n
        }
        END {
            printf "%.1f %.1f %.1f %.1f\n", g, w, wine, mesa >"/dev/stderr"
            printf "the game thread %.1f, the window thread %.1f: %.1f; Wine'"'"'s other threads" \
                " %.1f, Mesa'"'"'s %.1f\n", g, w, g + w, wine, mesa
        }' "$work/before" "$work/after" 2>"$work/counts"
}

start_game wakes
sleep 2
# The window thread: of the threads that are neither the first nor Mesa's, the one that slept
# most on the way to the prologue.
window_tid=$(sleeps_by_thread "$game_pid" |
    awk -v game="$game_pid" '$1 != game && $2 !~ /^llvmpipe/ && $3 > most { most = $3; tid = $1 }
        END { print tid }')
echo "sleeps a second on the prologue's key wait: $(count)"
xdotool windowfocus --sync "$window" key space
sleep 2
echo "sleeps a second at room 1's prompt: $(count)"
xdotool windowfocus --sync "$window" type help
xdotool windowfocus --sync "$window" key Return
sleep 3
echo "sleeps a second on the help screen: $(count)"
end_game

"$wine" "$bare_exe" second </dev/null >/dev/null 2>&1 &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name "^$title" | head -1)
sleep 2
window_tid=
count >/dev/null
echo "the floor, bare_window.exe second, sleeps a second: all its threads but Mesa's" \
    "$(awk '{ printf "%.1f (its first thread %.1f), Mesa'"'"'s %.1f", $1 + $2 + $3, $1, $4 }' \
        "$work/counts")"
end_game

# The close at the prompt, a fresh start each time.
took=()
for run in $(seq "$closes"); do
    start_game "close-$run"
    sleep 1
    xdotool windowfocus --sync "$window" key space
    sleep 1
    took+=("$("$work/close_to_unmap" "$title")")
    wait "$game_pid" 2>/dev/null || true
    game_pid=
done
echo "close request to the window gone, at the prompt: ${took[*]} ms" \
    "(median $(printf '%s\n' "${took[@]}" | sort -n | awk '{ v[NR] = $1 } END {
        print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }') ms," \
    "over $closes starts)"
