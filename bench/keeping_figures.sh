#!/usr/bin/env bash
# Figures of the kept game in a terminal (tmux panes of 80x30, a tmux server of its own):
#  - how many times a minute the game's file is written while a scripted player plays at a
#    human pace: the renames of game.new-* onto game, and the time each fsync took, under
#    strace;
#  - what a turn costs with the writer on and off: two games side by side, one keeping its game
#    and one that cannot (its --state-dir cannot be made), played turn about with the same
#    moves; from the Enter of a move to the first frame of the next room, and each typed
#    letter's echo, measured inside the game (a build with DEEPVAULTS_ECHO_TIMING);
#  - the writer thread's wake-ups a second while the game waits at the prompt;
#  - the game thread's side of a keep alone, against the keep of before (bench/keep_bench.cpp).
# The state folder is on the disk under the build folder, not in memory. Figures only: nothing
# fails on a missed goal.
#
#   bench/keeping_figures.sh     PLAY_SECONDS (default 60) sets the minute of play under strace;
#                                TURNS (default 30) the turns of each game side by side
set -euo pipefail
cd "$(dirname "$0")/.."

play_seconds=${PLAY_SECONDS:-60}
turns=${TURNS:-30}
build="build-bench-keeping"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDEEPVAULTS_WINDOW=OFF -DDEEPVAULTS_TESTS=OFF \
    -DDEEPVAULTS_BENCHMARKS=ON -DDEEPVAULTS_ECHO_TIMING=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target deepvaults-terminal keep_bench >/dev/null
game="$PWD/$build/programs/deepvaults-terminal"

work=$(mktemp -d "$PWD/$build/keeping-XXXXXX")
tmux_() { tmux -u -S "$work/socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g default-terminal tmux-256color\nset -g default-shell /bin/sh\n' >"$work/tmux.conf"

wait_for() {  # a session and a pattern (grep -E) on its screen, up to 10 s
    for _ in $(seq 500); do
        if tmux_ capture-pane -p -t "$1" | grep -qE "$2"; then return 0; fi
        sleep 0.02
    done
    echo "keeping figures: $1 never showed /$2/" >&2
    tmux_ capture-pane -p -t "$1" >&2
    exit 1
}
pause() { sleep "$(awk -v a="$1" -v b="$2" -v r="$RANDOM" 'BEGIN { printf "%.3f", a + (b - a) * r / 32767 }')"; }
room_of() { if [[ $1 == n ]]; then echo '^__Twisting Passageway__'; else echo '^__Narrow Entrance Hall__'; fi; }
upper() { tr '[:lower:]' '[:upper:]' <<<"$1"; }
# Types a command a letter at a time at a typist's pace.
type_command() {
    local session=$1 command=$2 i
    for ((i = 0; i < ${#command}; ++i)); do
        tmux_ send-keys -t "$session" -l "${command:i:1}"
        pause 0.12 0.25
    done
    wait_for "$session" "^> $(upper "$command")\$"
}
begin() {  # a session whose game is on its prologue, to the first room's prompt
    wait_for "$1" '^__Prologue__'
    tmux_ send-keys -t "$1" Space
    wait_for "$1" '^__Narrow Entrance Hall__'
    wait_for "$1" '^> ?$'
}

echo "== figures of the kept game in a terminal: tmux $(tmux -V | cut -d' ' -f2), 80x30, state on $(df -T "$work" | awk 'NR == 2 { print $2 }') ($(git rev-parse --short HEAD 2>/dev/null || echo '?'))"

# --- The game thread's side of a keep, the writer writing beside it (bench/keep_bench.cpp).
"$build/bench/keep_bench" --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_Keep/ { name = $1; gsub(/"/, "", name); unit = $5; gsub(/"/, "", unit); t = $3
        if (unit == "us") t *= 1000; else if (unit == "ms") t *= 1e6
        ns[name] = t }
        END { printf "keep on the game thread, the writer writing beside it: %.0f ns; the keep of before, which only remembered the state: %.0f ns (%.1fx)\n",
              ns["BM_KeepWithTheWriterWriting"], ns["BM_KeepRememberedOnly"],
              (ns["BM_KeepRememberedOnly"] > 0 ? ns["BM_KeepWithTheWriterWriting"] / ns["BM_KeepRememberedOnly"] : 0) }'

# --- Writes a minute: a player walking between two rooms, with now and then a LOOK (not a
# command the game knows: the same room again, the game's state unchanged).
tmux_ -f "$work/tmux.conf" new-session -d -s played -x 80 -y 30 \
    "exec strace -f -qq -T -e trace=rename,renameat,renameat2,fsync -o $work/strace.log env LANG=C.UTF-8 $game --state-dir $work/played"
begin played
moves=0
looks=0
way=n
start=$SECONDS
while ((SECONDS - start < play_seconds)); do
    if (((moves + looks) % 4 == 3)); then
        command=look
        looks=$((looks + 1))
    else
        command=$way
        moves=$((moves + 1))
    fi
    type_command played "$command"
    tmux_ send-keys -t played Enter
    if [[ $command == look ]]; then
        wait_for played '^> ?$'
    else
        wait_for played "$(room_of "$way")"
        wait_for played '^> ?$'
        if [[ $way == n ]]; then way=s; else way=n; fi
    fi
    pause 1.0 2.5  # reading the room
done
played=$((SECONDS - start))
tmux_ send-keys -t played -l q
wait_for played '^> Q$'
tmux_ send-keys -t played Enter
wait_for played '^Press any key to continue'
tmux_ send-keys -t played Space
for _ in $(seq 250); do
    tmux_ has-session -t played 2>/dev/null || break
    sleep 0.02
done
writes=$(grep -cE 'rename.*game\.new-.*= 0' "$work/strace.log" || true)
awk -v s="$played" -v m="$moves" -v l="$looks" -v w="$writes" 'BEGIN {
    printf "turns while playing for %d s: %d (%.1f a minute), %d moves and %d LOOKs\n", s, m + l, 60 * (m + l) / s, m, l
    printf "writes of the game file (renames onto it): %d, %.1f a minute: the first room'"'"'s turn and one a move (%d expected), none for a LOOK\n", w, 60 * w / s, m + 1 }'
grep -E '^[0-9]+ +fsync\(' "$work/strace.log" | sed -E 's/.*<([0-9.]+)>$/\1/' | sort -n |
    awk '{ t[NR] = $1 * 1000 } END {
        if (NR == 0) { print "fsync: none traced"; exit }
        printf "fsync calls (the file and the folder at each write, the folder after the removal at the end), %d: median %.2f ms, worst %.2f ms\n", NR, t[int((NR + 1) / 2)], t[NR] }'

# --- A turn with the writer on and off, the two games played turn about.
tmux_ new-session -d -s on -x 80 -y 30 \
    "exec env LANG=C.UTF-8 DEEPVAULTS_ECHO_LOG=$work/on.log $game --state-dir $work/on"
tmux_ new-session -d -s off -x 80 -y 30 \
    "exec env LANG=C.UTF-8 DEEPVAULTS_ECHO_LOG=$work/off.log $game --state-dir /dev/null/deepvaults"
begin on
begin off
lines() { wc -l <"$1"; }
# Appends the log's lines from line $2 on to file $3.
cut_log() { sed -n "$2,\$p" "$1" >>"$3"; }
way=n
for ((turn = 0; turn < turns; ++turn)); do
    for session in on off; do
        log="$work/$session.log"
        mark=$(($(lines "$log") + 1))
        type_command "$session" "$way"
        sleep 0.3
        cut_log "$log" "$mark" "$work/$session.letters"
        mark=$(($(lines "$log") + 1))
        tmux_ send-keys -t "$session" Enter
        wait_for "$session" "$(room_of "$way")"
        wait_for "$session" '^> ?$'
        sleep 0.3
        cut_log "$log" "$mark" "$work/$session.turns"
    done
    if [[ $way == n ]]; then way=s; else way=n; fi
    pause 0.5 1.5
done
[[ -s $work/on/game ]] || echo "keeping figures: the keeping game kept nothing" >&2

# The writer at the prompt: the sleeps that ended (voluntary context switches) of the keeping
# game's threads other than its main one, while nothing is typed.
on_pid=$(tmux_ display-message -p -t on '#{pane_pid}')
writer_sleeps() {
    local total=0 threads=0 task
    for task in /proc/"$on_pid"/task/*; do
        [[ ${task##*/} == "$on_pid" ]] && continue
        threads=$((threads + 1))
        total=$((total + $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")))
    done
    echo "$threads $total"
}
read -r threads before < <(writer_sleeps)
sleep 10
read -r _ after < <(writer_sleeps)
echo "threads beside the keeping game's main one: $threads; their wake-ups at the prompt, 10 s: $((after - before)) ($(awk -v n=$((after - before)) 'BEGIN { printf "%.1f", n / 10 }') a second)"

# Each key's answer, in ms, sorted.
answers() { awk -f bench/echo_answers.awk "$1" | sort -n; }
median() { awk '{ t[NR] = $1 } END { printf "%.2f", NR ? t[int((NR + 1) / 2)] : 0 }'; }
worst() { awk '{ t = $1 } END { printf "%.2f", t }'; }
for kind in turns letters; do
    on_median=$(answers "$work/on.$kind" | median)
    off_median=$(answers "$work/off.$kind" | median)
    awk -v kind="$kind" -v n="$(answers "$work/on.$kind" | wc -l)" -v m="$(answers "$work/off.$kind" | wc -l)" \
        -v on="$on_median" -v off="$off_median" \
        -v on_worst="$(answers "$work/on.$kind" | worst)" -v off_worst="$(answers "$work/off.$kind" | worst)" 'BEGIN {
        what = kind == "turns" ? "Enter of a move to the next room'"'"'s first frame" : "a typed letter to its echo"
        printf "%s, writer on (%d) / off (%d): median %.2f / %.2f ms (%.2fx), worst %.2f / %.2f ms\n",
            what, n, m, on, off, (off > 0 ? on / off : 0), on_worst, off_worst }'
done
