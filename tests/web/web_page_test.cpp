// What only the web page has: "Play again", its title and icon, keys that stay with the page
// rather than scrolling or navigating it, and a word on the page when the game cannot run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/emblem.h"
#include "screen_checks.h"
#include "web_play_driver.h"

namespace web_test {

namespace {

using namespace std::chrono_literals;
using play::show;

// Plays a short game to its end: begin, quit, one key at the end prompt.
void play_to_the_end(WebPlayDriver& game) {
    // The ASSERT macros leave the function they stand in, which is why this helper returns void.
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_TRUE(play::command(game, "q")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen(play::shows_end_prompt)) << show(game.last_text());
    game.key("space");
    // An empty answer fails here just as a wrong code does, since an optional without a value
    // never equals 0.
    ASSERT_EQ(game.wait_end(10s), 0);
}

// The new game starts from its prologue with a fresh countdown.
void expect_a_new_game(WebPlayDriver& game) {
    // The last screen of the old game is still on the page at first, so the prologue has to be
    // waited for rather than read once.
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    // A timeout of 0ms asks about this very moment. The check is on whether an answer came at all:
    // an exit code of 0 would still count as true in the optional.
    EXPECT_FALSE(game.wait_end(0ms)) << "the button stays after the new game began";
    game.key("space");
    // Both conditions must hold on one and the same screen: the room is shown and the prompt is
    // ready for input.
    ASSERT_TRUE(game.wait_for_screen([](const play::ScreenText& text) {
        return play::at_empty_prompt(text) && play::shows_room(text, "Narrow Entrance Hall");
    })) << show(game.last_text());
    const std::string left = play::countdown(game.last_text());
    // One second may tick away before the screen is read, so 119:59 passes as well as the full
    // 120: 0. Anything lower would mean the countdown was carried over from the game before.
    EXPECT_TRUE(left == " [   120: 0  ]" || left == " [   119:59  ]") << left;
}

TEST(WebPage, PlayAgainButtonStartsANewGameFromThePrologue) {
    WebPlayDriver game(built_site_dir());
    play_to_the_end(game);
    EXPECT_TRUE(play::shows_end_prompt(game.screen_text()))
        << "the page keeps the last screen" << show(game.screen_text());
    game.press_play_again();
    expect_a_new_game(game);
}

TEST(WebPage, AKeyPlaysAgainToo) {
    WebPlayDriver game(built_site_dir());
    play_to_the_end(game);
    game.key("a");
    expect_a_new_game(game);
}

TEST(WebPage, TitleIsTheCaptionAndTheIconIsTheEmblem) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    EXPECT_EQ(game.title(), "Deepvaults Of Morrowgrim - v1.0");

    const WebPlayDriver::Icon icon = game.favicon();
    const screen::IconImage emblem = deepvaults::make_emblem_icon();
    // Both sizes are asserted before the loop, because it indexes the page's bytes by the emblem's
    // pixels: 256 pixels need 1024 bytes.
    ASSERT_EQ(icon.size, emblem.size);
    ASSERT_EQ(icon.rgba.size(), emblem.argb.size() * 4);
    int differing = 0;
    for (std::size_t i = 0; i < emblem.argb.size(); ++i) {
        // The emblem packs a pixel in one number with alpha on top, while the page gives separate
        // bytes in the order red, green, blue, alpha. So 0xFF102030 must come back as 10 20 30 FF.
        const std::uint32_t argb = emblem.argb[i];
        const unsigned alpha = argb >> 24;
        const unsigned char* rgba = &icon.rgba[i * 4];
        // Colours of see-through pixels come back rounded by the canvas; alpha exactly.
        const bool same = rgba[3] == alpha && (alpha < 255 || (rgba[0] == ((argb >> 16) & 0xFF) &&
                                                               rgba[1] == ((argb >> 8) & 0xFF) &&
                                                               rgba[2] == (argb & 0xFF)));
        if (!same) ++differing;
    }
    // Pixels are counted and checked once, so a wrong icon gives one failure with a total instead
    // of one for every pixel.
    EXPECT_EQ(differing, 0);
}

TEST(WebPage, KeysTheGameUsesStayWithThePage) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    // These are X key names: Prior is Page Up and Next is Page Down.
    for (const char* key : {"space", "Return", "BackSpace", "Tab", "Up", "Down", "Left", "Right",
                            "Prior", "Next", "Home", "End", "F1", "F5", "F10", "Escape", "a"}) {
        EXPECT_TRUE(game.key_kept_from_browser(key)) << key;
    }
    // Full screen stays the browser's.
    EXPECT_FALSE(game.key_kept_from_browser("F11"));
}

TEST(WebPage, PauseHoldsTheGameUntilTheNextKey) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    game.key("Pause");
    game.type("ns");  // n ends the pause and is not typed
    // The letters go in as small ones and show as capitals. The row has to be S alone, which shows
    // that the n was used up.
    EXPECT_TRUE(game.wait_for_screen([](const play::ScreenText& text) {
        return play::any_row_is(text, "> S");
    })) << show(game.last_text());
}

// Keys typed while the page loads reach the game as it opens, through the same filter as any:
// a Pause among them holds the game at its prologue until the next key.
TEST(WebPage, APauseTypedBeforeTheGameStartsHoldsItsPrologue) {
    WebPlayDriver game(built_site_dir());
    game.start_with_early_keys({"Pause"});
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.key("a");  // ends the pause only
    // A key that comes before the game has taken the first is thrown away with it: a player's
    // second press comes a moment later.
    std::this_thread::sleep_for(300ms);
    game.key("x");  // begins the game; had "a" begun it, this would be typed at the prompt
    ASSERT_TRUE(game.wait_for_screen([](const play::ScreenText& text) {
        return play::at_empty_prompt(text) && play::shows_room(text, "Narrow Entrance Hall");
    })) << show(game.last_text());
    game.type("n");
    EXPECT_TRUE(game.wait_for_screen([](const play::ScreenText& text) {
        return play::any_row_is(text, "> N");
    })) << show(game.last_text());
}

TEST(WebPage, OnATouchScreenATapBringsUpTheKeyboard) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    game.tap_and_type("n");
    EXPECT_TRUE(game.wait_for_screen([](const play::ScreenText& text) {
        return play::any_row_is(text, "> N");
    })) << show(game.last_text());
}

// A copy of the built site whose game does not load: its WebAssembly is damaged.
std::filesystem::path site_with_broken_game(const std::filesystem::path& site) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // copy.
    const auto copy = std::filesystem::temp_directory_path() /
                      ("deepvaults-broken-game-" + std::to_string(getpid()));
    // A leftover folder of the same name has to go first, as the copy below does not overwrite
    // existing files and would throw. Removing a folder that is not there is no error.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(site, copy, std::filesystem::copy_options::recursive);
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before anyone can serve the copy.
    std::ofstream(copy / "deepvaults.wasm", std::ios::trunc | std::ios::binary) << "not a game";
    return copy;
}

TEST(WebPage, AGameThatCannotLoadSaysSoOnThePage) {
    WebPlayDriver game(built_site_dir());
    const auto copy = site_with_broken_game(built_site_dir());
    // This comes before the start, so that the page is loaded from the damaged copy and not from
    // the site given to the constructor.
    game.ask("serve " + copy.string());
    game.start();
    std::string shown;
    // Looks up to 300 times with 50ms between, so about 15 seconds plus the time the questions
    // take, and stops at the first look that finds the message.
    for (int wait = 0; wait < 300 && shown != "value True"; ++wait) {
        shown = game.ask("eval !document.getElementById('failure').hidden");
        if (shown != "value True") std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(shown, "value True") << "no word on the page";
    EXPECT_EQ(game.ask("eval document.getElementById('failure').textContent"),
              "value The game stopped with an error. Reload the page to start it again.");
    // Clearing the hidden attribute is not enough if a style still keeps the element away, so the
    // computed style is checked too.
    EXPECT_EQ(game.ask("eval getComputedStyle(document.getElementById('failure')).display"),
              "value block");
    EXPECT_FALSE(play::shows_prologue(game.screen_text()));
    std::filesystem::remove_all(copy);
}

constexpr char kKeptKey[] = "deepvaults.kept-game";
// Where pages before the check line kept the game.
constexpr char kOldKey[] = "deepvaults.saved-game";
constexpr char kDamagedPrefix[] = "deepvaults.kept-game-damaged-";

// A JavaScript string literal of `text`.
std::string js_string(const std::string& text) {
    std::string literal = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') literal += '\\';
        literal += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return literal + "'";
}

// The text the site keeps under `key`, or "null".
std::string stored(WebPlayDriver& game, const std::string& key) {
    return game.ask("eval JSON.stringify(localStorage.getItem(" + js_string(key) + "))");
}

// The page, reloaded with `setup` (JavaScript) run on the storage first: at the prologue, where
// the game has read what is kept and keeps nothing yet.
void reload_with(WebPlayDriver& game, const std::string& setup) {
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    ASSERT_EQ(game.ask("eval (() => { " + setup + "; return 'set'; })()"), "value set");
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
}

// A game kept by a newer version of the page (the site rolled back, or this page came from the
// cache) is the newer page's to go on with: it stays, the page says so, and plays without
// keeping until it is loaded again.
TEST(WebPage, ALaterVersionsKeptGameStaysAsItIsAndThisGameIsNotKept) {
    WebPlayDriver game(built_site_dir());
    const std::string later = "Deepvaults Of Morrowgrim saved game 3\nwhat a newer page keeps\n";
    const std::string kept_as_it_was =
        R"(value "Deepvaults Of Morrowgrim saved game 3\nwhat a newer page keeps\n")";
    reload_with(game,
                "localStorage.setItem('" + std::string(kKeptKey) + "', " + js_string(later) + ")");
    const std::string notice = "document.getElementById('later-version')";
    EXPECT_EQ(game.ask("eval getComputedStyle(" + notice + ").display"), "value block");
    EXPECT_EQ(game.ask("eval " + notice + ".textContent"),
              "value A newer version of this game saved a game in this browser: it is left as it "
              "is, and this game is not saved.");
    EXPECT_EQ(game.ask("eval " + notice + ".getAttribute('role')"), "value status");
    ASSERT_TRUE(play::begin_started(game)) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());  // a turn told its state
    EXPECT_EQ(stored(game, kKeptKey), kept_as_it_was);
    game.ask("reload");  // nor does the page write it as it goes
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    EXPECT_EQ(stored(game, kKeptKey), kept_as_it_was);
    EXPECT_EQ(game.ask("eval Object.keys(localStorage).join('|')"),
              std::string("value ") + kKeptKey);
}

// A damaged kept game is set aside under a key of its own, the newest three of them kept, and a
// new game begins and is kept.
TEST(WebPage, ADamagedKeptGameIsSetAsideUnderAKeyOfItsOwn) {
    WebPlayDriver game(built_site_dir());
    std::string setup = "localStorage.setItem('" + std::string(kKeptKey) + "', 'rubbish')";
    for (const char* day : {"01", "02", "03"}) {
        setup += ";localStorage.setItem('" + std::string(kDamagedPrefix) + "2000-01-" + day +
                 "T00:00:00.000Z', 'old " + day + "')";
    }
    reload_with(game, setup);
    EXPECT_EQ(stored(game, kKeptKey), "value null");
    const std::string aside = "Object.keys(localStorage).filter((k) => k.startsWith('" +
                              std::string(kDamagedPrefix) + "')).sort()";
    EXPECT_EQ(game.ask("eval " + aside + ".map((k) => localStorage.getItem(k)).join('|')"),
              "value old 02|old 03|rubbish");
    EXPECT_EQ(game.ask("eval getComputedStyle(document.getElementById('later-version')).display"),
              "value none");
    ASSERT_TRUE(play::begin_started(game)) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    std::string kept;
    for (int wait = 0; wait < 100 && kept.find("\\nroom 2\\n") == std::string::npos; ++wait) {
        kept = stored(game, kKeptKey);
        if (kept.find("\\nroom 2\\n") == std::string::npos) std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(kept.find("saved game 2\\nstage location\\nroom 2\\n"), std::string::npos) << kept;
}

// Waits until what the site keeps under `key` holds `part`; what it holds then.
std::string wait_until_stored(WebPlayDriver& game, const std::string& key,
                              const std::string& part) {
    std::string kept;
    for (int wait = 0; wait < 100; ++wait) {
        kept = stored(game, key);
        if (kept.find(part) != std::string::npos) break;
        std::this_thread::sleep_for(50ms);
    }
    return kept;
}

// Pages before the check line kept the game under another key, and deleted there what they could
// not read. A game kept there goes on and moves to the page's own key; and a page of that time
// (the site rolled back) that keeps a game there meanwhile touches nothing of this page's.
TEST(WebPage, AGameKeptByAnOlderPageGoesOnAndAnOlderPageNeverMeetsANewerGame) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    ASSERT_NE(wait_until_stored(game, kKeptKey, R"(\nroom 2\n)").find(R"(\nroom 2\n)"),
              std::string::npos);
    // As the page goes (after it wrote its own), its game becomes one an older page kept: of the
    // version without the check line, under the older key.
    const std::string older_page_kept =
        "const n = '" + std::string(kKeptKey) + "', o = '" + kOldKey +
        "'; const t = localStorage.getItem(n); if (t === null) return;"
        "localStorage.removeItem(n);"
        "localStorage.setItem(o, t.replace('saved game 2', 'saved game 1')"
        ".replace(/check [0-9a-f]{8}\\n$/, ''));";
    ASSERT_EQ(game.ask("eval (() => { const keep = () => { " + older_page_kept +
                       " }; addEventListener('pagehide', keep);"
                       "document.addEventListener('visibilitychange', keep); return 'set'; })()"),
              "value set");
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen(play::at_empty_prompt)) << show(game.last_text());
    EXPECT_FALSE(play::shows_room(game.last_text(), "Narrow Entrance Hall"));
    EXPECT_NE(wait_until_stored(game, kKeptKey, R"(saved game 2\nstage location\nroom 2\n)")
                  .find(R"(saved game 2\nstage location\nroom 2\n)"),
              std::string::npos);
    EXPECT_EQ(stored(game, kOldKey), "value null") << "moved";

    // The site rolled back: an older page keeps its own game under the older key.
    const std::string older_game =
        "Deepvaults Of Morrowgrim saved game 1\nstage location\nroom 1\n";
    ASSERT_EQ(game.ask("eval (localStorage.setItem('" + std::string(kOldKey) + "', " +
                       js_string(older_game) + "), 'set')"),
              "value set");
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen(play::at_empty_prompt)) << show(game.last_text());
    EXPECT_FALSE(play::shows_room(game.last_text(), "Narrow Entrance Hall"));
    EXPECT_EQ(stored(game, kOldKey),
              R"(value "Deepvaults Of Morrowgrim saved game 1\nstage location\nroom 1\n")");
}

}  // namespace

}  // namespace web_test
