#!/bin/bash
# A speech synthesiser that speaks into a file: the speech command of the screen readers under
# test (Fenrir's generic speech driver, speech-dispatcher's generic module).
#
#   record_speech.sh FILE WORDS_PER_MINUTE TEXT
#
# Appends "START<TAB>TEXT" to FILE the moment it is asked to speak (START in seconds since the
# epoch; line breaks in TEXT written as \n, tabs as spaces), then stays busy for as long as
# espeak-ng takes to say TEXT at that rate, as a real synthesiser would, and appends
# "START<TAB>SECONDS" to FILE.durations once it knows. A reader that stops speech kills this
# process: an utterance whose successor started before its time was up was cut.
set -u
file=$1
rate=${2%%.*}
text=$3
start=$(date +%s.%N)
line=${text//$'\t'/ }
line=${line//$'\n'/\\n}
printf '%s\t%s\n' "$start" "$line" >>"$file"

[[ "$rate" =~ ^[0-9]+$ ]] || rate=175
# espeak-ng writes 16-bit mono at 22050 Hz after a 44-byte header.
bytes=$(espeak-ng --stdout -s "$rate" -v en-us -- "$text" 2>/dev/null | wc -c)
seconds=$(awk -v b="$bytes" 'BEGIN { s = (b - 44) / 44100; printf "%.3f", s < 0 ? 0 : s }')
printf '%s\t%s\n' "$start" "$seconds" >>"$file.durations"
left=$(awk -v start="$start" -v s="$seconds" -v now="$(date +%s.%N)" \
    'BEGIN { l = start + s - now; printf "%.3f", l < 0 ? 0 : l }')
exec sleep "$left"
