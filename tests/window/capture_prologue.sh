#!/usr/bin/env bash
# Takes a picture of the prologue from the real window, for the documentation.
#
#   tests/window/capture_prologue.sh [path/to/deepvaults] [output.png]
#   (defaults: build/programs/deepvaults, docs/prologue.png)
# Needs Xvfb, xdotool, xwd (x11-apps) and convert (imagemagick).
set -euo pipefail

game=${1:-build/programs/deepvaults}
output=${2:-docs/prologue.png}
source "$(dirname "$0")/game_on_xvfb.sh"
require_tools Xvfb xdotool xwd convert
start_game_on_xvfb "$game" /dev/null
sleep 1  # the prologue is drawn within a frame; give it ample time
mkdir -p "$(dirname "$output")"
xwd -silent -id "$window" | convert xwd:- "$output"
echo "wrote $output"
