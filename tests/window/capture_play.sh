#!/usr/bin/env bash
# Takes pictures of a game in progress from the real window, for the documentation: the
# Echoing Chamber with a command half typed, and the victory screen at the altar.
#
#   tests/window/capture_play.sh [path/to/deepvaults] [output directory]
#   (defaults: build/game/deepvaults, docs) writes location.png and victory.png
# Needs Xvfb, xdotool, xwd (x11-apps) and convert (imagemagick).
set -euo pipefail

game=${1:-build/game/deepvaults}
output=${2:-docs}
caption='^Deepvaults Of Morrowgrim - v1\.0$'

for tool in Xvfb xdotool xwd convert; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$game" >/dev/null 2>&1 &
game_pid=$!
window=$(timeout 15 xdotool search --sync --limit 1 --name "$caption")
mkdir -p "$output"

keys() { xdotool windowfocus --sync "$window" "$@"; }
# Each command waits for the next prompt, which throws away keys typed before it is ready.
command() {
    keys type --delay 40 "$1"
    sleep 0.3
    keys key Return
    sleep 0.7
}

sleep 1
keys key space
sleep 1
command n
command n
keys type --delay 40 "examine lan"
sleep 0.5
xwd -silent -id "$window" | convert xwd:- "$output/location.png"
echo "wrote $output/location.png"

keys key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    BackSpace BackSpace BackSpace
sleep 0.8
for direction in w n n n w n n w n n w; do command "$direction"; done
command "use orb"
xwd -silent -id "$window" | convert xwd:- "$output/victory.png"
echo "wrote $output/victory.png"
