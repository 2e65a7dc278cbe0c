#!/usr/bin/env bash
# The SSH host's figures as docs/performance.md gives them: bench/ssh_players at 400, 1,000 and
# 2,000 typing players and at 2,000 and 3,000 waiting ones, sshd and the games pinned to two
# cores and the clients to two others. As root; each run stops by itself (MAX_MINUTES).
#
#   bench/ssh_figures.sh          SERVER_CPUS (default 12,13), CLIENT_CPUS (default 10,11),
#                                 TYPING (default "400 1000 2000"), WAITING (default "2000 3000");
#                                 an empty list skips its runs
set -uo pipefail
cd "$(dirname "$0")/.."
export SERVER_CPUS=${SERVER_CPUS:-12,13} CLIENT_CPUS=${CLIENT_CPUS:-10,11}
echo "== SSH host at $(git rev-parse --short HEAD 2>/dev/null || echo '?'): server on cores $SERVER_CPUS, clients on $CLIENT_CPUS," \
    "kernel.pty.max $(cat /proc/sys/kernel/pty/max), load average $(cut -d' ' -f1-3 /proc/loadavg)"
for players in ${TYPING-400 1000 2000}; do
    bench/ssh_players "$players" 2>&1 | tail -1
done
for players in ${WAITING-2000 3000}; do
    bench/ssh_players --waiting "$players" 2>&1 | tail -1
done
