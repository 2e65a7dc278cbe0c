# Each key's answer in an echo-timing log (the terminal built with DEEPVAULTS_ECHO_TIMING): the
# first frame after the key that changed more than the countdown (row 2 alone is the mask 2),
# in ms, one a line, in the keys' order. Used by terminal_figures.sh and keeping_figures.sh.
$1 == "key" { keys[++k] = $2 }
$1 == "frame" && $3 != 2 { frames[++f] = $2 }
END {
    j = 1
    for (i = 1; i <= k; ++i) {
        while (j <= f && frames[j] < keys[i]) ++j
        if (j <= f) printf "%.3f\n", (frames[j] - keys[i]) / 1000
    }
}
