// The line mode's text, call by call: what each of the game's calls writes.
#include "frontends/terminal/line_mode_text.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "screen_words_checks.h"
#include "world/prologue_text.h"
#include "world/room_catalogue.h"

namespace {

using terminal::LineModeText;

// Both calls go to one object, because the blank line depends on what that object wrote before:
// the first screen starts with no "\r\n", the second with one.
TEST(LineModeText, AScreenIsItsLinesOnceAndTheNextOneComesAfterABlankLine) {
    LineModeText text;
    EXPECT_EQ(text.screen_text("Narrow Entrance Hall\nThe tunnel is barely wider.", 80),
              "Narrow Entrance Hall\r\nThe tunnel is barely wider.\r\n");
    EXPECT_EQ(text.screen_text("HELP", 80), "\r\nHELP\r\n");
}

TEST(LineModeText, LongLinesFoldAtWordBreaksToTheTerminalsWidth) {
    LineModeText text;
    // The first sentence is exactly 40 characters, so it still fits a 40-column line. The space
    // after it is dropped at the break and does not start the next line.
    EXPECT_EQ(text.screen_text("never shows more than a few steps ahead. Deep claw marks", 40),
              "never shows more than a few steps ahead.\r\nDeep claw marks\r\n");
    LineModeText narrow;
    // A width of 4 is raised to the minimum, so the cut comes after 20 letters, at "t". With no
    // space to break at, the word itself is split.
    EXPECT_EQ(narrow.screen_text("abcdefghijklmnopqrstuvwxyz", 4),
              "abcdefghijklmnopqrst\r\nuvwxyz\r\n")
        << "never narrower than " << LineModeText::kNarrowest;
}

// The lines written, without their "\r\n".
std::vector<std::string> written_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Text after the last "\r\n" is not returned, so a line counts only once it is ended. A blank
    // line comes back as an empty string.
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    return lines;
}

std::string first_word(const std::string& line) {
    // With no space in the line, find gives npos and substr returns the whole line.
    return line.substr(0, line.find(' '));
}

TEST(LineModeText, EachParagraphFillsTheWidthAndBreaksOnlyWhereItMust) {
    const auto prologue = std::span(deepvaults::kPrologueRows);
    const deepvaults::RoomEntry& altar = deepvaults::room_entry(deepvaults::kAltarRoom);
    // The 130 letters are longer than the widest width tried, 100, so this paragraph forces a cut
    // inside a word at every width.
    const std::vector<std::string> paragraphs{
        test_support::paragraph(prologue.subspan(6, 10)),
        test_support::paragraph(prologue.subspan(17, 4)),
        test_support::paragraph(std::span(altar.description).first(4)),
        "A word " + std::string(130, 'w') + " longer than the line, cut where the line ends.",
    };
    std::string words;
    for (const std::string& paragraph : paragraphs) words += paragraph + "\n";
    for (const std::size_t width : {40u, 60u, 100u}) {
        LineModeText text;
        const std::vector<std::string> lines =
            written_lines(text.screen_text(words, static_cast<int>(width)));
        std::size_t line = 0;
        for (const std::string& paragraph : paragraphs) {
            // The paragraph's text, taken line by line: each line the text as it goes on, and
            // each break at a space or where a word fills the whole line.
            std::size_t at = 0;
            while (at < paragraph.size()) {
                // An ASSERT, since the next statement indexes lines. It also ends the loop if the
                // lines run out before the paragraph does.
                ASSERT_LT(line, lines.size()) << width << " columns: " << paragraph;
                const std::string& piece = lines[line];
                EXPECT_LE(piece.size(), width) << piece;
                ASSERT_EQ(paragraph.substr(at, piece.size()), piece) << width << " columns";
                at += piece.size();
                if (at < paragraph.size()) {
                    EXPECT_TRUE(paragraph[at] == ' ' || piece.size() == width)
                        << width << " columns, a break inside a word: " << piece;
                    // The space a line broke at is in neither line, so it is stepped over here.
                    // After a cut inside a word there is none, and the next piece must start at
                    // once.
                    if (paragraph[at] == ' ') ++at;
                    ASSERT_LT(line + 1, lines.size());
                    // The line must be as full as it can be: its length, one space and the next
                    // line's first word have to exceed the width. At 40 columns, a 35-character
                    // line followed by a 4-letter word would fail, as 35 + 1 + 4 is just 40.
                    EXPECT_GT(piece.size() + 1 + first_word(lines[line + 1]).size(), width)
                        << width << " columns, \"" << piece << "\" had room for \""
                        << first_word(lines[line + 1]) << "\"";
                }
                ++line;
            }
        }
        // Lines left over would mean something was written beyond the paragraphs.
        EXPECT_EQ(line, lines.size()) << width << " columns";
    }
}

TEST(LineModeText, ThePromptEchoesTheTypingAndBackspaceErases) {
    LineModeText text;
    text.screen_text("Room", 80);
    EXPECT_EQ(text.reading_command(true), "> ");
    // typed_line is given the whole line typed so far and returns only what changes the previous
    // one into it. From "NO" to "NE" that is one erasure, then "E".
    EXPECT_EQ(text.typed_line(""), "");
    EXPECT_EQ(text.typed_line("N"), "N");
    EXPECT_EQ(text.typed_line("NO"), "O");
    EXPECT_EQ(text.typed_line("NOR"), "R");
    EXPECT_EQ(text.typed_line("NO"), "\b \b");
    EXPECT_EQ(text.typed_line("NE"), "\b \bE");
    EXPECT_EQ(text.typed_line(""), "\b \b\b \b");
    EXPECT_EQ(text.reading_command(false), "\r\n");
    EXPECT_EQ(text.typed_line("X"), "") << "no prompt, no echo";
}

// The game says when the time left reached a threshold; the line mode writes it as a line of
// its own, at the prompt with the prompt and the typing again below it. The time left itself
// writes nothing.
TEST(LineModeText, TheTimeIsALineOnlyWhenTheGameSaysAThresholdWasReached) {
    struct Case {
        int minutes;
        const char* line;
    };
    const Case cases[] = {
        {90, "90 minutes left"}, {60, "60 minutes left"}, {30, "30 minutes left"},
        {15, "15 minutes left"}, {10, "10 minutes left"}, {5, "5 minutes left"},
        {2, "2 minutes left"},   {1, "1 minute left"},
    };
    for (const Case& c : cases) {
        LineModeText text;
        text.screen_text("Room", 80);
        text.reading_command(true);
        text.typed_line("N");
        text.time_left(c.minutes * 60);
        // Only "O" comes back, so the "N" typed before time_left is still remembered as being on
        // the screen.
        EXPECT_EQ(text.typed_line("NO"), "O") << "the time left wrote nothing";
        EXPECT_EQ(text.time_threshold(c.minutes), "\r\n" + std::string(c.line) + "\r\n> NO");
        text.reading_command(false);
        // Leaving the prompt has already ended its line, so no "\r\n" comes first here.
        EXPECT_EQ(text.time_threshold(c.minutes), std::string(c.line) + "\r\n")
            << "away from the prompt";
        EXPECT_EQ(text.screen_text("Help", 80), "\r\nHelp\r\n") << "the line ended";
    }
}

TEST(LineModeText, TheTimeOnDemandAtThePromptInWords) {
    LineModeText text;
    text.screen_text("Room", 80);
    EXPECT_EQ(text.time_on_demand(), "") << "no countdown yet";
    text.reading_command(true);
    // 7198 is 119 * 60 + 58. The 3600 below divides evenly, and then the seconds are left out.
    text.time_left(7198);
    text.typed_line("GO");
    EXPECT_EQ(text.time_on_demand(), "\r\n119 minutes 58 seconds left\r\n> GO");
    text.time_left(3600);
    EXPECT_EQ(text.time_on_demand(), "\r\n60 minutes left\r\n> GO");
    text.reading_command(false);
    EXPECT_EQ(text.time_on_demand(), "") << "away from the prompt";
    EXPECT_EQ(LineModeText::time_words(45), "45 seconds left");
    EXPECT_EQ(LineModeText::time_words(61), "1 minute 1 second left");
    EXPECT_EQ(LineModeText::time_words(0), "0 seconds left");
}

// Whether the screen asks for the key is the game's word, never read from the screen's text.
TEST(LineModeText, AKeyWaitSaysSoOnItsOwnLineUnlessTheScreenAsksAlready) {
    LineModeText text;
    text.screen_text("INVENTORY...\nA lantern", 80);
    EXPECT_EQ(text.waiting_for_key(false), "Press any key to continue.\r\n");
    EXPECT_EQ(text.waiting_for_key(false), "") << "said once";
    text.screen_text("Basic Controls\nPRESS ANY KEY...", 80);
    EXPECT_EQ(text.waiting_for_key(true), "");
    // The text begins like a request for a key but the flag is false, so the line is still
    // written. The next screen is the reverse: no such words, flag true, nothing written. Each new
    // screen also lets the line be said again.
    text.screen_text("Press the bell", 80);
    EXPECT_EQ(text.waiting_for_key(false), "Press any key to continue.\r\n")
        << "a screen whose words the game says ask for nothing";
    text.screen_text("Bats\nA flapping of wings", 80);
    EXPECT_EQ(text.waiting_for_key(true), "");
}

TEST(LineModeText, AScreenAfterATypedLineStartsOnALineOfItsOwn) {
    LineModeText text;
    text.screen_text("Room", 80);
    text.reading_command(true);
    text.typed_line("N");
    // Time ran out while typing: the reader stops, the game-over screen follows.
    EXPECT_EQ(text.screen_text("GAME OVER", 80), "\r\n\r\nGAME OVER\r\n");
}

}  // namespace
