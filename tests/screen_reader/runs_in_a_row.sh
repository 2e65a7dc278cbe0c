#!/usr/bin/env bash
# Runs each of a build's tests that match a pattern RUNS times in a row, with no retry, while
# busy loops load the same cores: how a flaky wait shows itself before CI meets it.
#
#   tests/screen_reader/runs_in_a_row.sh BUILD PATTERN [RUNS] [CORES] [BUSY_LOOPS]
#
# PATTERN is a ctest regular expression (-R), RUNS defaults to 10, CORES (a taskset list, such
# as 0,1) to every core, BUSY_LOOPS to 2. The tests and the busy loops share CORES, so 0,1
# stands for a two-core machine kept busy. A test's runs stop at its first failure, whose
# output is kept in BUILD/runs-in-a-row/. Prints one line a run and a summary a test; exits 1
# if any run failed.
#
# Orca replaces any other Orca of the same user, and Fenrir's socket is one for the machine:
# run one series of each at a time, and none beside the test command.
set -euo pipefail

usage="usage: runs_in_a_row.sh BUILD PATTERN [RUNS] [CORES] [BUSY_LOOPS]"
build=${1:?$usage}
pattern=${2:?$usage}
runs=${3:-10}
cores=${4:-0-$(($(nproc --all) - 1))}
busy_loops=${5:-2}

logs="$build/runs-in-a-row"
mkdir -p "$logs"

busy_pids=()
stop_busy_loops() {
    if ((${#busy_pids[@]})); then kill "${busy_pids[@]}" 2>/dev/null || true; fi
}
trap stop_busy_loops EXIT
for ((i = 0; i < busy_loops; i++)); do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    busy_pids+=("$!")
done

mapfile -t tests < <(ctest --test-dir "$build" -N -R "$pattern" |
    sed -n 's/^ *Test *#[0-9]*: //p')
if ((${#tests[@]} == 0)); then
    echo "runs_in_a_row: no test in $build matches $pattern" >&2
    exit 2
fi

echo "$(date -u +%FT%TZ) commit $(git -C "$(dirname "$0")" rev-parse --short HEAD)," \
    "cores $cores, $busy_loops busy loops, $runs runs each"
failed=0
for test in "${tests[@]}"; do
    seconds=()
    log="$logs/$(echo "$test" | tr -c 'A-Za-z0-9._\n-' _).log"
    # This test alone: its name as a regular expression that matches only itself.
    only_this="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$test")\$"
    for ((run = 1; run <= runs; run++)); do
        started=$(date +%s)
        if taskset -c "$cores" ctest --test-dir "$build" --output-on-failure --no-tests=error \
            -R "$only_this" >"$log" 2>&1; then
            seconds+=($(($(date +%s) - started)))
            echo "$test: run $run passed (${seconds[-1]} s)"
        else
            echo "$test: run $run FAILED after $(($(date +%s) - started)) s; output in $log"
            failed=1
            break
        fi
    done
    if ((${#seconds[@]} == 0)); then
        echo "$test: 0/$runs in a row"
        continue
    fi
    sorted=$(printf '%s\n' "${seconds[@]}" | sort -n)
    echo "$test: ${#seconds[@]}/$runs in a row," \
        "$(head -1 <<<"$sorted")-$(tail -1 <<<"$sorted") s each"
done
exit "$failed"
