// What a start makes of something other than a file where the game or the lock belongs (a
// FIFO, a folder, a device, a symbolic link to another folder's file, a file it may not read):
// each start ends at once (waited for a bounded time, in a child of the test), says one true
// line, sets the game's aside (never deleted) and refuses the lock's. And the folder itself: a
// symbolic link a user made is followed, a folder others may change is refused.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "keeper_processes.h"

namespace {

using keeper_test::kGame;
using keeper_test::kLaterGame;
using keeper_test::Start;
using keeper_test::start_in_child;
using test_support::StateFolder;

// What is at a path, a symbolic link itself rather than what it leads to.
enum class Kind { none, file, link, folder, fifo, device, other };

Kind kind_at(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return Kind::none;
    if (S_ISREG(status.st_mode)) return Kind::file;
    if (S_ISLNK(status.st_mode)) return Kind::link;
    if (S_ISDIR(status.st_mode)) return Kind::folder;
    if (S_ISFIFO(status.st_mode)) return Kind::fifo;
    if (S_ISCHR(status.st_mode)) return Kind::device;
    return Kind::other;
}

// The folders of one case: the one the start keeps in, and another with a game of its own.
struct Folders {
    StateFolder state;
    StateFolder other;
    std::string folder = state.game_folder();
    std::string game = folder + "/game";
    std::string lock = folder + "/lock";
    Folders() {
        state.keep(kGame);
        other.keep(kLaterGame);
        ::chmod(folder.c_str(), 0700);
        ::chmod(other.game_folder().c_str(), 0700);
        std::ofstream(other.game_folder() + "/lock") << "";
    }
};

enum class Place { game, lock };

struct SpecialFile {
    const char* name;
    Place place;
    Kind kind;  // what is put there; Kind::file: a file the start may not read
    // Puts it in its place; false when this system does not let the test do so.
    std::function<bool(Folders&, const std::string& path)> make;
};

void PrintTo(const SpecialFile& special, std::ostream* out) {
    *out << special.name;
}

bool make_fifo(Folders&, const std::string& path) {
    std::filesystem::remove(path);
    return ::mkfifo(path.c_str(), 0600) == 0;
}
bool make_folder(Folders&, const std::string& path) {
    std::filesystem::remove(path);
    return ::mkdir(path.c_str(), 0700) == 0;
}
bool make_device(Folders&, const std::string& path) {
    std::filesystem::remove(path);
    return ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;  // /dev/null's
}
bool make_link_to_other(Folders& folders, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename();
    std::filesystem::remove(path);
    return ::symlink((folders.other.game_folder() + "/" + name).c_str(), path.c_str()) == 0;
}
bool make_unreadable(Folders&, const std::string& path) {
    std::ofstream(path, std::ios::app) << "";
    return ::chmod(path.c_str(), 0) == 0;
}

const SpecialFile kSpecialFiles[] = {
    {"GameFifo", Place::game, Kind::fifo, make_fifo},
    {"GameFolder", Place::game, Kind::folder, make_folder},
    {"GameDevice", Place::game, Kind::device, make_device},
    {"GameLinkToAnotherFoldersGame", Place::game, Kind::link, make_link_to_other},
    {"GameUnreadable", Place::game, Kind::file, make_unreadable},
    {"LockFifo", Place::lock, Kind::fifo, make_fifo},
    {"LockFolder", Place::lock, Kind::folder, make_folder},
    {"LockDevice", Place::lock, Kind::device, make_device},
    {"LockLinkToAnotherFoldersLock", Place::lock, Kind::link, make_link_to_other},
    {"LockUnreadable", Place::lock, Kind::file, make_unreadable},
};

std::string words_for(Kind kind) {
    switch (kind) {
        case Kind::fifo:
            return "a FIFO";
        case Kind::folder:
            return "a folder";
        case Kind::device:
            return "a device";
        case Kind::link:
            return "a symbolic link";
        default:
            return "?";
    }
}

class SpecialFileInPlace : public testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialFileInPlace, TheStartEndsAtOnceSaysSoInOneLineAndSetsTheGameAsideOrRefusesTheLock) {
    const SpecialFile& c = GetParam();
    Folders folders;
    const std::string& path = c.place == Place::game ? folders.game : folders.lock;
    if (!c.make(folders, path)) GTEST_SKIP() << "this system does not let the test make it";
    // Root reads any file: the start is then made as nobody, in a folder of nobody's.
    std::optional<uid_t> as_user;
    if (c.kind == Kind::file && ::geteuid() == 0) {
        as_user = keeper_test::nobody();
        if (!as_user) GTEST_SKIP() << "no user nobody to start as";
        for (const std::string& owned : {folders.state.path(), folders.folder, path})
            ASSERT_EQ(::chown(owned.c_str(), *as_user, *as_user), 0) << owned;
        if (c.place == Place::lock) {
            ASSERT_EQ(::chown(folders.game.c_str(), *as_user, *as_user), 0);
        }
    }
    // A FIFO lock held by an earlier program: a start that read its record would wait for ever
    // on it. The child started below inherits the hold, whose lock stays this test's.
    int fifo_held = -1;
    if (c.place == Place::lock && c.kind == Kind::fifo) {
        fifo_held = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(fifo_held, 0);
        ASSERT_EQ(::flock(fifo_held, LOCK_EX | LOCK_NB), 0);
    }

    const std::optional<Start> start = start_in_child(folders.folder, true, as_user);
    if (fifo_held >= 0) ::close(fifo_held);
    ASSERT_TRUE(start) << "the start hangs";
    ASSERT_EQ(start->said.size(), 1u) << testing::PrintToString(start->said);
    const std::string& line = start->said[0];

    if (c.place == Place::lock) {
        EXPECT_FALSE(start->keeping);
        const std::string expected =
            c.kind == Kind::file
                ? "cannot open the lock " + path + " (Permission denied): this game is not kept"
                : "cannot keep games in " + folders.folder + ": " + path + " is " +
                      words_for(c.kind) + ", not a lock file: this game is not kept";
        EXPECT_EQ(line, expected);
        EXPECT_EQ(kind_at(path), c.kind) << "the lock was moved";
        EXPECT_EQ(folders.state.kept_text(), kGame) << "the kept game was touched";
        EXPECT_TRUE(folders.state.files_starting("game.damaged-").empty());
    } else {
        EXPECT_TRUE(start->keeping);
        EXPECT_EQ(start->loaded, "") << "another folder's game, or what is in the game's place";
        const auto aside = folders.state.files_starting("game.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        const std::string moved = folders.folder + "/" + aside[0];
        const std::string what =
            c.kind == Kind::file
                ? "the kept game in " + path + " cannot be read (Permission denied)"
                : path + " is " + words_for(c.kind) + ", not a kept game";
        EXPECT_EQ(line, what + ": moved to " + moved + "; a new game begins");
        EXPECT_EQ(kind_at(moved), c.kind) << "not moved as it was";
        EXPECT_TRUE(start->kept_next) << "the new game is not kept";
        EXPECT_EQ(StateFolder::read(path), kLaterGame);
        if (c.kind == Kind::file) {
            ::chmod(moved.c_str(), 0600);
            EXPECT_EQ(StateFolder::read(moved), kGame) << "the unreadable game was changed";
        }
    }
    EXPECT_EQ(folders.other.kept_text(), kLaterGame) << "the other folder's game was touched";
}

INSTANTIATE_TEST_SUITE_P(Keeper, SpecialFileInPlace, testing::ValuesIn(kSpecialFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeeperFolder, ASymbolicLinkToAFolderOfThisUsersIsFollowed) {
    StateFolder state;
    const std::string real = state.path() + "/elsewhere";
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    std::ofstream(real + "/game") << kGame;
    ASSERT_EQ(::symlink(real.c_str(), state.game_folder().c_str()), 0);
    const auto start = start_in_child(state.game_folder(), true);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->keeping) << testing::PrintToString(start->said);
    EXPECT_EQ(start->loaded, kGame);
    EXPECT_TRUE(start->said.empty()) << testing::PrintToString(start->said);
    EXPECT_EQ(StateFolder::read(real + "/game"), kLaterGame);
}

TEST(KeeperFolder, AFolderOthersMayChangeIsRefused) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& folder)> make;
        std::string why;
    };
    const Case cases[] = {
        {"anyone may write in it",
         [](const std::string& folder) { return ::chmod(folder.c_str(), 0777) == 0; },
         "anyone may write in it"},
        {"another user's, reached through a symbolic link",
         [](const std::string& folder) {
             const auto user = keeper_test::nobody();
             if (::geteuid() != 0 || !user) return false;
             const std::string real = folder + "-theirs";
             std::filesystem::rename(folder, real);
             return ::chown(real.c_str(), *user, *user) == 0 &&
                    ::symlink(real.c_str(), folder.c_str()) == 0;
         },
         "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateFolder state;
        state.keep(kGame);
        if (!c.make(state.game_folder())) {
            std::cout << "not run (needs root): " << c.name << "\n";
            continue;
        }
        const auto start = start_in_child(state.game_folder(), true);
        ASSERT_TRUE(start);
        EXPECT_FALSE(start->keeping);
        EXPECT_EQ(start->said,
                  (std::vector<std::string>{"cannot keep games in " + state.game_folder() + " (" +
                                            c.why + "): this game is not kept"}));
        EXPECT_EQ(start->loaded, "");
        EXPECT_EQ(state.kept_text(), kGame);
    }
}

}  // namespace
