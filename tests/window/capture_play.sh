#!/usr/bin/env bash
# Takes pictures of a game in progress from the real window, for the documentation: the
# Echoing Chamber with a command half typed, and the victory screen at the altar.
#
#   tests/window/capture_play.sh [path/to/deepvaults] [output directory]
#   (defaults: build/programs/deepvaults, docs) writes location.png and victory.png
# Needs Xvfb, xdotool, xwd (x11-apps) and convert (imagemagick).
set -euo pipefail

game=${1:-build/programs/deepvaults}
output=${2:-docs}
source "$(dirname "$0")/game_on_xvfb.sh"
require_tools Xvfb xdotool xwd convert
start_game_on_xvfb "$game" /dev/null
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
