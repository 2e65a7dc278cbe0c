#!/usr/bin/env bash
# The one Wine prefix of a run of the windows tests, a CTest fixture around them:
#   wine_prefix.sh create PREFIX   a fresh prefix (the last run's removed), its wineserver kept up
#   wine_prefix.sh end PREFIX      every Wine process of the prefix ended, its wineserver with them
# The prefix's desktop (explorer.exe) lives on an Xvfb of its own for the whole run: the desktop
# keeps the display driver it started with, and one started with no display would give every
# game Wine's null driver and no window; one on a test's Xvfb would go when that test ends.
# The games each show their window on their test's own Xvfb.
# Wine is kept from installing Mono and Gecko, which the game does not need and which would be
# fetched from the network.
set -euo pipefail
action="$1"
prefix="$2"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
desktop_server="$prefix.xvfb-pid"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY LD_PRELOAD

end_all() {
    if [ -d "$prefix" ]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w
    fi
    rm -f "$prefix.keep-desktop"
    if [ -f "$desktop_server" ]; then
        kill "$(cat "$desktop_server")" 2>/dev/null || true
        rm -f "$desktop_server"
    fi
}

case "$action" in
    create)
        for program in "$wine" "$wineserver" "$(command -v Xvfb || echo Xvfb)"; do
            if [ ! -x "$program" ]; then
                echo "wine_prefix: $program not found (Debian packages wine, wine64, xvfb)" >&2
                exit 1
            fi
        done
        end_all
        rm -rf "$prefix"
        started=$(date +%s%N)
        mkdir -p "$prefix"

        # -displayfd: Xvfb takes the first free display and writes its number once it accepts
        # connections. Its output elsewhere than CTest's pipe, which it would hold open.
        ready="$prefix.xvfb-ready"
        rm -f "$ready"
        mkfifo "$ready"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$ready" \
            </dev/null >/dev/null 2>&1 &
        echo $! >"$desktop_server"
        number=""
        read -r -t 15 number <"$ready" || true
        rm -f "$ready"
        if [ -z "$number" ]; then
            echo "wine_prefix: Xvfb did not start" >&2
            end_all
            exit 1
        fi
        export DISPLAY=":$number"

        # Kept up between the tests, so that each game starts without a server of its own to
        # start; it ends by itself a minute after the last Wine program, should the cleanup
        # never come.
        "$wineserver" --persistent=60 </dev/null >/dev/null 2>&1
        # Its output to a file: the programs it leaves running (services.exe, explorer.exe...)
        # would hold CTest's pipe open too.
        if ! "$wine" wineboot --init </dev/null >"$prefix.log" 2>&1; then
            cat "$prefix.log" >&2
            end_all
            exit 1
        fi
        # The desktop closes, and explorer.exe with it, once no program uses it, and the next
        # game would start another on its own Xvfb, which waits 10 s for services that are
        # starting again too. A command prompt reading a pipe that never ends keeps it open.
        keeper="$prefix.keep-desktop"
        rm -f "$keeper"
        mkfifo "$keeper"
        "$wine" cmd.exe /k <>"$keeper" >/dev/null 2>&1 &
        echo "wine_prefix: made $prefix, its desktop on $DISPLAY, in" \
            "$((($(date +%s%N) - started) / 1000000)) ms"
        ;;
    end)
        end_all
        ;;
    *)
        echo "usage: wine_prefix.sh create|end PREFIX" >&2
        exit 2
        ;;
esac
