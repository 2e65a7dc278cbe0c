# Sourced by the scripts that run the real game on a private Xvfb server (screenshots for the
# documentation, CPU figures). Provides:
#   require_tools TOOL...        stop with a message when one is missing
#   start_game_on_xvfb GAME LOG  start Xvfb and the game; sets DISPLAY, game_pid and window
# Everything started is stopped when the calling script exits.

caption='^Deepvaults Of Morrowgrim - v1\.0$'
work=$(mktemp -d)
xvfb_pid=
game_pid=
window=

cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
    done
}

start_game_on_xvfb() {
    local game=$1 log=$2
    [[ -x $game ]] || { echo "no game program at $game: build it first" >&2; exit 1; }
    # Xvfb picks a free display itself and reports it on descriptor 3.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"

    # A game of its own, in a folder of its own: nothing of the player's kept games is touched.
    "$game" --state-dir "$work/state" >"$log" 2>&1 &
    game_pid=$!
    window=$(timeout 15 xdotool search --sync --limit 1 --name "$caption") ||
        { echo "the game's window did not appear" >&2; cat "$log" >&2; exit 1; }
}
