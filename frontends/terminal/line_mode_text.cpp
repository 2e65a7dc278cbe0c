/*
 * Turns game events into the exact bytes for a line-oriented terminal and tracks where those bytes
 * leave the cursor. typed_ mirrors what stands after the prompt, so an edit can go out as a
 * difference and a notice can redraw the prompt below itself. The returned strings must be written
 * in call order, or this record no longer matches the terminal.
 */
#include "frontends/terminal/line_mode_text.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace terminal {

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr char kPrompt[] = "> ";
constexpr char kPressAnyKey[] = "Press any key to continue.";

std::string count(int number, const std::string& unit) {
    return std::to_string(number) + " " + unit + (number == 1 ? "" : "s");
}

// `line` in pieces of at most `width` characters, broken at spaces where it can be.
std::vector<std::string> folded(const std::string& line, std::size_t width) {
    std::vector<std::string> pieces;
    std::string rest = line;
    while (rest.size() > width) {
        // The space may sit at index width itself, so a piece can fill the line exactly. An empty
        // line skips the loop and still yields one empty piece, which keeps blank lines.
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) {
            pieces.push_back(rest.substr(0, width));  // one word longer than the line
            rest.erase(0, width);
            continue;
        }
        pieces.push_back(rest.substr(0, cut));
        rest.erase(0, rest.find_first_not_of(' ', cut));
    }
    pieces.push_back(rest);
    return pieces;
}

}  // namespace

// 7198 gives "119 minutes 58 seconds left", 3600 leaves out its zero seconds, and zero or less
// still says "0 seconds left".
std::string LineModeText::time_words(int seconds) {
    const int whole = std::max(0, seconds);
    const int minutes = whole / 60;
    const int rest = whole % 60;
    std::string words;
    if (minutes > 0) words = count(minutes, "minute");
    if (rest > 0 || minutes == 0) words += (words.empty() ? "" : " ") + count(rest, "second");
    return words + " left";
}

std::string LineModeText::line_break_if_needed() const {
    return at_line_start_ ? "" : kLineBreak;
}

std::string LineModeText::own_line(const std::string& line) const {
    // typed_ is repeated unchanged, so the next typed_line still compares against what the
    // terminal shows.
    if (reading_) return kLineBreak + line + kLineBreak + kPrompt + typed_;
    return line_break_if_needed() + line + kLineBreak;
}

std::string LineModeText::screen_text(const std::string& words, int width) {
    std::string out = line_break_if_needed();
    if (any_screen_) out += kLineBreak;
    const auto columns = static_cast<std::size_t>(std::max(width, kNarrowest));
    std::istringstream lines(words);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string& piece : folded(line, columns)) out += piece + kLineBreak;
    }
    key_asked_ = false;
    any_screen_ = true;
    at_line_start_ = true;
    // Ends the prompt as well, so a later reading_command(false) adds no second line break.
    reading_ = false;
    return out;
}

std::string LineModeText::reading_command(bool reading) {
    if (reading == reading_) return {};
    reading_ = reading;
    if (reading) {
        std::string out = line_break_if_needed() + kPrompt;
        typed_.clear();
        at_line_start_ = false;
        return out;
    }
    at_line_start_ = true;
    return kLineBreak;
}

std::string LineModeText::typed_line(const std::string& line) {
    if (!reading_) return {};
    // Going from "look" to "lamp" keeps the "l", rubs out three letters and sends "amp".
    std::size_t same = 0;
    while (same < line.size() && same < typed_.size() && line[same] == typed_[same]) ++same;
    std::string out;
    for (std::size_t removed = same; removed < typed_.size(); ++removed) out += "\b \b";
    out += line.substr(same);
    typed_ = line;
    return out;
}

void LineModeText::time_left(int seconds) {
    seconds_ = seconds;
}

std::string LineModeText::time_threshold(int minutes_left) {
    std::string out = own_line(count(minutes_left, "minute") + " left");
    // At the prompt the cursor ends up after the typed text, so the flag has to stay false there.
    if (!reading_) at_line_start_ = true;
    return out;
}

std::string LineModeText::time_on_demand() const {
    if (!seconds_ || !reading_) return {};
    return own_line(time_words(*seconds_));
}

std::string LineModeText::waiting_for_key(bool screen_asks) {
    if (screen_asks || key_asked_) return {};
    std::string out = own_line(kPressAnyKey);
    key_asked_ = true;
    at_line_start_ = true;
    return out;
}

}  // namespace terminal
