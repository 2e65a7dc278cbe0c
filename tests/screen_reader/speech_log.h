#pragma once

// What a screen reader said, as record_speech.sh wrote it down: each utterance with the moment
// the reader asked for it and the time espeak-ng takes to say it, so that one the reader
// stopped for the next shows as cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reader_test {

struct Utterance {
    double start = 0;    // seconds since the epoch
    double seconds = 0;  // espeak-ng's time to say it whole
    std::string text;    // line breaks as '\n'
    // The share of it said before the next utterance began: 1 when heard whole.
    double heard = 1;

    bool cut() const { return heard < 1; }
    // When it would end, said whole; and when it did end.
    double end() const { return start + seconds; }
    double said_until() const { return start + heard * seconds; }
};

// The recording at `path` (and its durations at path + ".durations"), in the order spoken.
// An utterance stopped before its duration was written down is timed with espeak-ng here, at
// `words_per_minute`.
std::vector<Utterance> read_speech(const std::string& path, int words_per_minute);

// Now, in the recording's clock.
double seconds_since_epoch();

// The words of a text as a listener tells them apart: lower case, letters and digits, one
// space between words and one at each end ("Ways on: north." -> " ways on north ").
std::string spoken_words(std::string_view text);

// Where each of `lines` was heard, in order, from the utterances starting at or after `from`:
// empty when every line was heard whole and after the one before it, else what went wrong.
// A line counts as heard whole when it lies in the part of its utterance said before the
// next one began.
std::string heard_in_order(const std::vector<Utterance>& speech, double from,
                           const std::vector<std::string>& lines);

// The utterances starting within [from, until).
std::vector<Utterance> spoken_between(const std::vector<Utterance>& speech, double from,
                                      double until);

// Every utterance, one a line, with its time relative to `zero`, for a failure's message.
std::string transcript(const std::vector<Utterance>& speech, double zero);

}  // namespace reader_test
