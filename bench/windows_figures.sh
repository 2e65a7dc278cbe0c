#!/usr/bin/env bash
# Figures of the Windows game (deepvaults.exe) under Debian's Wine, each beside the bare
# FreeGLUT program of bench/bare_window.cpp built for Windows with the same static FreeGLUT
# (build-windows/bench/bare_window.exe, bench/windows/CMakeLists.txt). Figures only: nothing
# fails on a missed goal.
#   - the exe's size, and the players' zip's (scripts/package-windows);
#   - start-up: from the start of `wine64 PROGRAM.exe` to its window mapped and to its first
#     picture (not black) on screen, as X sees it (bench/windows/first_frame.cpp), in turns;
#   - CPU at the room prompt, side by side over the same seconds: each exe's own process (all
#     its threads, /proc/PID/task/*/schedstat), and the prefix's wineserver, which serves both
#     and the desktop; then each alone, so that wineserver's share of each can be told apart;
#   - wake-ups a second at the prompt: the context switches, voluntary and not, of every thread
#     of each exe's process, side by side, and of wineserver.
# Wine runs on an Xvfb of the bench's own with no window manager, in a Wine prefix of its own
# made fresh under /tmp (wineboot --init) and removed afterwards.
#
#   bench/windows_figures.sh         builds the exe (scripts/build-windows) and the bare exe first
#   DEEPVAULTS_WINDOWS_EXE=...       measure that deepvaults.exe instead, unbuilt
#   RUNS (5) start-ups each, PHASE_SECONDS (20) each CPU phase, SECONDS_EACH (10) each count
#   PICTURE=file.png                 keeps the game's picture at the prompt
# Needs the packages of `scripts/setup --windows --test` (Wine, Xvfb, xdotool, zip, g++, libx11).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
phase_seconds=${PHASE_SECONDS:-20}
seconds_each=${SECONDS_EACH:-10}
source bench/windows/wine_bench.sh
wine_bench_prepare windows_figures g++ zip

g++ -std=c++20 -O2 -o "$work/first_frame" bench/windows/first_frame.cpp -lX11

echo "== the Windows game under Wine ($("$wine" --version)), at $(git rev-parse --short HEAD)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"

# Sizes.
zip_path=$(DEEPVAULTS_WINDOWS_EXE="$game_exe" scripts/package-windows "$work/zip")
echo "size: deepvaults.exe $(stat -c %s "$game_exe") bytes, $(basename "$zip_path")" \
    "$(stat -c %s "$zip_path") bytes; the bare exe $(stat -c %s "$bare_exe") bytes"

# The bench's own Xvfb, its root black (-br) so that only a drawn picture is not.
wine_bench_start_x -br
# The prefix's desktop kept up for the whole run too, so that no start waits for it: a command
# prompt reading a pipe that never ends holds it open.
mkfifo "$work/keep-desktop"
"$wine" cmd.exe /k <>"$work/keep-desktop" >/dev/null 2>&1 &
sleep 2
# The prefix's wineserver: the one whose WINEPREFIX is ours.
server_pid=
for pid in $(pgrep -x wineserver64; pgrep -x wineserver); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        server_pid=$pid
    fi
done
[[ -n $server_pid ]] || { echo "windows_figures: no wineserver of the prefix" >&2; exit 1; }

windows_path() { echo "Z:${1//\//\\}"; }
title="Deepvaults Of Morrowgrim"

# Starts PROGRAM.exe [ARGUMENTS] under Wine, timed by first_frame; sets started_pid, mapped_ms
# and frame_ms.
start_timed() {
    local line
    line=$("$work/first_frame" "$title" "$wine" "$@" 2>"$work/first_frame.log") || {
        cat "$work/first_frame.log" >&2
        exit 1
    }
    read -r started_pid mapped_ms frame_ms <<<"$line"
}
end_program() {
    kill -KILL "$1" 2>/dev/null || true
    for _ in $(seq 500); do [[ -d /proc/$1 ]] || return 0; sleep 0.01; done
}

# Start-up, in turns, after one start of each that is not counted: the first start of a fresh
# prefix reads Wine's DLLs and the exes from the disk.
start_timed "$game_exe" --state-dir "$(windows_path "$work/state-0")"
end_program "$started_pid"
start_timed "$bare_exe"
end_program "$started_pid"
game_frames=()
bare_frames=()
game_maps=()
bare_maps=()
for run in $(seq "$runs"); do
    start_timed "$game_exe" --state-dir "$(windows_path "$work/state-$run")"
    game_frames+=("$frame_ms")
    game_maps+=("$mapped_ms")
    end_program "$started_pid"
    start_timed "$bare_exe"
    bare_frames+=("$frame_ms")
    bare_maps+=("$mapped_ms")
    end_program "$started_pid"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    printf "%.0f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
worst() { printf '%s\n' "$@" | sort -n | tail -1 | awk '{ printf "%.0f", $1 }'; }
game_median=$(median "${game_frames[@]}")
bare_median=$(median "${bare_frames[@]}")
echo "start to first picture: game median ${game_median} ms (worst $(worst "${game_frames[@]}")," \
    "window mapped at $(median "${game_maps[@]}")), bare FreeGLUT exe median ${bare_median} ms" \
    "(worst $(worst "${bare_frames[@]}"), mapped at $(median "${bare_maps[@]}")):" \
    "$(awk -v g="$game_median" -v b="$bare_median" 'BEGIN { printf "%.2fx", g / b }')" \
    "over $runs runs each"

# The game past its prologue to the room prompt, then the bare exe beside it.
start_timed "$game_exe" --state-dir "$(windows_path "$work/state-prompt")"
game_pid=$started_pid
window=$(xdotool search --onlyvisible --name "^$title" | head -1)
xdotool windowfocus --sync "$window" key space
sleep 1
# PICTURE=file.png keeps the window's picture at the prompt, to see where the game stood.
if [[ -n ${PICTURE:-} ]] && command -v import >/dev/null; then
    import -window "$window" "$PICTURE"
fi
start_timed "$bare_exe" prompt
bare_pid=$started_pid
sleep 1

source "$(dirname "$0")/cpu_share.sh"
ratio() { awk -v g="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", g / b; else print "n/a" }'; }

mapfile -t shares < <(measure_cpu "$game_pid" "$bare_pid" "$server_pid")
echo "CPU at the prompt over ${phase_seconds} s, side by side: the game's process ${shares[0]}%," \
    "the bare exe's ${shares[1]}% of one core: $(ratio "${shares[0]}" "${shares[1]}");" \
    "wineserver, serving both and the desktop, ${shares[2]}%"

# Wake-ups: context switches of every thread of each process, side by side.
switches() {  # PID: "TID NAME COUNT" a thread
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(tr ' ' _ <"$task/comm" 2>/dev/null)" \
            "$(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }' \
                "$task/status" 2>/dev/null)"
    done
}
count_switches() {  # prints "PER_SECOND (by thread name)" a PID
    local started ended pid
    for pid in "$@"; do switches "$pid" >"$work/switches.$pid.before"; done
    started=$(date +%s.%N)
    sleep "$seconds_each"
    for pid in "$@"; do switches "$pid" >"$work/switches.$pid.after"; done
    ended=$(date +%s.%N)
    for pid in "$@"; do
        # A thread that started meanwhile counts from nothing; one that ended, not at all.
        awk -v s="$started" -v e="$ended" '
            FILENAME ~ /before$/ { before[$1] = $3; next }
            {
                n = ($3 - before[$1]) / (e - s); total += n
                if (n >= 0.5) by[$2] += n
            }
            END {
                details = ""
                for (name in by) details = details sprintf("%s%s %.1f", details == "" ? "" : ", ", name, by[name])
                printf "%.1f (%s)\n", total, details
            }' "$work/switches.$pid.before" "$work/switches.$pid.after"
    done
}
mapfile -t wakes < <(count_switches "$game_pid" "$bare_pid" "$server_pid")
echo "wake-ups a second at the prompt over ${seconds_each} s, side by side (context switches," \
    "all threads): the game ${wakes[0]}; the bare exe ${wakes[1]}; wineserver ${wakes[2]}"

# wineserver's share of each: each exe alone at the prompt, then neither.
end_program "$bare_pid"
bare_pid=
sleep 1
mapfile -t alone < <(measure_cpu "$game_pid" "$server_pid")
mapfile -t game_alone_wakes < <(count_switches "$server_pid")
end_program "$game_pid"
game_pid=
start_timed "$bare_exe" prompt
bare_pid=$started_pid
sleep 1
mapfile -t bare_alone < <(measure_cpu "$bare_pid" "$server_pid")
mapfile -t bare_alone_wakes < <(count_switches "$server_pid")
end_program "$bare_pid"
bare_pid=
sleep 1
mapfile -t neither < <(measure_cpu "$server_pid")
mapfile -t neither_wakes < <(count_switches "$server_pid")
echo "alone, ${phase_seconds} s each: the game ${alone[0]}% with wineserver ${alone[1]}%" \
    "(${game_alone_wakes[0]%% *} wake-ups a second);" \
    "the bare exe ${bare_alone[0]}% with wineserver ${bare_alone[1]}% (${bare_alone_wakes[0]%% *});" \
    "wineserver with neither ${neither[0]}% (${neither_wakes[0]%% *})"
echo "with wineserver's share (its CPU alone with each, less its CPU with neither): the game" \
    "$(awk -v g="${alone[0]}" -v w="${alone[1]}" -v n="${neither[0]}" 'BEGIN { printf "%.2f", g + w - n }')%," \
    "the bare exe $(awk -v g="${bare_alone[0]}" -v w="${bare_alone[1]}" -v n="${neither[0]}" 'BEGIN { printf "%.2f", g + w - n }')%"
