// The page on a phone: the picture fits the visible area at any size and density, a reload or a
// browser started again goes on with the game the site kept, a second tab plays no second game,
// the page installs, loads offline and plays under a strict content security policy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen_checks.h"
#include "web_play_driver.h"
#include "world/room_catalogue.h"

namespace web_test {

namespace {

using namespace std::chrono_literals;
using play::show;

// Where the page put the picture, in CSS pixels, from the bridge's "fit".
struct Fit {
    double left, top, width, height;
    double view_left, view_top, view_width, view_height;
    double scroll_width, client_width;
    double backing_width, backing_height, device_ratio;
};

Fit fit_of(WebPlayDriver& game) {
    std::istringstream numbers(game.ask("fit"));
    Fit f{};
    numbers >> f.left >> f.top >> f.width >> f.height >> f.view_left >> f.view_top >>
        f.view_width >> f.view_height >> f.scroll_width >> f.client_width >> f.backing_width >>
        f.backing_height >> f.device_ratio;
    return f;
}

// The picture lies in the visual viewport, 4:3, using at least 90% of the largest 4:3 area
// that fits (`fills`: below 1x, where no whole factor is kept); one canvas pixel per device
// pixel; nothing to scroll sideways.
void expect_fits(WebPlayDriver& game, const std::string& what, bool fills = true) {
    const Fit f = fit_of(game);
    SCOPED_TRACE(what + ": picture " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                 " at " + std::to_string(f.left) + "," + std::to_string(f.top) + ", view " +
                 std::to_string(f.view_width) + "x" + std::to_string(f.view_height));
    constexpr double kSlack = 0.5;  // rounding to device pixels
    EXPECT_GE(f.left, f.view_left - kSlack);
    EXPECT_GE(f.top, f.view_top - kSlack);
    EXPECT_LE(f.left + f.width, f.view_left + f.view_width + kSlack);
    EXPECT_LE(f.top + f.height, f.view_top + f.view_height + kSlack);
    EXPECT_NEAR(f.width / f.height, 4.0 / 3.0, 0.01);
    const double largest_width = std::min(f.view_width, f.view_height * 4 / 3);
    if (fills) {
        EXPECT_GE(f.width * f.height, 0.9 * largest_width * largest_width * 3 / 4);
    }
    EXPECT_LE(f.scroll_width, f.client_width) << "the page scrolls sideways";
    EXPECT_NEAR(f.backing_width, f.width * f.device_ratio, 1.0);
    EXPECT_NEAR(f.backing_height, f.height * f.device_ratio, 1.0);
}

TEST(PhonePage, PictureFitsTheVisibleAreaAtPhoneSizes) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.ask("device 1024 768 1 0");
    expect_fits(game, "desktop 1024x768", false);
    EXPECT_NEAR(fit_of(game).width, 640, 0.5) << "whole factors at 1x and above";
    game.ask("device 1400 1000 1 0");
    EXPECT_NEAR(fit_of(game).width, 1280, 0.5);
    struct Size {
        int width, height;
    };
    // From desktop size to phone sizes, without a reload.
    for (const Size size : {Size{390, 844}, Size{844, 390}, Size{390, 450}, Size{360, 640}}) {
        game.ask("device " + std::to_string(size.width) + " " + std::to_string(size.height) +
                 " 3 1");
        const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
        expect_fits(game, what);
        EXPECT_EQ(game.ask("rows_intact"), "1") << what << ": a pixel row of the picture is lost";
    }
    EXPECT_TRUE(play::shows_prologue(game.screen_text())) << "the game went on meanwhile";
    // At the prompt only the rows that change are painted again: the countdown's, each second.
    game.key("space");
    ASSERT_TRUE(game.wait_for_screen(play::at_empty_prompt)) << show(game.last_text());
    const std::string countdown = play::countdown(game.last_text());
    ASSERT_TRUE(game.wait_for_screen([&](const play::ScreenText& text) {
        return play::at_empty_prompt(text) && play::countdown(text) != countdown;
    })) << show(game.last_text());
    EXPECT_EQ(game.ask("rows_intact"), "1") << "after the countdown changed";
}

TEST(PhonePage, AnUprightPhoneKeepsThePictureAtTheTopWhenTheKeyboardComesUp) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.ask("device 390 844 3 1");
    const Fit before = fit_of(game);
    EXPECT_NEAR(before.top, before.view_top, 0.5);
    // The on-screen keyboard shrinks the visual viewport: the picture stays whole and on top.
    game.ask("device 390 450 3 1");
    const Fit keyboard_up = fit_of(game);
    EXPECT_NEAR(keyboard_up.top, keyboard_up.view_top, 0.5);
    EXPECT_LE(keyboard_up.top + keyboard_up.height, keyboard_up.view_top + keyboard_up.view_height);
}

// Mid-game the same room comes back with the countdown the clock gives; past the deadline the
// game is over; once a game has ended a reload begins anew.
TEST(PhonePage, AReloadGoesOnWithTheGameTheSiteKept) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    game.ask("record");
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    const deepvaults::RoomId room = *deepvaults::neighbour_of(1, deepvaults::Direction::North);
    ASSERT_TRUE(game.wait_for_screen([&](const auto& text) {
        return play::at_prompt_in(text, room);
    })) << show(game.last_text());
    EXPECT_TRUE(game.ask("kept").find("|room " + std::to_string(room) + "|") != std::string::npos);

    game.ask("advance 1");
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen([&](const auto& text) {
        return play::at_prompt_in(text, room);
    })) << show(game.last_text());
    // Begun at 10:00 (the faked clock), an hour and less than a minute ago: a whole hour
    // left when the reload came within half a second of the first key, the countdown
    // rounding to the nearest second.
    const std::optional<int> left = play::countdown_seconds(game.last_text());
    ASSERT_TRUE(left.has_value()) << show(game.last_text());
    EXPECT_GE(*left, 59 * 60) << play::countdown(game.last_text());
    EXPECT_LE(*left, 60 * 60) << play::countdown(game.last_text());

    game.ask("reload_after 1");  // the deadline passes while the tab is away
    ASSERT_TRUE(game.wait_for_screen(play::shows_game_over))
        << game.ask("console") << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen(play::shows_end_prompt)) << show(game.last_text());
    game.key("space");  // the end prompt answered: the game has ended
    ASSERT_EQ(game.wait_end(10s), 0);
    EXPECT_EQ(game.ask("kept"), "kept ");
    game.ask("reload");
    EXPECT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
}

bool keeps_room(WebPlayDriver& game, deepvaults::RoomId room) {
    return game.ask("kept").find("|room " + std::to_string(room) + "|") != std::string::npos;
}

// Waits until the bridge gives this answer to this command.
bool wait_for_answer(WebPlayDriver& game, const std::string& command, const std::string& answer) {
    for (int wait = 0; wait < 200; ++wait) {
        if (game.ask(command) == answer) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Waits until the site keeps the game in `room`.
bool wait_until_kept_in(WebPlayDriver& game, deepvaults::RoomId room) {
    for (int wait = 0; wait < 100 && !keeps_room(game, room); ++wait) {
        std::this_thread::sleep_for(50ms);
    }
    return keeps_room(game, room);
}

// The browser closed and started again (or the installed app opened again) goes on with the
// game where it was.
TEST(PhonePage, ABrowserStartedAgainComesBackToTheGame) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    const deepvaults::RoomId room = *deepvaults::neighbour_of(1, deepvaults::Direction::North);
    ASSERT_TRUE(game.wait_for_screen([&](const auto& text) {
        return play::at_prompt_in(text, room);
    })) << show(game.last_text());
    ASSERT_TRUE(wait_until_kept_in(game, room)) << game.ask("kept");

    game.ask("restart");
    ASSERT_TRUE(game.wait_for_screen([&](const auto& text) {
        return play::at_prompt_in(text, room);
    })) << show(game.last_text());
    EXPECT_TRUE(play::countdown(game.last_text()).starts_with(" [   119:"))
        << play::countdown(game.last_text());
}

// A second tab of the site plays no game of its own while the first one has it: it says where
// the game is, and takes it over, as it stands, only when asked to; the first one then keeps
// nothing more.
TEST(PhonePage, TwoTabsNeverPlayTwoGames) {
    using deepvaults::Direction;
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    const deepvaults::RoomId second = *deepvaults::neighbour_of(1, Direction::North);
    ASSERT_TRUE(wait_until_kept_in(game, second)) << game.ask("kept");

    game.ask("tab_open");  // tab 1
    ASSERT_TRUE(wait_for_answer(game, "shown elsewhere", "1"))
        << "the second tab does not say where the game is";
    EXPECT_EQ(game.ask("eval document.getElementById('screen-log').childElementCount"), "value 0")
        << "the second tab runs a game";
    EXPECT_FALSE(play::shows_prologue(game.screen_text()));

    // The first tab plays on, and what it keeps stands.
    game.ask("tab 0");
    ASSERT_TRUE(play::move(game, "s")) << show(game.last_text());
    ASSERT_TRUE(wait_until_kept_in(game, 1)) << game.ask("kept");

    // The second tab takes the game over, where the first one left it.
    game.ask("tab 1");
    game.ask("click play-here");
    ASSERT_TRUE(game.wait_for_screen([](const auto& text) { return play::at_prompt_in(text, 1); }))
        << show(game.last_text());
    EXPECT_EQ(game.ask("shown elsewhere"), "0");
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    ASSERT_TRUE(wait_until_kept_in(game, second)) << game.ask("kept");

    // The first tab stepped aside: it says where the game is and keeps nothing.
    game.ask("tab 0");
    ASSERT_TRUE(wait_for_answer(game, "shown elsewhere", "1"))
        << "the first tab does not step aside";
    EXPECT_EQ(game.ask("eval document.getElementById('screen-log').childElementCount"), "value 0");
    game.ask("tab 1");
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    const deepvaults::RoomId third = *deepvaults::neighbour_of(second, Direction::North);
    ASSERT_TRUE(wait_until_kept_in(game, third)) << game.ask("kept");
    game.ask("tab 0");
    game.ask("reload");  // a page that steps aside and goes writes nothing either
    EXPECT_TRUE(keeps_room(game, third)) << game.ask("kept");
}

TEST(PhonePage, AfterAFarewellOrAVictoryAReloadShowsThePrologue) {
    WebPlayDriver game(built_site_dir());
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_TRUE(play::command(game, "q")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen(play::shows_end_prompt)) << show(game.last_text());
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());

    game.key("space");
    // Keys typed before the first prompt has emptied the key queues would be thrown away.
    ASSERT_TRUE(game.wait_for_screen([](const auto& text) { return play::at_prompt_in(text, 1); }))
        << show(game.last_text());
    for (const char* step : play::kWalkToAltar) {
        ASSERT_TRUE(play::move(game, step)) << step << show(game.last_text());
    }
    ASSERT_TRUE(play::command(game, "use orb")) << show(game.last_text());
    ASSERT_TRUE(game.wait_for_screen(play::shows_victory)) << show(game.last_text());
    game.ask("reload");
    EXPECT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
}

TEST(PhonePage, ADamagedOrForeignKeptGameGivesAFreshGame) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.ask("record");
    for (const std::string kept :
         {"rubbish", "Deepvaults Of Morrowgrim saved game 2|stage location|room 3|",
          "Deepvaults Of Morrowgrim saved game 1|stage location|room 71|lantern 1|orb 1|"
          "allowance 120 0 7200|deadline 43200|begin-day 20000|"}) {
        game.ask("keep_for_reload " + kept);
        game.ask("reload");
        EXPECT_TRUE(game.wait_for_screen(play::shows_prologue)) << kept << show(game.last_text());
        const std::string console = game.ask("console");
        EXPECT_NE(console.find("is damaged: set aside as deepvaults.kept-game-damaged-"),
                  std::string::npos)
            << console;
        EXPECT_EQ(game.ask("kept"), "kept ") << "set aside";
    }
    game.key("space");
    EXPECT_TRUE(game.wait_for_screen([](const auto& text) { return play::at_prompt_in(text, 1); }))
        << show(game.last_text());
}

TEST(PhonePage, AfterOneVisitThePagePlaysOffline) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    ASSERT_EQ(game.ask("worker_ready"), "ok");
    game.ask("network offline");
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.key("space");
    EXPECT_TRUE(game.wait_for_screen([](const auto& text) { return play::at_prompt_in(text, 1); }))
        << show(game.last_text());
    game.ask("network online");
}

// A copy of the built site with one file changed and a cache of its own, as a new build is.
std::filesystem::path second_build(const std::filesystem::path& site) {
    const auto copy = std::filesystem::temp_directory_path() /
                      ("deepvaults-second-build-" + std::to_string(getpid()));
    std::filesystem::remove_all(copy);
    std::filesystem::copy(site, copy, std::filesystem::copy_options::recursive);
    std::ofstream(copy / "page.js", std::ios::app) << "window.deepvaultsSecondBuild = true;\n";
    std::ifstream in(copy / "service_worker.js");
    std::string worker((std::istreambuf_iterator<char>(in)), {});
    const auto name = worker.find("\"deepvaults-");
    if (name != std::string::npos) worker.insert(name + 12, "second-");
    std::ofstream(copy / "service_worker.js", std::ios::trunc) << worker;
    return copy;
}

TEST(PhonePage, ANewBuildReplacesTheCachedFiles) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    ASSERT_EQ(game.ask("worker_ready"), "ok");
    const std::string first_caches = game.ask("caches");
    ASSERT_EQ(first_caches.find('|'), std::string::npos) << first_caches;

    const auto copy = second_build(built_site_dir());
    game.ask("serve " + copy.string());
    // The first load after an update still runs the build it began with, while the worker of
    // the new build installs and replaces the cache; the next load runs the new build, whole.
    game.ask("reload");
    std::string caches;
    for (int wait = 0; wait < 100; ++wait) {
        caches = game.ask("caches");
        const bool replaced = caches.find("deepvaults-second-") != std::string::npos &&
                              caches.find('|') == std::string::npos;
        if (replaced) break;
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_NE(caches.find("deepvaults-second-"), std::string::npos) << caches;
    EXPECT_EQ(caches.find('|'), std::string::npos) << "the old cache is gone: " << caches;
    game.ask("reload");
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    EXPECT_EQ(game.ask("eval window.deepvaultsSecondBuild === true"), "value True");
    std::filesystem::remove_all(copy);
}

TEST(PhonePage, InstallsAndPlaysUnderTheStrictPolicy) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.ask("record");
    game.ask("reload");  // recorded from the start of the page
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "n")) << show(game.last_text());
    ASSERT_TRUE(play::move(game, "s")) << show(game.last_text());
    ASSERT_EQ(game.ask("worker_ready"), "ok");
    EXPECT_EQ(game.ask("installability"), "installability errors: ");
    EXPECT_EQ(game.ask("violations"), "0");
}

// The time left as the page says it to screen readers, told by the game as it runs; `hidden`:
// read through the tab in front of it.
std::string time_left_words(WebPlayDriver& game, bool hidden) {
    return game.ask(std::string(hidden ? "hidden_eval " : "eval ") +
                    "document.getElementById('time-left').textContent");
}

// Waits until the hidden page's time left reads other than `before`.
bool wait_for_hidden_time_left_other_than(WebPlayDriver& game, const std::string& before) {
    for (int wait = 0; wait < 200; ++wait) {
        if (time_left_words(game, true) != before) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(PhonePage, AHiddenPageDrawsNothingAndShowsTheLatestFrameAgain) {
    WebPlayDriver game(built_site_dir());
    game.start();
    ASSERT_TRUE(game.wait_for_screen(play::shows_prologue)) << show(game.last_text());
    game.ask("record");
    game.ask("reload");
    ASSERT_TRUE(play::begin(game)) << show(game.last_text());
    const std::string countdown = play::countdown(game.last_text());
    const std::string time_left_shown = time_left_words(game, false);
    game.ask("hide");
    // The time of day moves on while the page is hidden: the game goes on and tells the page
    // the time left, with a frame to draw for the countdown, which the hidden page keeps.
    game.ask("hidden_eval deepvaultsAdvanceHours(3 / 3600)");
    ASSERT_TRUE(wait_for_hidden_time_left_other_than(game, time_left_shown))
        << "the game did not go on while the page was hidden: " << time_left_shown;
    game.ask("show");
    ASSERT_TRUE(game.wait_for_screen([&](const auto& text) {
        return play::at_empty_prompt(text) && play::countdown(text) != countdown;
    })) << show(game.last_text());
    std::istringstream frames(game.ask("frames"));
    int drawn = 0;
    int drawn_hidden = -1;
    int times_hidden = 0;
    frames >> drawn >> drawn_hidden >> times_hidden;
    ASSERT_EQ(times_hidden, 1) << "the page was never hidden";
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn_hidden, 0);
}

}  // namespace

}  // namespace web_test
