# Sourced by the benches that count wake-ups (bench/wakeups.sh, bench/windows_wakeups.sh).

# Voluntary context switches of each thread of a process so far: "TID NAME COUNT" a line.
sleeps_by_thread() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(tr ' ' _ <"$task/comm" 2>/dev/null)" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
    done
}
