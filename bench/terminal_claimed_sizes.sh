#!/usr/bin/env bash
# The terminal game's memory at the sizes a terminal may claim: it plays in a tmux pane of 80x30
# (past the prologue), and each size is set on the pane's terminal behind tmux's back (stty, as
# a client's window change does through sshd), half a second each, up to 65535x65535. Prints
# VmRSS after each and VmHWM (the peak) at the end, or where the game ended. Figures only.
#
#   bench/terminal_claimed_sizes.sh [PROGRAM]
#       PROGRAM defaults to build-bench/programs/deepvaults-terminal.
# Needs tmux.
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build-bench/programs/deepvaults-terminal}")
[[ -x $program ]] || { echo "no program at $program: build it first" >&2; exit 1; }
work=$(mktemp -d)
tmux_() { tmux -S "$work/socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

tmux_ new-session -d -x 80 -y 30 \
    "exec env -u LC_ALL LANG=C.UTF-8 XDG_STATE_HOME=$work/state $program"
sleep 1
tmux_ send-keys Space
sleep 0.5
pid=$(tmux_ display-message -p '#{pane_pid}')
tty=$(tmux_ display-message -p '#{pane_tty}')
memory() { awk -v field="$1:" '$1 == field { print $2 " kB" }' "/proc/$pid/status"; }

echo "80x30 (columns x rows): VmRSS $(memory VmRSS)"
for size in "80 32767" "80 32768" "32768 80" "1 65535" "65535 1" "8000 8000" "65535 65535" \
    "80 30"; do
    read -r columns rows <<<"$size"
    stty -F "$tty" rows "$rows" cols "$columns" 2>/dev/null || true
    sleep 0.5
    resident=$(memory VmRSS 2>/dev/null || true)
    if [[ -z $resident ]]; then
        echo "${columns}x$rows: the game ended"
        exit 0
    fi
    echo "${columns}x$rows: VmRSS $resident"
done
echo "peak: VmHWM $(memory VmHWM)"
