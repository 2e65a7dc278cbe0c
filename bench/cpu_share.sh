# Sourced by the bench scripts: how much of one core processes take. Needs phase_seconds set.

cpu_ticks_per_second=$(getconf CLK_TCK)
# CPU time of a process so far in nanoseconds: the scheduler's exact figure per thread where
# the kernel keeps it, else user + system time from /proc/PID/stat (whole clock ticks only).
cpu_nanoseconds() {
    local pid=$1
    if [[ -r /proc/$pid/schedstat ]]; then
        cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'
    else
        local stat
        stat=$(<"/proc/$pid/stat")
        stat=${stat##*) }  # fields after the command name, which may hold spaces
        read -r -a fields <<<"$stat"
        echo $(((fields[11] + fields[12]) * 1000000000 / cpu_ticks_per_second))  # utime, stime
    fi
}

# Prints the share of one core, in percent, each PID took over the same next phase_seconds, one
# a line.
measure_cpu() {
    local before=() after=() started ended pid i
    for pid in "$@"; do before+=("$(cpu_nanoseconds "$pid")"); done
    started=$(date +%s.%N)
    sleep "$phase_seconds"
    for pid in "$@"; do after+=("$(cpu_nanoseconds "$pid")"); done
    ended=$(date +%s.%N)
    for i in "${!before[@]}"; do
        awk -v ns=$((after[i] - before[i])) -v s="$started" -v e="$ended" \
            'BEGIN { printf "%.3f\n", 100 * ns / 1e9 / (e - s) }'
    done
}
