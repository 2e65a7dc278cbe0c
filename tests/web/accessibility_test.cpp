// The page's accessible layer in headless Chromium: what a screen reader gets from the
// accessibility tree (Accessibility.getFullAXTree), the first screen as the page's own text and
// the log of the later screens' words (each screen one entry, in reading order), the "Command"
// field and when it takes the focus, the line with the time left and the thresholds the game
// names, and typing through an input method's composition.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "screen_checks.h"
#include "support/screen_words_checks.h"
#include "web_play_driver.h"
#include "world/examine_texts.h"
#include "world/menu_texts.h"
#include "world/prologue_text.h"

namespace web_test {

namespace {

using namespace std::chrono_literals;
using play::show;
using test_support::lines_of;
using test_support::room_words;
using test_support::WordLines;
using test_support::words_match;

std::string unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            plain += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

struct AxNode {
    std::string role;
    std::string name;
    std::string value;
    bool ignored = false;
};

// One element of the page in the accessibility tree: its role, name, the text it holds (line
// breaks kept) and its properties ("focused=true live=polite ...").
struct AxElement {
    std::string role;
    std::string name;
    std::string text;
    std::string properties;

    bool focused() const { return properties.find("focused=true") != std::string::npos; }
};

// The lines of a text, without the empty part after a last line break.
WordLines split_lines(const std::string& text) {
    WordLines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

const std::string kTimerAtStart = "The countdown starts when you leave the prologue";

// The prologue's words: its heading, then its paragraphs (its rows apart by empty rows).
WordLines prologue_words() {
    WordLines lines{"Prologue"};
    const std::span<const std::string_view> rows(deepvaults::kPrologueRows);
    std::size_t first = 6;  // the legend's first row, under the heading bar
    for (std::size_t row = first; row <= rows.size(); ++row) {
        if (row < rows.size() && !test_support::trimmed(rows[row]).empty()) continue;
        if (row > first) lines.push_back(test_support::paragraph(rows.subspan(first, row - first)));
        first = row + 1;
    }
    return lines;
}

// Counts the times the command field takes the focus, and notes how many entries the log held
// the first time.
constexpr const char* kWatchFocus = R"(
window.fieldFocuses = 0;
document.getElementById('touch-keys').addEventListener('focus', () => {
  if (++window.fieldFocuses === 1) {
    window.entriesAtFocus = document.getElementById('screen-log').childElementCount;
  }
});
return 'ok';
)";

// Counts changes inside live regions (log, status, alert, aria-live polite or assertive) and
// inside the timer, from the moment it is installed.
constexpr const char* kWatchChanges = R"(
window.liveChanges = 0; window.timerChanges = 0;
const timer = document.getElementById('time-left');
const live = (node) => {
  for (let e = node.nodeType === 1 ? node : node.parentElement; e; e = e.parentElement) {
    const politeness = e.getAttribute('aria-live');
    if (politeness === 'off') return false;
    if (politeness === 'polite' || politeness === 'assertive') return true;
    if (['log', 'status', 'alert', 'marquee'].includes(e.getAttribute('role'))) return true;
  }
  return false;
};
new MutationObserver((records) => {
  for (const record of records) {
    if (live(record.target)) ++window.liveChanges;
    if (timer.contains(record.target)) ++window.timerChanges;
  }
}).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
return 'ok';
)";

// The page as a screen reader meets it, on top of the play driver.
class AccessiblePage {
  public:
    AccessiblePage() : game(built_site_dir()) {}

    // Runs a function body in the page; its result as text.
    std::string script(std::string body) {
        std::replace(body.begin(), body.end(), '\n', ' ');
        return unescaped(game.ask("script " + body));
    }

    std::vector<AxNode> ax_nodes() {
        std::vector<AxNode> nodes;
        for (const std::string& line : lines_of(unescaped(game.ask("ax_nodes")))) {
            AxNode node;
            std::size_t start = 0;
            std::string* fields[] = {&node.role, &node.name, &node.value};
            for (std::string* field : fields) {
                const auto tab = line.find('\t', start);
                *field = line.substr(start, tab - start);
                start = tab + 1;
            }
            node.ignored = line.substr(start) == "1";
            nodes.push_back(node);
        }
        return nodes;
    }

    // The first node of the tree a screen reader sees with this role (and name, if given).
    std::optional<AxNode> ax_find(const std::string& role, const std::string& name = {}) {
        for (const AxNode& node : ax_nodes()) {
            if (!node.ignored && node.role == role && (name.empty() || node.name == name))
                return node;
        }
        return std::nullopt;
    }

    std::string command_field_value() {
        const auto field = ax_find("textbox", "Command");
        return field ? field->value : "(no field named Command)";
    }

    AxElement ax_of(const std::string& id) {
        const std::string text = unescaped(game.ask("ax_of " + id));
        AxElement element;
        std::size_t start = 0;
        std::string* fields[] = {&element.role, &element.name, &element.text};
        for (std::string* field : fields) {
            const auto tab = text.find('\t', start);
            *field = text.substr(start, tab - start);
            start = tab == std::string::npos ? text.size() : tab + 1;
        }
        element.properties = text.substr(start);
        return element;
    }

    // The log's entries as the accessibility tree gives them to a screen reader, oldest first,
    // each as its lines. Every entry is one element (a paragraph) whose text holds the whole
    // screen, so that it reaches a screen reader as one piece, in order.
    std::vector<WordLines> log_entries() { return paragraphs(unescaped(game.ask("ax_log"))); }

    // The first screen, the page's own text: one paragraph a line.
    WordLines first_screen() {
        WordLines lines;
        for (const WordLines& paragraph :
             paragraphs(unescaped(game.ask("ax_children first-screen"))))
            lines.insert(lines.end(), paragraph.begin(), paragraph.end());
        return lines;
    }

    // Waits until the page has loaded, with its first screen.
    bool wait_until_ready() {
        return wait_for_script(
            "document.readyState === 'complete' && "
            "document.getElementById('first-screen').childElementCount > 0");
    }

    // The seconds the timer says are left.
    int seconds_left() {
        static const std::regex kMinutes("([0-9]+) minutes?"), kSeconds("([0-9]+) seconds?");
        const std::string text = script("return document.getElementById('time-left').textContent;");
        std::smatch minutes, seconds;
        int left = 0;
        if (std::regex_search(text, minutes, kMinutes)) left += 60 * std::stoi(minutes[1]);
        if (std::regex_search(text, seconds, kSeconds)) left += std::stoi(seconds[1]);
        return left;
    }

    // Waits until the log holds at least `count` entries; the entries then.
    std::vector<WordLines> wait_for_entries(std::size_t count, std::chrono::seconds timeout = 10s) {
        const auto give_up = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::vector<WordLines> entries = log_entries();
            if (entries.size() >= count || std::chrono::steady_clock::now() > give_up)
                return entries;
            std::this_thread::sleep_for(50ms);
        }
    }

    bool wait_for_script(const std::string& condition, std::chrono::seconds timeout = 10s) {
        const auto give_up = std::chrono::steady_clock::now() + timeout;
        while (script("return String(!!(" + condition + "));") != "true") {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    WebPlayDriver game;

  private:
    // Children given as "role<TAB>text" apart by \x1e: each one paragraph, as its lines.
    std::vector<WordLines> paragraphs(const std::string& text) {
        std::vector<WordLines> entries;
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find('\x1e', start);
            const std::string entry = text.substr(start, end - start);
            const auto tab = entry.find('\t');
            EXPECT_EQ(entry.substr(0, tab), "paragraph") << "an entry that is not one element";
            entries.push_back(split_lines(entry.substr(tab + 1)));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return entries;
    }
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct Step {
    std::string command;  // typed, echoed, then Enter; or a single key on a screen without prompt
    bool at_prompt;
    std::vector<WordLines> entries;  // what the log gains
};

TEST(WebAccess, TheLogSaysEachNewScreenOnceAndTheCommandFieldHoldsTheLine) {
    AccessiblePage page;
    ASSERT_TRUE(play::begin(page.game)) << show(page.game.last_text());
    // The prologue is the page's own text; the log begins with the room after it.
    EXPECT_TRUE(words_match(page.first_screen(), prologue_words()));
    std::vector<WordLines> entries = page.wait_for_entries(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(words_match(entries[0], room_words(1)));

    const WordLines inventory{
        std::string(deepvaults::kInventoryHeading), std::string(deepvaults::kLanternItem),
        std::string(deepvaults::kOrbItem), std::string(deepvaults::kPressAnyKey)};
    std::vector<Step> steps;
    deepvaults::RoomId room = deepvaults::kEntranceRoom;
    for (const char* move : play::kWalkToAltar) {
        const std::string directions = "nesw";
        room = *deepvaults::neighbour_of(room, deepvaults::kDirections[directions.find(move[0])]);
        steps.push_back({move, true, {room_words(room)}});
        if (room == 3) {
            steps.push_back(
                {"examine bats",
                 true,
                 {test_support::text_screen_words("Bats", deepvaults::kBatsRoom3Lines)}});
            steps.push_back({"x", false, {room_words(3)}});
            steps.push_back({"look around", true, {room_words(3)}});  // matches nothing
            steps.push_back({"inventory", true, {inventory}});
            steps.push_back({"x", false, {room_words(3)}});
        }
    }
    steps.push_back({"use orb", true, {}});

    std::size_t heard = entries.size();
    for (const Step& step : steps) {
        if (step.at_prompt) {
            page.game.type(step.command);
            ASSERT_TRUE(page.game.wait_for_screen([&](const play::ScreenText& text) {
                return play::any_row_is(text, "> " + upper(step.command));
            })) << step.command
                << show(page.game.last_text());
            EXPECT_EQ(page.command_field_value(), upper(step.command)) << step.command;
            page.game.key("Return");
        } else {
            page.game.type(step.command);
        }
        if (step.entries.empty()) break;  // the victory: checked below
        heard += step.entries.size();
        entries = page.wait_for_entries(heard);
        ASSERT_EQ(entries.size(), heard) << "after " << step.command;
        for (std::size_t i = 0; i < step.entries.size(); ++i) {
            EXPECT_TRUE(words_match(entries[heard - step.entries.size() + i], step.entries[i]))
                << "after " << step.command;
        }
        if (step.at_prompt) {
            EXPECT_EQ(page.command_field_value(), "") << "after " << step.command;
        }
    }

    // The victory's words, then the end prompt.
    entries = page.wait_for_entries(heard + 2);
    ASSERT_EQ(entries.size(), heard + 2);
    EXPECT_EQ(entries[heard].front(), "Congratulations!");
    EXPECT_EQ(entries[heard].back(), "The Lanternwright");
    EXPECT_EQ(entries[heard + 1], WordLines{test_support::kEndPromptWords});
    page.game.key("space");
    EXPECT_EQ(page.game.wait_end(10s), 0);
}

TEST(WebAccess, TheTreeNamesThePartsAndHidesTheCanvas) {
    AccessiblePage page;
    page.game.start();
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue, 15s))
        << show(page.game.last_text());
    EXPECT_EQ(page.script("return document.documentElement.lang;"), "en");
    EXPECT_EQ(page.game.title(), "Deepvaults Of Morrowgrim - v1.0");
    EXPECT_TRUE(page.ax_find("main"));
    EXPECT_TRUE(page.ax_find("heading", "Deepvaults Of Morrowgrim"));
    EXPECT_TRUE(page.ax_find("log"));
    // The time left is a line of text and no live region: read when asked, never spoken by itself.
    const AxElement timer = page.ax_of("time-left");
    EXPECT_EQ(timer.role, "paragraph");
    EXPECT_EQ(timer.text, kTimerAtStart);
    EXPECT_EQ(timer.properties.find("live="), std::string::npos) << timer.properties;
    EXPECT_TRUE(page.ax_find("textbox", "Command"));
    EXPECT_TRUE(page.ax_find("button", "Full screen"));
    // The canvas is there, and no screen reader meets it.
    EXPECT_EQ(page.script("return document.querySelectorAll('canvas#screen').length;"), "1");
    for (const AxNode& node : page.ax_nodes()) {
        EXPECT_TRUE(node.ignored || node.role != "Canvas") << node.name;
    }

    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue));
    page.game.key("space");
    ASSERT_TRUE(page.game.wait_for_screen(play::at_empty_prompt)) << show(page.game.last_text());
    ASSERT_TRUE(play::command(page.game, "q"));
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_end_prompt));
    page.game.key("space");
    ASSERT_EQ(page.game.wait_end(10s), 0);
    EXPECT_TRUE(page.ax_find("button", "Play again"));
}

TEST(WebAccess, WaitingAtThePromptChangesNoLiveRegion) {
    AccessiblePage page;
    ASSERT_TRUE(play::begin(page.game)) << show(page.game.last_text());
    ASSERT_EQ(page.script(kWatchChanges), "ok");
    // Something that does happen while waiting: the timer's words change every second.
    ASSERT_TRUE(page.wait_for_script("window.timerChanges > 0"));
    page.script("window.liveChanges = 0; window.timerChanges = 0; return 'ok';");
    // Ten seconds of waiting, as the timer counts them: no live region changed meanwhile.
    EXPECT_TRUE(page.wait_for_script("window.timerChanges >= 10", 30s));
    EXPECT_EQ(page.script("return window.liveChanges;"), "0");
    // The line holds the time left in words, for a screen reader to read when asked.
    const AxElement timer = page.ax_of("time-left");
    EXPECT_TRUE(timer.text.starts_with("119 minutes ") && timer.text.ends_with(" seconds left"))
        << timer.text;
    EXPECT_EQ(timer.properties.find("live="), std::string::npos) << timer.properties;
}

// The field's name is heard once, when the game first reads a command: it takes the focus then,
// not among the prologue's lines, and keeps it.
TEST(WebAccess, TheFieldTakesTheFocusWhenTheGameFirstReadsACommand) {
    AccessiblePage page;
    page.game.start();
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue, 15s))
        << show(page.game.last_text());
    ASSERT_TRUE(page.wait_until_ready());
    ASSERT_EQ(page.script(kWatchFocus), "ok");
    EXPECT_FALSE(page.ax_of("touch-keys").focused()) << "focused during the prologue";

    page.game.key("space");
    ASSERT_TRUE(page.game.wait_for_screen(play::at_empty_prompt)) << show(page.game.last_text());
    ASSERT_TRUE(page.wait_for_script("window.fieldFocuses > 0"));
    const AxElement field = page.ax_of("touch-keys");
    EXPECT_EQ(field.role, "textbox");
    EXPECT_EQ(field.name, "Command");
    EXPECT_TRUE(field.focused()) << field.properties;
    // Focused after the first room had reached the log.
    EXPECT_EQ(page.script("return window.entriesAtFocus;"), "1");

    ASSERT_TRUE(play::move(page.game, "n")) << show(page.game.last_text());
    ASSERT_EQ(page.wait_for_entries(2).size(), 2u);
    EXPECT_EQ(page.script("return window.fieldFocuses;"), "1");
    EXPECT_TRUE(page.ax_of("touch-keys").focused());
}

TEST(WebAccess, AfterPlayAgainTheFocusIsInTheFieldAndTheTimerStartsAfresh) {
    AccessiblePage page;
    ASSERT_TRUE(play::begin(page.game)) << show(page.game.last_text());
    ASSERT_TRUE(page.wait_for_script(
        "document.getElementById('time-left').textContent.startsWith('119 minutes ')"));
    ASSERT_TRUE(play::command(page.game, "q")) << show(page.game.last_text());
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_end_prompt)) << show(page.game.last_text());
    page.game.key("space");
    ASSERT_EQ(page.game.wait_end(10s), 0);
    EXPECT_TRUE(page.ax_of("play-again").focused());

    const std::size_t entries = page.log_entries().size();
    page.game.press_play_again();
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue)) << show(page.game.last_text());
    EXPECT_TRUE(page.ax_of("touch-keys").focused()) << page.ax_of("touch-keys").properties;
    EXPECT_EQ(page.ax_of("time-left").text, kTimerAtStart);
    // The page has its first screen already: the new game's prologue is a later screen, in the
    // log.
    const std::vector<WordLines> after = page.wait_for_entries(entries + 1);
    ASSERT_EQ(after.size(), entries + 1);
    EXPECT_TRUE(words_match(after.back(), prologue_words()));

    page.game.key("space");
    ASSERT_TRUE(page.game.wait_for_screen(play::at_empty_prompt)) << show(page.game.last_text());
    ASSERT_TRUE(page.wait_for_script("document.getElementById('time-left').textContent !== '" +
                                     kTimerAtStart + "'"));
    const std::string left = page.ax_of("time-left").text;
    EXPECT_TRUE(left == "120 minutes left" || left.starts_with("119 minutes 5")) << left;
    EXPECT_TRUE(page.ax_of("touch-keys").focused());
}

TEST(WebAccess, CrossingSixtyMinutesLeftAddsOneEntrySayingSo) {
    AccessiblePage page;
    ASSERT_TRUE(play::begin(page.game)) << show(page.game.last_text());
    const std::size_t before = page.wait_for_entries(1).size();
    // A quarter of a minute short of an hour on: past 90 minutes left, not yet past 60.
    page.script("window.deepvaultsAdvanceHours(3585 / 3600); return 'ok';");
    std::vector<WordLines> entries = page.wait_for_entries(before + 1);
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back(), WordLines{"90 minutes left"});
    ASSERT_TRUE(page.wait_for_script(
        "document.getElementById('time-left').textContent.startsWith('60 minutes ')"));
    ASSERT_EQ(page.script(kWatchChanges), "ok");

    entries = page.wait_for_entries(before + 2, 30s);
    ASSERT_EQ(entries.size(), before + 2);
    EXPECT_EQ(entries.back(), WordLines{"60 minutes left"});
    // One entry, once: the next seconds tick by in the timer and add nothing.
    ASSERT_TRUE(page.wait_for_script("window.timerChanges >= 3"));
    EXPECT_EQ(page.script("return window.liveChanges;"), "1");
    EXPECT_EQ(page.log_entries().size(), before + 2);
}

// Each threshold the game names adds one entry as it is crossed (901 s left to 900 s: "15
// minutes left"), and nothing before or after it. The clock is moved to a few seconds short of
// each in turn, so that only the seconds ticking by cross it.
TEST(WebAccess, EachThresholdAddsOneEntryAsItIsCrossed) {
    AccessiblePage page;
    ASSERT_TRUE(play::begin(page.game)) << show(page.game.last_text());
    ASSERT_TRUE(page.wait_for_script(
        "document.getElementById('time-left').textContent.startsWith('119 minutes ')"));
    std::size_t entries = page.wait_for_entries(1).size();
    ASSERT_EQ(entries, 1u);
    for (const int minutes : {90, 60, 30, 15, 10, 5, 2, 1}) {
        SCOPED_TRACE(std::to_string(minutes) + " minutes");
        const int threshold = minutes * 60;
        const int jump = page.seconds_left() - (threshold + 3);
        page.script("window.deepvaultsAdvanceHours(" + std::to_string(jump) +
                    " / 3600); return 1;");
        // A second short of it: nothing yet.
        ASSERT_TRUE(page.wait_for_script("/^" + std::to_string(minutes) +
                                         " minutes? 1 second left$/.test("
                                         "document.getElementById('time-left').textContent)"))
            << page.seconds_left() << " s left";
        EXPECT_EQ(page.log_entries().size(), entries);
        // The second it is reached: one entry saying so.
        const std::vector<WordLines> crossed = page.wait_for_entries(entries + 1);
        ASSERT_EQ(crossed.size(), entries + 1);
        EXPECT_EQ(crossed.back(), WordLines{std::to_string(minutes) +
                                            (minutes == 1 ? " minute left" : " minutes left")});
        ++entries;
        // The second after: the timer goes on, the log gains nothing.
        ASSERT_TRUE(
            page.wait_for_script("!document.getElementById('time-left').textContent.startsWith('" +
                                 std::to_string(minutes) + " minute')"))
            << page.seconds_left() << " s left";
        EXPECT_EQ(page.seconds_left(), threshold - 1);
        EXPECT_EQ(page.log_entries().size(), entries);
    }
}

// The first screen after the page loads is the page's own text, there when the page has
// loaded (when screen readers read it); the log is empty until a later screen. A reload that
// goes on with a kept game reads a command at once, the command field taking the focus: the
// field is described by the first screen, its room, until the command goes in.
TEST(WebAccess, TheFirstScreenIsThePagesOwnTextAndTheLogTakesTheLaterOnes) {
    AccessiblePage page;
    page.game.start();  // returns once the page has loaded
    EXPECT_EQ(page.script("return document.readyState;"), "complete");
    EXPECT_TRUE(words_match(page.first_screen(), prologue_words()));
    EXPECT_TRUE(page.log_entries().empty());
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue, 15s))
        << show(page.game.last_text());

    page.game.key("space");
    ASSERT_TRUE(page.game.wait_for_screen(play::at_empty_prompt)) << show(page.game.last_text());
    ASSERT_TRUE(play::move(page.game, "n")) << show(page.game.last_text());
    const std::vector<WordLines> entries = page.wait_for_entries(2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(words_match(entries[1], room_words(2)));
    EXPECT_TRUE(words_match(page.first_screen(), prologue_words()));

    ASSERT_TRUE(page.wait_for_script(
        "(localStorage.getItem('deepvaults.kept-game') || '').includes('\\nroom 2\\n')"));
    page.game.ask("reload");  // returns once the page has loaded again
    ASSERT_TRUE(page.game.wait_for_screen(play::at_empty_prompt, 15s))
        << show(page.game.last_text());
    EXPECT_TRUE(words_match(page.first_screen(), room_words(2)));
    EXPECT_TRUE(page.log_entries().empty());
    EXPECT_EQ(page.script("return document.activeElement.id;"), "touch-keys");
    EXPECT_EQ(page.script("return document.getElementById('touch-keys')"
                          ".getAttribute('aria-describedby');"),
              "first-screen");
    ASSERT_TRUE(play::move(page.game, "n")) << show(page.game.last_text());
    ASSERT_EQ(page.wait_for_entries(1).size(), 1u);
    EXPECT_EQ(page.script("return String(document.getElementById('touch-keys')"
                          ".hasAttribute('aria-describedby'));"),
              "false");
}

// A game kept by a newer version of the page is said with the page as it loads: the line is
// there before the load, which waits for the first screen, so it is read with the rest.
TEST(WebAccess, ALaterVersionsKeptGameIsSaidWithThePage) {
    AccessiblePage page;
    page.game.start();
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue, 15s))
        << show(page.game.last_text());
    page.script(
        "localStorage.setItem('deepvaults.kept-game', "
        "'Deepvaults Of Morrowgrim saved game 3\\nroom 5\\n'); return '';");
    page.game.ask("reload");  // returns once the page has loaded again
    EXPECT_EQ(page.script("return String(document.getElementById('later-version').hidden);"),
              "false");
    const AxElement notice = page.ax_of("later-version");
    EXPECT_EQ(notice.role, "status");
    EXPECT_EQ(notice.text,
              "A newer version of this game saved a game in this browser: it is left as it is, "
              "and this game is not saved.");
    EXPECT_TRUE(words_match(page.first_screen(), prologue_words()));
    EXPECT_TRUE(page.log_entries().empty());
}

TEST(WebAccess, CompositionTypesEachLetterOnceAndTheFieldTakesBackspaceAndEnter) {
    AccessiblePage page;
    page.game.start();
    ASSERT_TRUE(page.game.wait_for_screen(play::shows_prologue, 15s))
        << show(page.game.last_text());
    // On a screen that waits for any key, a finger's tap on the picture is that key.
    page.game.ask("touch_tap");
    ASSERT_TRUE(page.game.wait_for_screen(play::at_empty_prompt)) << show(page.game.last_text());
    const std::size_t entries = page.wait_for_entries(1).size();
    ASSERT_EQ(entries, 1u);
    // At the prompt it only brings up the keyboard.
    page.game.ask("touch_tap");

    const auto shows_line = [&](const std::string& line) {
        return page.game.wait_for_screen(
            [&](const play::ScreenText& text) { return play::any_row_is(text, "> " + line); });
    };
    // A phone keyboard's word so far, then the word committed.
    for (const char* so_far : {"n", "no", "nor"}) page.game.ask(std::string("compose ") + so_far);
    page.game.ask("commit nor");
    ASSERT_TRUE(shows_line("NOR")) << show(page.game.last_text());
    EXPECT_EQ(page.command_field_value(), "NOR");

    // An on-screen Backspace that sends no key event, only the field's deletion.
    page.script("document.execCommand('delete'); return 'ok';");
    ASSERT_TRUE(shows_line("NO")) << show(page.game.last_text());
    EXPECT_EQ(page.command_field_value(), "NO");

    // A letter taken back while still composing.
    for (const char* so_far : {"r", "rt", "r", "rt", "rth"}) {
        page.game.ask(std::string("compose ") + so_far);
    }
    page.game.ask("commit rth");
    ASSERT_TRUE(shows_line("NORTH")) << show(page.game.last_text());
    EXPECT_EQ(page.command_field_value(), "NORTH");
    EXPECT_EQ(page.log_entries().size(), entries) << "a tap at the prompt typed a key";

    // Backspace and Enter as keys, in the field.
    page.game.type("x");
    ASSERT_TRUE(shows_line("NORTHX")) << show(page.game.last_text());
    page.game.key("BackSpace");
    ASSERT_TRUE(shows_line("NORTH")) << show(page.game.last_text());
    EXPECT_EQ(page.command_field_value(), "NORTH");
    page.game.key("Return");
    const std::vector<WordLines> after = page.wait_for_entries(entries + 1);
    ASSERT_EQ(after.size(), entries + 1);
    EXPECT_TRUE(words_match(after.back(), room_words(2)));
    EXPECT_EQ(page.command_field_value(), "");
    EXPECT_EQ(page.script("return document.activeElement.id;"), "touch-keys");
}

// A key that ends the Pause is not typed: the field shows what the game made of the keys, not
// what they would have made.
TEST(WebAccess, TheFieldComesBackToTheGamesLineWhenAKeyWasNotTyped) {
    AccessiblePage page;
    ASSERT_TRUE(play::begin(page.game)) << show(page.game.last_text());
    page.game.key("Pause");
    page.game.type("ns");
    ASSERT_TRUE(page.game.wait_for_screen([](const play::ScreenText& text) {
        return play::any_row_is(text, "> S");
    })) << show(page.game.last_text());
    ASSERT_TRUE(page.wait_for_script("document.getElementById('touch-keys').value === 'S'"));
    EXPECT_EQ(page.command_field_value(), "S");
}

}  // namespace

}  // namespace web_test
