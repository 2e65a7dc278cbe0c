# What the Windows benches share, sourced by bench/windows_*.sh from the top of the tree: the
# game's exe and the bare one, a work folder, and Wine on an Xvfb of the bench's own with no
# window manager, in a prefix made fresh there and removed at the end. A bench sets `game_pid`
# and `bare_pid` to what it starts; both are stopped at the end.

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# wine_bench_prepare NAME TOOL...: the tools checked; game_exe (built by scripts/build-windows
# unless DEEPVAULTS_WINDOWS_EXE names one), bare_exe and work set; the stop at the end trapped.
wine_bench_prepare() {
    local name=$1 tool
    shift
    for tool in "$wine" "$wineserver" Xvfb xdotool "$@"; do
        command -v "$tool" >/dev/null || { echo "$name: $tool not found" >&2; exit 1; }
    done
    game_exe=${DEEPVAULTS_WINDOWS_EXE:-}
    if [[ -z $game_exe ]]; then
        scripts/build-windows >/dev/null
        game_exe=build-windows/deepvaults.exe
    fi
    game_exe=$(realpath "$game_exe")
    cmake --build build-windows -j2 --target bare_window >/dev/null
    bare_exe=$(realpath build-windows/bench/bare_window.exe)
    work=$(mktemp -d "/tmp/deepvaults-$name.XXXXXX")
    bench_name=$name
    xvfb_pid=
    game_pid=
    bare_pid=
    trap wine_bench_stop EXIT
}

wine_bench_stop() {
    local pid
    for pid in $game_pid $bare_pid; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [[ -d $work/prefix ]]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
    fi
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

# wine_bench_start_x [XVFB_ARGUMENT...]: the Xvfb up, DISPLAY and the prefix set, the prefix
# made and its server kept up for the whole run, so that no start waits for them.
wine_bench_start_x() {
    local ready="$work/xvfb-ready" number=
    mkfifo "$ready"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$ready" \
        </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 15 number <"$ready" || true
    [[ -n $number ]] || { echo "$bench_name: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$number" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml="
    unset WAYLAND_DISPLAY
    mkdir -p "$WINEPREFIX"
    "$wineserver" --persistent=60 </dev/null >/dev/null 2>&1
    "$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1
}
