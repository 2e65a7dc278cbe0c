// The keeper's write met by a power cut after any of its system calls. The calls are recorded in
// place of the system's (keeper/durable_write_calls.h) on a disk that knows what is synced
// (power_cut_disk.h), under POSIX's rules: fsync of a file makes its bytes last, fsync of its
// folder the folder's changes (mkostemp's new file, rename, unlink), nothing else does. Every
// folder a cut may leave is laid out for real and a keeper started on it (power_cut_starts.h).
// A killed program keeps the page cache, so the kill tests cannot see a missing fsync; these can.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "keeper/durable_write_calls.h"
#include "kept_games.h"
#include "power_cut_disk.h"
#include "power_cut_starts.h"

namespace {

using keeper::state_files::DurableWriteCalls;
using keeper_test::Layout;
using keeper_test::PowerCutDisk;
using test_support::StateFolder;

// The write's calls on a PowerCutDisk in place of the folder `folder`, each said in words; after
// each, what a cut then may leave is added to `cuts`. One at a time: the calls are plain
// functions, which find it through `current_`.
class RecordedDisk {
  public:
    // `folder` comes without a trailing slash, because name_of adds one. A second object made
    // while this one lives would take over `current_`, and its end would leave the calls with
    // nothing to go to.
    RecordedDisk(std::string folder, PowerCutDisk& disk, std::set<Layout>* cuts = nullptr)
        : folder_(std::move(folder)), disk_(disk), cuts_(cuts) {
        current_ = this;
    }
    ~RecordedDisk() { current_ = nullptr; }
    // A copy's destructor would clear `current_` while the first object is still in use.
    RecordedDisk(const RecordedDisk&) = delete;
    RecordedDisk& operator=(const RecordedDisk&) = delete;

    // The first call of that name fails with that errno, changing nothing.
    void fail(std::string call, int error) {
        // The name is matched against the first word a call says, so removal is "unlink" here, not
        // the method's name `remove`.
        failing_ = std::move(call);
        failure_ = error;
    }

    static const DurableWriteCalls& calls() {
        // The entries follow the order of DurableWriteCalls' members. None captures anything, so
        // one table serves every RecordedDisk in turn: `current_` is looked up when a call is
        // made, not when the table is built.
        static const DurableWriteCalls recorded = {
            [](char* pattern, int flags) { return current_->make_temporary(pattern, flags); },
            [](int fd, mode_t mode) { return current_->set_mode(fd, mode); },
            [](int fd, const void* data, std::size_t size) {
                return current_->write(fd, data, size);
            },
            [](int fd) { return current_->sync(fd); },
            [](int fd) { return current_->close(fd); },
            [](const char* from, const char* to) { return current_->rename(from, to); },
            [](const char* path) { return current_->remove(path); },
            [](const char* path, int flags, mode_t mode) {
                return current_->open(path, flags, mode);
            },
        };
        return recorded;
    }

    std::vector<std::string> said;  // each call, in words

  private:
    struct Open {
        // The file itself, not its name, so the descriptor still reaches it after a rename. `name`
        // stays what it was at opening and serves only the words.
        std::optional<PowerCutDisk::File> file;  // none for the folder
        std::string name;
        std::size_t at = 0;
    };

    // Says the call; false, with errno set, when it is the one to fail.
    bool call(const std::string& words) {
        // Said before the check for failure, so a refused call stands in `said` too.
        said.push_back(words);
        // "fchmod game.new-ABCDEF 0600" gives "fchmod". "open the folder" and "open game" both
        // give "open", so a failure set for "open" hits whichever comes first.
        const std::string name = words.substr(0, words.find(' '));
        if (!failing_.empty() && name == failing_) {
            // Disarmed at once, so that the calls the writer makes to clean up afterwards go
            // through.
            failing_.clear();
            errno = failure_;
            return false;
        }
        return true;
    }
    // After each call that went through.
    int done(int result) {
        // Runs once the disk has changed, so the layouts include those the latest call made
        // possible. A call that fails returns before this and adds none, having changed nothing.
        if (cuts_ != nullptr) {
            const std::set<Layout> after = disk_.after_a_cut();
            cuts_->insert(after.begin(), after.end());
        }
        return result;
    }
    std::string name_of(const char* path) {
        const std::string whole = path;
        if (whole.starts_with(folder_ + "/")) return whole.substr(folder_.size() + 1);
        ADD_FAILURE() << "a file outside the folder: " << whole;
        return whole;
    }
    // The pointer stays good while other descriptors are opened, since a std::map does not move
    // its entries; only close ends it. Null stands for a number never given out or already closed,
    // which the callers turn into EBADF.
    Open* opened(int fd) {
        const auto found = open_.find(fd);
        return found == open_.end() ? nullptr : &found->second;
    }
    int new_fd(Open open) {
        // Numbers count up from 100 and are not given twice, so a call on a closed descriptor
        // finds nothing instead of reaching a file opened later.
        const int fd = next_fd_++;
        open_[fd] = std::move(open);
        return fd;
    }

    int make_temporary(char* pattern, int flags) {
        std::string name = name_of(pattern);
        // Said before the X's are replaced, which is why the expected list has "game.new-XXXXXX"
        // here and "game.new-ABCDEF" from then on.
        if (!call("mkostemp " + name + (flags == O_CLOEXEC ? " O_CLOEXEC" : " other flags")))
            return -1;
        if (!name.ends_with("XXXXXX")) {
            errno = EINVAL;
            return -1;
        }
        // Fixed letters where the system picks random ones, so the tests can name the file. A
        // second temporary file gets the same name and meets EEXIST unless the first has been
        // renamed or unlinked.
        const std::string letters = "ABCDEF";
        name.replace(name.size() - 6, 6, letters);
        std::string filled = pattern;
        // The caller's buffer is filled in as mkostemp does it. The length does not change, so the
        // terminating zero stays where it was.
        filled.replace(filled.size() - 6, 6, letters);
        std::copy(filled.begin(), filled.end(), pattern);
        if (disk_.named(name)) {
            errno = EEXIST;
            return -1;
        }
        return done(new_fd({disk_.create(name), name}));
    }
    int set_mode(int fd, mode_t mode) {
        Open* open = opened(fd);
        char octal[8];
        // Four digits with leading zeros: mode 0600 reads "0600". The mode is only said; the disk
        // does not keep it.
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
        if (!call("fchmod " + (open != nullptr ? open->name : "?") + " " + octal)) return -1;
        if (open == nullptr) {
            errno = EBADF;
            return -1;
        }
        return done(0);
    }
    ssize_t write(int fd, const void* data, std::size_t size) {
        Open* open = opened(fd);
        if (!call("write " + (open != nullptr ? open->name : "?") + " " + std::to_string(size) +
                  " bytes"))
            return -1;
        // A descriptor of the folder has no file, so writing to it fails like one that is not
        // open.
        if (open == nullptr || !open->file) {
            errno = EBADF;
            return -1;
        }
        disk_.write(*open->file, open->at, std::string_view(static_cast<const char*>(data), size));
        // A text written in parts lands end to end: after 3 bytes at 0, the next part starts at 3.
        // The whole size is taken each time, so there are no short writes.
        open->at += size;
        return done(static_cast<ssize_t>(size));
    }
    int sync(int fd) {
        Open* open = opened(fd);
        if (!call("fsync " + (open != nullptr ? open->name : "?"))) return -1;
        if (open == nullptr) {
            errno = EBADF;
            return -1;
        }
        // The two syncs make different things last: the file's its bytes, the folder's the names.
        // Mixing them up here would hide a missing one from the tests.
        if (open->file) {
            disk_.sync_file(*open->file);
        } else {
            disk_.sync_folder();
        }
        return done(0);
    }
    int close(int fd) {
        Open* open = opened(fd);
        if (!call("close " + (open != nullptr ? open->name : "?"))) return -1;
        if (open == nullptr) {
            errno = EBADF;
            return -1;
        }
        // `open` points into the erased entry and must not be used after this. A close made to
        // fail returns earlier and leaves the descriptor open.
        open_.erase(fd);
        return done(0);
    }
    int rename(const char* from, const char* to) {
        const std::string from_name = name_of(from);
        const std::string to_name = name_of(to);
        if (!call("rename " + from_name + " " + to_name)) return -1;
        if (!disk_.named(from_name)) {
            errno = ENOENT;
            return -1;
        }
        disk_.rename(from_name, to_name);
        return done(0);
    }
    int remove(const char* path) {
        const std::string name = name_of(path);
        if (!call("unlink " + name)) return -1;
        if (!disk_.named(name)) {
            errno = ENOENT;
            return -1;
        }
        disk_.remove(name);
        return done(0);
    }
    int open(const char* path, int flags, mode_t /*mode*/) {
        if (path == folder_) {
            // O_RDONLY is no bit that can be tested alone, so the access mode is masked out and
            // compared. Any other way of opening still works but is said differently, which the
            // test of the order would catch.
            const bool as_folder = (flags & O_DIRECTORY) != 0 && (flags & O_ACCMODE) == O_RDONLY;
            if (!call(std::string("open the folder") + (as_folder ? "" : " not as a folder")))
                return -1;
            return done(new_fd({std::nullopt, "the folder"}));
        }
        // Only a write that does without a temporary file opens the game itself.
        const std::string name = name_of(path);
        if (!call("open " + name)) return -1;
        std::optional<PowerCutDisk::File> file = disk_.named(name);
        if (!file && (flags & O_CREAT) == 0) {
            errno = ENOENT;
            return -1;
        }
        if (!file) file = disk_.create(name);
        // Truncated before the descriptor is handed out, so the cuts counted after this call
        // already cover a game emptied in place.
        if ((flags & O_TRUNC) != 0) disk_.truncate(*file);
        return done(new_fd({file, name}));
    }

    static inline RecordedDisk* current_ = nullptr;
    const std::string folder_;
    PowerCutDisk& disk_;
    std::set<Layout>* cuts_;
    std::string failing_;
    int failure_ = 0;
    std::map<int, Open> open_;
    int next_fd_ = 100;
};

// Needs a live RecordedDisk made with the same `folder`, since the calls go through `current_` and
// name_of checks the paths. Gives 0, or the errno of the call that failed.
keeper::state_files::Error write_game(const std::string& folder, const std::string& text) {
    return keeper::state_files::write_whole(RecordedDisk::calls(), folder, folder + "/game",
                                            keeper_test::kNewGamePrefix, text, {});
}

TEST(PowerCutDisk, KeepsWhatWasSyncedAndAnyPartOfWhatWasNot) {
    using namespace std::string_literals;
    PowerCutDisk disk(Layout{{"a", "old"}});
    const PowerCutDisk::File b = disk.create("b");
    disk.write(b, 0, "xy");
    // Two unsynced bytes leave six layouts: no file, an empty one, "x", "xy", and the grown
    // lengths whose bytes did not arrive and read as zeros. The s suffix keeps those zeros, where
    // a plain literal would end at the first.
    EXPECT_EQ(disk.after_a_cut(), (std::set<Layout>{{{"a", "old"}},
                                                    {{"a", "old"}, {"b", ""}},
                                                    {{"a", "old"}, {"b", "x"}},
                                                    {{"a", "old"}, {"b", "xy"}},
                                                    {{"a", "old"}, {"b", "x\0"s}},
                                                    {{"a", "old"}, {"b", "\0\0"s}}}));
    // Now b's bytes are settled and only the folder's two changes are open, its creation and the
    // rename. A cut keeps none, the first or both, hence three layouts.
    disk.sync_file(b);
    disk.rename("b", "a");
    // In the order made: never the rename without the file it renames.
    EXPECT_EQ(disk.after_a_cut(),
              (std::set<Layout>{{{"a", "old"}}, {{"a", "old"}, {"b", "xy"}}, {{"a", "xy"}}}));
    disk.sync_folder();
    EXPECT_EQ(disk.after_a_cut(), (std::set<Layout>{{{"a", "xy"}}}));
    EXPECT_EQ(disk.now(), (Layout{{"a", "xy"}}));
}

TEST(KeepersWriteCalls, AreTheseInThisOrder) {
    PowerCutDisk disk(Layout{{"game", keeper_test::saved_game_text(2)}});
    RecordedDisk recorded("/kept", disk);
    const std::string text = keeper_test::saved_game_text(3);
    ASSERT_EQ(write_game("/kept", text), 0);
    const std::string size = std::to_string(text.size());
    // The file's fsync must come before the rename, or a cut could leave the name "game" on bytes
    // that never reached the disk. The folder's fsync must come after it, or the rename itself may
    // be lost.
    EXPECT_EQ(recorded.said,
              (std::vector<std::string>{
                  "mkostemp game.new-XXXXXX O_CLOEXEC", "fchmod game.new-ABCDEF 0600",
                  "write game.new-ABCDEF " + size + " bytes", "fsync game.new-ABCDEF",
                  "close game.new-ABCDEF", "rename game.new-ABCDEF game", "open the folder",
                  "fsync the folder", "close the folder"}));
    EXPECT_EQ(disk.now(), (Layout{{"game", text}}));
}

// A call that fails: the write says its error, and the folder holds the kept game alone.
struct FailingCall {
    const char* call;
    int error;
};
// googletest finds this by its name and the argument's type, and prints the call instead of the
// struct's raw bytes.
void PrintTo(const FailingCall& failing, std::ostream* out) {
    *out << failing.call;
}

class KeepersWriteFailing : public testing::TestWithParam<FailingCall> {};

TEST_P(KeepersWriteFailing, SaysTheCallsErrorAndLeavesTheKeptGame) {
    const std::string kept = keeper_test::saved_game_text(2);
    PowerCutDisk disk(Layout{{"game", kept}});
    RecordedDisk recorded("/kept", disk);
    recorded.fail(GetParam().call, GetParam().error);
    // The error has to be that of the call that failed, not what a later clean-up call left in
    // errno.
    EXPECT_EQ(write_game("/kept", keeper_test::saved_game_text(3)), GetParam().error);
    EXPECT_EQ(disk.now(), (Layout{{"game", kept}}));
    // A std::string, because comparing two `const char*` would compare addresses and not the
    // letters.
    const std::string mkostemp = "mkostemp";
    if (GetParam().call != mkostemp) {
        EXPECT_EQ(recorded.said.back(), "unlink game.new-ABCDEF");
    }
}

// "fsync" and "close" hit the temporary file's calls, which come before the folder's. All six fail
// no later than the rename, so the old game must still be in place.
INSTANTIATE_TEST_SUITE_P(EachCall, KeepersWriteFailing,
                         testing::Values(FailingCall{"mkostemp", ENOSPC},
                                         FailingCall{"fchmod", EPERM}, FailingCall{"write", ENOSPC},
                                         FailingCall{"fsync", EIO}, FailingCall{"close", EIO},
                                         FailingCall{"rename", EACCES}),
                         [](const auto& info) { return std::string(info.param.call); });

class PowerCut : public testing::TestWithParam<keeper_test::Writes> {
  protected:
    StateFolder state;
};

TEST_P(PowerCut, AfterAnyCallOfTheKeepersWriteTheNextStartPlaysTheOldGameOrTheNewWhole) {
    const std::string folder = state.game_folder();
    keeper_test::expect_every_cut_safe(
        folder, GetParam(),
        [&](PowerCutDisk& disk, std::set<Layout>& cuts, const std::string& text) {
            // A new recorder for each write, but the same disk and cuts: a further write starts
            // from what the one before left, synced or not. The folder's path only serves to name
            // files; nothing is written there by these calls.
            RecordedDisk recorded(folder, disk, &cuts);
            return write_game(folder, text);
        });
}

INSTANTIATE_TEST_SUITE_P(Writes, PowerCut,
                         testing::Values(keeper_test::Writes{"TheFirstGame", false, 1},
                                         keeper_test::Writes{"OverAKeptGame", true, 1},
                                         keeper_test::Writes{"TwoInARow", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
