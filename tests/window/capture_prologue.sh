#!/usr/bin/env bash
# Takes a picture of the prologue from the real window, for the documentation.
#
#   tests/window/capture_prologue.sh [path/to/deepvaults] [output.png]
#   (defaults: build/game/deepvaults, docs/prologue.png)
# Needs Xvfb, xdotool, xwd (x11-apps) and convert (imagemagick).
set -euo pipefail

game=${1:-build/game/deepvaults}
output=${2:-docs/prologue.png}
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
sleep 1  # the prologue is drawn within a frame; give it ample time
mkdir -p "$(dirname "$output")"
xwd -silent -id "$window" | convert xwd:- "$output"
echo "wrote $output"
