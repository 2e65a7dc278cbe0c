#pragma once

// What the terminal's line mode writes: the game's words as plain lines, the way a terminal
// screen reader or a braille display reads best. No cells, no bars, no compass; a new screen
// is its words once, a typed command is a "> " line that grows and shrinks with the typing,
// and the time left is a line of its own only when the game says it reached a threshold, or
// when it is asked for.
// Nothing else is ever written, so a screen reader stays quiet while the player thinks.
//
// Pure text: each call answers the bytes to write (often none), so all of it is tested
// without a terminal.
#include <optional>
#include <string>

namespace terminal {

class LineModeText {
  public:
    // The narrowest width lines are folded to, whatever the terminal says.
    static constexpr int kNarrowest = 20;

    // A new screen's words, one paragraph a line, each folded to `width` columns: broken at the
    // last space that fits, a word longer than the line cut at its end. A blank line before it
    // sets it apart from the screen before.
    std::string screen_text(const std::string& words, int width);
    // The game starts waiting for a command: the prompt. It stops: the line ends (Enter).
    std::string reading_command(bool reading);
    // The typed command as the game shows it: only the difference goes out, new letters as
    // they are and a removed one as "\b \b".
    std::string typed_line(const std::string& line);
    // The time left, kept for Tab: never a line by itself.
    void time_left(int seconds);
    // The game says the time left reached a threshold: "30 minutes left", "1 minute left".
    std::string time_threshold(int minutes_left);
    // The time left as a line, asked for (Tab at the prompt); nothing away from the prompt.
    std::string time_on_demand() const;
    // The game waits for any key: "Press any key to continue." unless the screen's words ask
    // for the key themselves, once a screen.
    std::string waiting_for_key(bool screen_asks);

    bool reading() const { return reading_; }
    bool at_line_start() const { return at_line_start_; }

    // "119 minutes 58 seconds left", "60 minutes left", "1 second left".
    static std::string time_words(int seconds);

  private:
    // `line` on a line of its own; a prompt being typed at is written again below it.
    std::string own_line(const std::string& line) const;
    std::string line_break_if_needed() const;

    bool at_line_start_ = true;
    bool any_screen_ = false;
    bool reading_ = false;
    bool key_asked_ = false;  // the screen shown asks for a key, in its words or in ours
    std::string typed_;       // what follows "> " on the terminal
    std::optional<int> seconds_;
};

}  // namespace terminal
