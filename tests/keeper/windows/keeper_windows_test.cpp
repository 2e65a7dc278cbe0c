// The desktop game's keeper on Windows, run under Wine by the Linux build, beyond the suite every
// system shares (keeper_suite_test.cpp, built into this program too): a write that fails said in
// Windows' words, the lock that Windows lets go of when its holder is killed or a moment after
// it crashed, a folder in the game's or the lock's place, a folder whose name is not ASCII, the
// default folder under %LOCALAPPDATA%, and the console's events. Wine cannot send a console's
// Ctrl+C (GenerateConsoleCtrlEvent fails there): the handler is called as Windows would call it.
//
// The test is its own child: started with kChildOption, it keeps a game in a folder and is
// killed (TerminateProcess) by itself or by the test.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/game_ending.h"
#include "held_disk.h"
#include "keeper/file_keeper.h"
#include "keeper/state_files.h"
#include "keeper/windows_text.h"
#include "killed_writes.h"
#include "programs/console_watch.h"
#include "windows_system.h"

namespace {

using namespace std::chrono_literals;
using keeper::FileKeeper;
using keeper::windows_text::utf8;
using keeper::windows_text::wide;
using keeper_test::Child;
using keeper_test::kChildOption;
using keeper_test::Keeper;
using keeper_test::kKilled;
using keeper_test::names_in;
using keeper_test::names_starting;
using keeper_test::read;
using keeper_test::TemporaryFolder;
using keeper_test::write;
using keeper_test::WriteStep;
using screen::CloseReason;

using keeper_test::kGame;
using keeper_test::kLaterGame;
using keeper_test::kLatestGame;

// What a child does, by its first argument:
//   hold FOLDER          keeps kLaterGame in FOLDER, says "held" and waits to be killed
//   kill-at STEP FOLDER  keeps kLaterGame over kGame in FOLDER and kills itself before STEP
//   end                  ends at once
int run_child(int argc, wchar_t** argv) {
    const std::string what = argc > 2 ? utf8(argv[2]) : "";
    if (what == "end") return 0;
    if (what == "hold" && argc == 4) {
        FileKeeper keeper(utf8(argv[3]), "", [](const std::string&) {});
        if (!keeper.keeping()) return 2;
        keeper.keep(kLaterGame);
        if (!keeper.write_kept()) return 3;
        std::printf("held\n");
        std::fflush(stdout);
        ::Sleep(INFINITE);
    }
    if (what == "kill-at" && argc == 5) {
        const auto killed_before = static_cast<WriteStep>(std::stoi(utf8(argv[3])));
        FileKeeper keeper(
            utf8(argv[4]), "", [](const std::string&) {},
            [killed_before](WriteStep step) {
                if (step == killed_before) ::TerminateProcess(::GetCurrentProcess(), kKilled);
            });
        if (keeper.load() != kGame) return 2;
        keeper.keep(kLaterGame);
        keeper.write_kept();
        return 0;  // not killed: the test fails on the code
    }
    return 4;
}

class WindowsKeeperTest : public testing::Test {
  protected:
    TemporaryFolder state;
    const std::string folder = state.game_folder();
    const std::string game = state.game_file();
};

TEST_F(WindowsKeeperTest, AWriteThatFailsIsSaidOnceInWindowsWordsAndTriedAtTheNextTurn) {
    Keeper keeper(folder);
    ASSERT_TRUE(keeper.keeper.keeping());
    // In the game's place a folder with something in it, which no rename replaces.
    ASSERT_TRUE(::CreateDirectoryW(wide(game).c_str(), nullptr));
    write(game + "\\something", "");
    keeper.keeper.keep(kGame);
    EXPECT_FALSE(keeper.keeper.write_kept());
    keeper.keeper.keep(kLaterGame);
    EXPECT_FALSE(keeper.keeper.write_kept());
    ASSERT_EQ(keeper.said.size(), 1u) << "said at every turn";
    const std::string start = "could not keep the game in " + game + " (";
    EXPECT_TRUE(keeper.said[0].starts_with(start) && keeper.said[0].ends_with(")") &&
                keeper.said[0].size() > start.size() + 1 &&
                !keeper.said[0].substr(start.size()).starts_with("error "))
        << keeper.said[0];
    EXPECT_TRUE(names_starting(folder, "game.new-").empty()) << "a failed write left its file";
    // Room again: the next turn's state goes in whole.
    std::filesystem::remove_all(std::filesystem::path(wide(game)));
    keeper.keeper.keep(kLatestGame);
    EXPECT_TRUE(keeper.keeper.write_kept());
    EXPECT_EQ(state.kept_text(), kLatestGame);
    EXPECT_EQ(keeper.said.size(), 1u);
}

TEST_F(WindowsKeeperTest, TheLockOfAProgramKilledIsFreeAndItsGameGoesOn) {
    Child holder({"hold", folder});
    ASSERT_EQ(holder.line(), "held");
    // The record names the holder, readable while it holds the lock.
    EXPECT_EQ(read(folder + "\\lock"), std::to_string(holder.id()) + "\n");
    {
        Keeper second(folder);
        EXPECT_FALSE(second.keeper.keeping());
        EXPECT_EQ(second.said.size(), 1u);
    }
    holder.kill();
    Keeper next(folder);
    EXPECT_TRUE(next.keeper.keeping()) << "the killed holder's lock stayed";
    EXPECT_TRUE(next.said.empty());
    EXPECT_EQ(next.keeper.load(), kLaterGame);
    EXPECT_EQ(read(folder + "\\lock"), std::to_string(::GetCurrentProcessId()) + "\n");
}

TEST_F(WindowsKeeperTest, AStartRightAfterACrashWaitsForTheDeadHoldersLock) {
    // What Windows may leave a moment after a holder is killed: its process ended, its lock not
    // yet let go. Here the lock is the test's own, on a handle of its own, let go 300 ms on.
    Child ended({"end"});
    ASSERT_EQ(ended.wait(), 0u);
    ASSERT_TRUE(::CreateDirectoryW(wide(folder).c_str(), nullptr));
    const HANDLE lock = ::CreateFileW(wide(folder + "\\lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const std::string record = std::to_string(ended.id()) + "\n";
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(lock, record.data(), static_cast<DWORD>(record.size()), &written, nullptr));
    OVERLAPPED at{};
    at.OffsetHigh = 1;  // the keeper's byte
    ASSERT_TRUE(
        ::LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    std::thread letting_go([lock] {
        ::Sleep(300);
        ::CloseHandle(lock);
    });
    Keeper next(folder);
    letting_go.join();
    EXPECT_TRUE(next.keeper.keeping()) << (next.said.empty() ? "" : next.said[0]);
    EXPECT_TRUE(next.said.empty());
    EXPECT_EQ(read(folder + "\\lock"), std::to_string(::GetCurrentProcessId()) + "\n");
}

TEST_F(WindowsKeeperTest, AFolderWhereTheGameBelongsIsSetAsideAndOneWhereTheLockBelongsRefused) {
    ASSERT_TRUE(::CreateDirectoryW(wide(folder).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(wide(game).c_str(), nullptr));
    write(game + "\\something", "x");
    {
        Keeper keeper(folder);
        ASSERT_TRUE(keeper.keeper.keeping());
        EXPECT_EQ(keeper.keeper.load(), "");
        const auto aside = names_starting(folder, "game.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read(folder + "\\" + aside[0] + "\\something"), "x") << "not moved whole";
        EXPECT_EQ(keeper.said,
                  (std::vector<std::string>{game + " is a folder, not a kept game: " + "moved to " +
                                            folder + "\\" + aside[0] + "; a new game begins"}));
        keeper.keeper.keep(kGame);
        EXPECT_TRUE(keeper.keeper.write_kept());
        EXPECT_EQ(state.kept_text(), kGame);
    }
    const std::string lock = folder + "\\lock";
    ASSERT_TRUE(::DeleteFileW(wide(lock).c_str()));
    ASSERT_TRUE(::CreateDirectoryW(wide(lock).c_str(), nullptr));
    Keeper refused(folder);
    EXPECT_FALSE(refused.keeper.keeping());
    EXPECT_EQ(refused.said,
              (std::vector<std::string>{"cannot keep games in " + folder + ": " + lock +
                                        " is a folder, not a lock file: this game is not kept"}));
    EXPECT_EQ(state.kept_text(), kGame);
}

TEST_F(WindowsKeeperTest, AFolderWhoseNameIsNotAsciiIsMadeAndKeptInByItsOwnName) {
    // A user name in the path, as %LOCALAPPDATA% has it: C:\Users\Jörð Ωμέγα 日本\AppData\Local.
    const std::string user =
        "J\xC3\xB6r\xC3\xB0 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 "
        "\xE6\x97\xA5\xE6\x9C\xAC";
    const std::string named = state.path() + "\\" + user + "\\AppData\\Local\\Deepvaults";
    {
        Keeper keeper(named);
        ASSERT_TRUE(keeper.keeper.keeping()) << (keeper.said.empty() ? "" : keeper.said[0]);
        keeper.keeper.keep(kGame);
        EXPECT_TRUE(keeper.keeper.write_kept());
        EXPECT_TRUE(keeper.said.empty());
        Keeper second(named);
        EXPECT_EQ(second.said, (std::vector<std::string>{"another game keeps its state in " +
                                                         named + ": this game is not kept"}));
    }
    // One folder, by that name, not one by a name the ANSI code page made of it.
    EXPECT_EQ(names_in(state.path()), std::vector<std::string>{user});
    EXPECT_EQ(read(named + "\\game"), kGame);
    Keeper next(named);
    EXPECT_EQ(next.keeper.load(), kGame);
}

// Sets an environment variable for the test's length, as the keeper reads it (wide).
class Variable {
  public:
    Variable(const wchar_t* name, const std::optional<std::string>& value) : name_(name) {
        const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
        if (size > 0) {
            std::wstring before(size, L'\0');
            before.resize(::GetEnvironmentVariableW(name, before.data(), size));
            before_ = before;
        }
        ::SetEnvironmentVariableW(name, value ? wide(*value).c_str() : nullptr);
    }
    ~Variable() { ::SetEnvironmentVariableW(name_, before_ ? before_->c_str() : nullptr); }

  private:
    const wchar_t* name_;
    std::optional<std::wstring> before_;
};

TEST(WindowsStateFolder, LocalAppDataWhenAbsoluteElseWindowsOwnFolder) {
    std::string known;
    {
        Variable unset(L"LOCALAPPDATA", std::nullopt);
        known = keeper::state_files::default_folder();
    }
    // Windows' own local application data folder, found without the variable.
    ASSERT_TRUE(known.size() > 3 && known[1] == ':' && known[2] == '\\') << known;
    EXPECT_TRUE(known.ends_with("\\Deepvaults")) << known;
    struct Case {
        std::optional<std::string> local_app_data;
        std::string folder;
    };
    const Case cases[] = {
        {"C:\\Users\\ann\\AppData\\Local", "C:\\Users\\ann\\AppData\\Local\\Deepvaults"},
        {"C:\\Users\\ann\\AppData\\Local\\", "C:\\Users\\ann\\AppData\\Local\\Deepvaults"},
        {"C:\\Users\\J\xC3\xB6r\xC3\xB0\\AppData\\Local",
         "C:\\Users\\J\xC3\xB6r\xC3\xB0\\AppData\\Local\\Deepvaults"},
        {"\\\\server\\home\\ann", "\\\\server\\home\\ann\\Deepvaults"},
        {"", known},
        {"relative\\folder", known},
    };
    for (const Case& c : cases) {
        Variable set(L"LOCALAPPDATA", c.local_app_data);
        EXPECT_EQ(keeper::state_files::default_folder(), c.folder) << c.local_app_data.value_or("");
    }
}

TEST(ConsoleEvents, EachEventsReasonAndFate) {
    struct Case {
        DWORD event;
        CloseReason reason;
        deepvaults::KeptOrForgotten fate;
    };
    using deepvaults::KeptOrForgotten;
    const Case cases[] = {
        {CTRL_C_EVENT, CloseReason::interrupted, KeptOrForgotten::forgotten},
        {CTRL_BREAK_EVENT, CloseReason::interrupted, KeptOrForgotten::forgotten},
        {CTRL_CLOSE_EVENT, CloseReason::hung_up, KeptOrForgotten::kept},
        {CTRL_LOGOFF_EVENT, CloseReason::terminated, KeptOrForgotten::kept},
        {CTRL_SHUTDOWN_EVENT, CloseReason::terminated, KeptOrForgotten::kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(programs::close_reason_of_console_event(c.event), c.reason);
        EXPECT_EQ(deepvaults::fate_of(deepvaults::ending_of(c.reason)), c.fate);
    }
    EXPECT_EQ(programs::close_reason_of_console_event(7), CloseReason::none);
    EXPECT_EQ(programs::exit_status_after(deepvaults::GameEnding::interrupted),
              static_cast<int>(STATUS_CONTROL_C_EXIT));
    EXPECT_EQ(programs::exit_status_after(deepvaults::GameEnding::terminated), 0);
    EXPECT_EQ(programs::exit_status_after(deepvaults::GameEnding::window_closed), 0);
}

// Records each reason handed to it.
struct Told {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<CloseReason> reasons;
    void operator()(CloseReason reason) {
        std::lock_guard lock(mutex);
        reasons.push_back(reason);
        changed.notify_all();
    }
    bool wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return reasons.size() >= count; });
    }
};

TEST(ConsoleEvents, CtrlCIsToldOnceAndTheProgramGoesOn) {
    Told told;
    programs::ConsoleWatch watch;
    watch.start([&told](CloseReason reason) { told(reason); });
    EXPECT_TRUE(programs::ConsoleWatch::handle(CTRL_C_EVENT));
    EXPECT_TRUE(programs::ConsoleWatch::handle(CTRL_BREAK_EVENT));
    EXPECT_FALSE(programs::ConsoleWatch::handle(7)) << "an event that ends nothing";
    ASSERT_TRUE(told.wait_for(1));
    EXPECT_EQ(told.reasons, std::vector<CloseReason>{CloseReason::interrupted});
    EXPECT_EQ(watch.caught(), CloseReason::interrupted);
    watch.stop();
    EXPECT_FALSE(programs::ConsoleWatch::handle(CTRL_C_EVENT))
        << "after the game is settled, Windows' own handling ends the program";
}

TEST(ConsoleEvents, ALogoffWaitsForTheGameToBeKept) {
    Told told;
    programs::ConsoleWatch watch;
    watch.start([&told](CloseReason reason) { told(reason); });
    std::atomic<bool> returned = false;
    std::thread windows([&] {
        EXPECT_TRUE(programs::ConsoleWatch::handle(CTRL_LOGOFF_EVENT));
        returned = true;
    });
    ASSERT_TRUE(told.wait_for(1));
    EXPECT_EQ(told.reasons, std::vector<CloseReason>{CloseReason::terminated});
    // Time for the handler to return, as one that did not wait would.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned) << "Windows could end the program before the game is kept";
    watch.stop();
    windows.join();
    EXPECT_TRUE(returned);
}

// What the action reaches (the window) goes once stop returns: never while an action is under
// way.
TEST(ConsoleEvents, StopWaitsForAnActionUnderWay) {
    std::mutex mutex;
    std::condition_variable changed;
    bool acting = false;
    bool let_go = false;
    programs::ConsoleWatch watch;
    watch.start([&](CloseReason) {
        std::unique_lock lock(mutex);
        acting = true;
        changed.notify_all();
        changed.wait(lock, [&] { return let_go; });
        acting = false;
    });
    std::thread windows([] { programs::ConsoleWatch::handle(CTRL_C_EVENT); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return acting; }));
    }
    std::atomic<bool> stopped = false;
    std::thread stopping([&] {
        watch.stop();
        stopped = true;
    });
    // Time for stop to return, as one that did not wait would.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stopped) << "stop returned while the action was under way";
    {
        std::lock_guard lock(mutex);
        let_go = true;
        changed.notify_all();
    }
    stopping.join();
    windows.join();
    EXPECT_TRUE(stopped);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(acting);
}

TEST(ConsoleEvents, AnEventBeforeTheGameStartsIsToldAtTheStart) {
    Told told;
    programs::ConsoleWatch watch;
    std::thread windows([] { programs::ConsoleWatch::handle(CTRL_CLOSE_EVENT); });
    // Noted, though no one is told yet.
    for (int tries = 0; tries < 2000 && watch.caught() == CloseReason::none; ++tries)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(watch.caught(), CloseReason::hung_up);
    watch.start([&told](CloseReason reason) { told(reason); });
    ASSERT_TRUE(told.wait_for(1));
    EXPECT_EQ(told.reasons, std::vector<CloseReason>{CloseReason::hung_up});
    watch.stop();
    windows.join();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == kChildOption) return run_child(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
