/*
 * Turns a recording of spoken utterances into timed, ordered data and checks text against it.
 * read_speech parses the recording, takes each duration from the side file or has espeak-ng
 * synthesise the text, then sorts by start and works out what share of each utterance was said
 * before the next began. heard_in_order relies on that order and that share. It compares text only
 * after spoken_words has normalised both sides, so case, punctuation and line breaks don't matter.
 */
#include "speech_log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace reader_test {

namespace {

// What a recorded text was before the recorder escaped its line breaks.
std::string unescaped(const std::string& line) {
    std::string text;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // Only a backslash followed by n is an escape; any other backslash, one at the end of the
        // line included, is kept as it stands.
        if (line[at] == '\\' && at + 1 < line.size() && line[at + 1] == 'n') {
            text += '\n';
            ++at;
        } else {
            text += line[at];
        }
    }
    return text;
}

// espeak-ng's time to say `text`: its 16-bit samples at 22050 a second, after the header.
double espeak_seconds(const std::string& text, int words_per_minute) {
    char path[] = "/tmp/deepvaults-utterance-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) return 0;
    { std::ofstream(path) << text; }
    // The stream's own block has closed it by now, so the text is on disk before espeak-ng reads
    // the file.
    const std::string command = "espeak-ng --stdout -s " + std::to_string(words_per_minute) +
                                " -v en-us -f " + path + " 2>/dev/null | wc -c";
    double seconds = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        long bytes = 0;
        // Two bytes a sample make 44100 bytes a second: 88244 bytes give 2.0 s. If espeak-ng
        // yields nothing, wc still prints 0 and the result is 0, which read_speech takes as an
        // unknown duration.
        if (std::fscanf(pipe, "%ld", &bytes) == 1) seconds = std::max(0L, bytes - 44) / 44100.0;
        pclose(pipe);
    }
    std::remove(path);
    return seconds;
}

}  // namespace

double seconds_since_epoch() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::vector<Utterance> read_speech(const std::string& path, int words_per_minute) {
    std::map<std::string, double> durations;
    {
        std::ifstream in(path + ".durations");
        for (std::string line; std::getline(in, line);) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos)
                durations[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
        }
    }
    std::vector<Utterance> speech;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;  // a line still being written
        Utterance utterance;
        // The start's text, not its parsed number, is the key into the durations, so both files
        // must write it identically.
        const std::string start = line.substr(0, tab);
        utterance.start = std::stod(start);
        utterance.text = unescaped(line.substr(tab + 1));
        const auto known = durations.find(start);
        utterance.seconds = known != durations.end()
                                ? known->second
                                : espeak_seconds(utterance.text, words_per_minute);
        speech.push_back(std::move(utterance));
    }
    std::stable_sort(speech.begin(), speech.end(),
                     [](const Utterance& a, const Utterance& b) { return a.start < b.start; });
    // Needs the sort above. With a 4 s utterance at 10.0 and the next at 11.95, said is 2.0 and
    // heard 0.5. The last utterance has no successor and keeps heard at 1, as does one of unknown
    // duration.
    for (std::size_t i = 0; i + 1 < speech.size(); ++i) {
        Utterance& utterance = speech[i];
        // A little slack for the recorder's own start-up.
        const double said = speech[i + 1].start - utterance.start + 0.05;
        if (utterance.seconds > 0 && said < utterance.seconds)
            utterance.heard = std::max(0.0, said / utterance.seconds);
    }
    return speech;
}

// The space at each end makes a find match whole words only: " north " is not in " northern ".
// Text without letters or digits gives a single space.
std::string spoken_words(std::string_view text) {
    std::string words = " ";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) {
            words += static_cast<char>(std::tolower(byte));
        } else if (words.back() != ' ') {
            words += ' ';
        }
    }
    if (words.back() != ' ') words += ' ';
    return words;
}

std::string heard_in_order(const std::vector<Utterance>& speech, double from,
                           const std::vector<std::string>& lines) {
    std::size_t utterance = 0;
    while (utterance < speech.size() && speech[utterance].start < from) ++utterance;
    std::size_t position = 0;  // in the utterance's spoken words, after the line before
    for (const std::string& line : lines) {
        const std::string wanted = spoken_words(line);
        // A line with no words has nothing to be heard, and its lone space would match anywhere.
        if (wanted == " ") continue;
        bool found = false;
        // Starts at the utterance that held the line before, since one utterance may hold several
        // lines.
        for (std::size_t u = utterance; u < speech.size() && !found; ++u) {
            const std::string said = spoken_words(speech[u].text);
            // Words share their spaces: a line may start on the space the one before ended on.
            const std::size_t at =
                said.find(wanted, u == utterance && position > 0 ? position - 1 : 0);
            if (at == std::string::npos) continue;
            const std::size_t end = at + wanted.size();
            const double heard_up_to = speech[u].heard * static_cast<double>(said.size());
            // The share of time is applied to the characters, as if spoken at an even pace; the 1
            // allows for the closing space. With 15 characters and heard 0.5, a line ending at 9
            // exceeds 8.5 and is cut. That ends the check, even if a later utterance repeats the
            // line.
            if (static_cast<double>(end) > heard_up_to + 1)
                return "cut: \"" + line + "\" (in \"" + speech[u].text + "\", heard " +
                       std::to_string(static_cast<int>(speech[u].heard * 100)) + "%)";
            utterance = u;
            position = end;
            found = true;
        }
        if (!found) return "not heard after the line before it: \"" + line + "\"";
    }
    return {};
}

std::vector<Utterance> spoken_between(const std::vector<Utterance>& speech, double from,
                                      double until) {
    std::vector<Utterance> between;
    for (const Utterance& utterance : speech) {
        if (utterance.start >= from && utterance.start < until) between.push_back(utterance);
    }
    return between;
}

std::string transcript(const std::vector<Utterance>& speech, double zero) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << "\n";
    for (const Utterance& utterance : speech) {
        std::string text = utterance.text;
        // Keeps each utterance on one row of the transcript.
        std::replace(text.begin(), text.end(), '\n', '|');
        out << "  " << utterance.start - zero << " s (" << utterance.seconds << " s";
        if (utterance.cut()) out << ", cut at " << static_cast<int>(utterance.heard * 100) << "%";
        out << "): " << text << "\n";
    }
    return out.str();
}

}  // namespace reader_test
