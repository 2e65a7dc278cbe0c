// The keeper's write on Windows met by a power cut after any of its calls, as the POSIX test
// does (tests/keeper/crash_states_test.cpp), under Windows' rules: FlushFileBuffers makes a
// file's bytes last; MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the rename is on disk,
// and with it every change of the folder made before it (the file system's journal is written
// in order); a file made (CreateFileW), a rename without it and DeleteFileW last only then.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "keeper/durable_write_calls.h"
#include "keeper/windows_text.h"
#include "power_cut_disk.h"
#include "power_cut_starts.h"

namespace {

using keeper::state_files::DurableWriteCalls;
using keeper::windows_text::utf8;
using keeper_test::Layout;
using keeper_test::PowerCutDisk;

// The write's calls on a PowerCutDisk in place of the folder `folder`, each said in words; after
// each, what a cut then may leave is added to `cuts`. One at a time: the calls are plain
// functions, which find it through `current_`.
class RecordedDisk {
  public:
    // Both `disk` and `cuts` are borrowed and must outlive this object; with `cuts` null the calls
    // are still said and played, but no cut is worked out.
    RecordedDisk(std::string folder, PowerCutDisk& disk, std::set<Layout>* cuts = nullptr)
        : folder_(std::move(folder)), disk_(disk), cuts_(cuts) {
        // From here the plain functions reach this object. A second one made while this one lives
        // would take its calls, and its end would leave them with nowhere to go.
        current_ = this;
    }
    ~RecordedDisk() { current_ = nullptr; }
    // `current_` holds this object's address: a copy that went away would clear it while the first
    // was still in use.
    RecordedDisk(const RecordedDisk&) = delete;
    RecordedDisk& operator=(const RecordedDisk&) = delete;

    // The first call of that name fails with that error, changing nothing.
    void fail(std::string call, DWORD error) {
        // Only kept here; `call` compares it with the first word of each call said, so it must be
        // spelled as there, for example "WriteFile".
        failing_ = std::move(call);
        failure_ = error;
    }

    static const DurableWriteCalls& calls() {
        // The entries are matched to the members of DurableWriteCalls by their order. The lambdas
        // capture nothing, which is what lets them become plain function pointers. The security
        // attributes, the template handle and the OVERLAPPED are dropped here, so a write that
        // passed others would not be noticed.
        static const DurableWriteCalls recorded = {
            [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
               DWORD attributes, HANDLE) -> HANDLE {
                return current_->create_file(path, access, share, disposition, attributes);
            },
            [](HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED) -> BOOL {
                return current_->write_file(file, data, size, written);
            },
            [](HANDLE file) -> BOOL { return current_->flush_file_buffers(file); },
            [](HANDLE file) -> BOOL { return current_->close_handle(file); },
            [](LPCWSTR from, LPCWSTR to, DWORD flags) -> BOOL {
                return current_->move_file(from, to, flags);
            },
            [](LPCWSTR path) -> BOOL { return current_->delete_file(path); },
        };
        return recorded;
    }

    std::vector<std::string> said;  // each call, in words

  private:
    // What one handle stands for. `name` is the one it was opened by and does not follow a later
    // rename; `at` is where its next write lands.
    struct Open {
        PowerCutDisk::File file;
        std::string name;
        std::size_t at = 0;
    };

    // Says the call; false, with the last error set, when it is the one to fail.
    bool call(const std::string& words) {
        // Said before the failure is decided, so a call that fails stands in `said` too.
        said.push_back(words);
        // The first word alone is compared: "WriteFile game.new-ab12cd 120 bytes" gives
        // "WriteFile".
        if (!failing_.empty() && words.substr(0, words.find(' ')) == failing_) {
            // Cleared at the first match, so that a later call of the same name, as in the cleanup
            // after the failure, goes through.
            failing_.clear();
            ::SetLastError(failure_);
            return false;
        }
        return true;
    }
    // The way out of each call that succeeded. It must come after the call's whole change to
    // `disk_`, since it adds what a cut at this moment may leave. Calls that fail change nothing
    // and do not pass here.
    template <typename Result>
    Result done(Result result) {
        if (cuts_ != nullptr) {
            const std::set<Layout> after = disk_.after_a_cut();
            cuts_->insert(after.begin(), after.end());
        }
        return result;
    }
    BOOL failed(DWORD error) {
        ::SetLastError(error);
        return FALSE;
    }
    // Turns "C:\kept\game" into "game", the form in which the disk knows its files. A path
    // elsewhere fails the test without stopping it, and the whole path then serves as the name.
    std::string name_of(LPCWSTR path) {
        const std::string whole = utf8(path);
        if (whole.starts_with(folder_ + "\\")) return whole.substr(folder_.size() + 1);
        ADD_FAILURE() << "a file outside the folder: " << whole;
        return whole;
    }
    // Null for a handle never given out or already closed. The pointer stays good while other
    // handles come and go, as a map does not move its entries, but ends with `close_handle`.
    Open* opened(HANDLE handle) {
        const auto found = open_.find(handle);
        return found == open_.end() ? nullptr : &found->second;
    }
    static std::string disposition_in_words(DWORD disposition) {
        switch (disposition) {
            case CREATE_NEW:
                return "CREATE_NEW";
            case CREATE_ALWAYS:
                return "CREATE_ALWAYS";
            case OPEN_EXISTING:
                return "OPEN_EXISTING";
            case OPEN_ALWAYS:
                return "OPEN_ALWAYS";
            case TRUNCATE_EXISTING:
                return "TRUNCATE_EXISTING";
            default:
                return "disposition " + std::to_string(disposition);
        }
    }
    static std::string share_in_words(DWORD share) {
        if (share == 0) return "unshared";
        std::string words;
        if ((share & FILE_SHARE_READ) != 0) words += "|FILE_SHARE_READ";
        if ((share & FILE_SHARE_WRITE) != 0) words += "|FILE_SHARE_WRITE";
        if ((share & FILE_SHARE_DELETE) != 0) words += "|FILE_SHARE_DELETE";
        // Each word was added with a bar before it, so the first bar is dropped.
        return words.substr(1);
    }
    static std::string move_flags_in_words(DWORD flags) {
        std::string words;
        if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) words += "|MOVEFILE_REPLACE_EXISTING";
        if ((flags & MOVEFILE_WRITE_THROUGH) != 0) words += "|MOVEFILE_WRITE_THROUGH";
        // Any flag beyond these two shows up as "other", so a test that compares the words notices
        // it.
        if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) words += "|other";
        return words.empty() ? "no flags" : words.substr(1);
    }

    HANDLE create_file(LPCWSTR path, DWORD access, DWORD share, DWORD disposition,
                       DWORD attributes) {
        const std::string name = name_of(path);
        // Access, sharing, disposition and attributes all go into the words, so a change in one of
        // them breaks the comparison with the expected list.
        if (!call("CreateFileW " + name +
                  (access == GENERIC_WRITE ? " GENERIC_WRITE " : " other ") +
                  share_in_words(share) + " " + disposition_in_words(disposition) +
                  (attributes == FILE_ATTRIBUTE_NORMAL ? "" : " other attributes")))
            return INVALID_HANDLE_VALUE;
        // From here on as Windows treats the dispositions: CREATE_NEW refuses a name that exists,
        // the OPEN_EXISTING and TRUNCATE_EXISTING pair refuses one that does not, and OPEN_ALWAYS
        // keeps the bytes of a file already there.
        std::optional<PowerCutDisk::File> file = disk_.named(name);
        if (file && disposition == CREATE_NEW) {
            ::SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        if (!file && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
            ::SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        if (!file) {
            file = disk_.create(name);
        } else if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
            disk_.truncate(*file);
        }
        // Handles are made-up numbers, 0x1000, 0x1001 and so on, and are not used twice: a closed
        // one is not found again, so its use fails with ERROR_INVALID_HANDLE.
        const HANDLE handle = reinterpret_cast<HANDLE>(next_handle_++);
        open_[handle] = {*file, name};
        return done(handle);
    }
    BOOL write_file(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written) {
        // Looked up before the call is said, because the words need the file's name; an unknown
        // handle is said as "?".
        Open* open = opened(handle);
        if (!call("WriteFile " + (open != nullptr ? open->name : "?") + " " + std::to_string(size) +
                  " bytes"))
            return FALSE;
        if (open == nullptr) return failed(ERROR_INVALID_HANDLE);
        disk_.write(open->file, open->at, std::string_view(static_cast<const char*>(data), size));
        // Writes on one handle follow each other: 100 bytes and then 50 land at 0 and at 100. A
        // write that succeeds takes the whole size, never a part.
        open->at += size;
        *written = size;
        return done(TRUE);
    }
    BOOL flush_file_buffers(HANDLE handle) {
        Open* open = opened(handle);
        if (!call("FlushFileBuffers " + (open != nullptr ? open->name : "?"))) return FALSE;
        if (open == nullptr) return failed(ERROR_INVALID_HANDLE);
        // Settles the file's bytes only; its name in the folder waits for `sync_folder`.
        disk_.sync_file(open->file);
        return done(TRUE);
    }
    BOOL close_handle(HANDLE handle) {
        Open* open = opened(handle);
        if (!call("CloseHandle " + (open != nullptr ? open->name : "?"))) return FALSE;
        if (open == nullptr) return failed(ERROR_INVALID_HANDLE);
        // Closing makes nothing last. `open` dangles after this line.
        open_.erase(handle);
        return done(TRUE);
    }
    BOOL move_file(LPCWSTR from, LPCWSTR to, DWORD flags) {
        const std::string from_name = name_of(from);
        const std::string to_name = name_of(to);
        if (!call("MoveFileExW " + from_name + " " + to_name + " " + move_flags_in_words(flags)))
            return FALSE;
        if (!disk_.named(from_name)) return failed(ERROR_FILE_NOT_FOUND);
        if (disk_.named(to_name) && (flags & MOVEFILE_REPLACE_EXISTING) == 0)
            return failed(ERROR_ALREADY_EXISTS);
        disk_.rename(from_name, to_name);
        // After the rename, so that the rename is among the changes made to last, along with the
        // new file's creation before it. Without the flag all of these stay open to a cut.
        if ((flags & MOVEFILE_WRITE_THROUGH) != 0) disk_.sync_folder();
        return done(TRUE);
    }
    BOOL delete_file(LPCWSTR path) {
        const std::string name = name_of(path);
        if (!call("DeleteFileW " + name)) return FALSE;
        if (!disk_.named(name)) return failed(ERROR_FILE_NOT_FOUND);
        // No `sync_folder` follows, so a cut may still undo the removal.
        disk_.remove(name);
        return done(TRUE);
    }

    static inline RecordedDisk* current_ = nullptr;
    const std::string folder_;
    PowerCutDisk& disk_;
    // Null when the test does not ask for cuts.
    std::set<Layout>* cuts_;
    // Empty when no call is to fail.
    std::string failing_;
    DWORD failure_ = 0;
    std::map<HANDLE, Open> open_;
    std::uintptr_t next_handle_ = 0x1000;
};

// No backslash at the end: `write_game` and `name_of` each add their own.
constexpr char kFolder[] = "C:\\kept";

// Runs the keeper's real `write_whole` on the recorded calls, and returns 0 or the Windows error.
// A RecordedDisk made with the same `folder` must be alive, or the calls have no disk.
keeper::state_files::Error write_game(const std::string& folder, const std::string& text) {
    return keeper::state_files::write_whole(RecordedDisk::calls(), folder, folder + "\\game",
                                            keeper_test::kNewGamePrefix, text, {});
}

TEST(WindowsKeepersWriteCalls, AreTheseInThisOrder) {
    // A game is already kept, so the rename has a file to replace and would fail without
    // MOVEFILE_REPLACE_EXISTING.
    PowerCutDisk disk(Layout{{"game", keeper_test::saved_game_text(2)}});
    RecordedDisk recorded(kFolder, disk);
    const std::string text = keeper_test::saved_game_text(3);
    ASSERT_EQ(write_game(kFolder, text), 0);
    ASSERT_FALSE(recorded.said.empty());
    // The new file's name, game.new- and six random letters and digits.
    const std::string created = recorded.said[0];
    // The random part cannot be foretold, so the name is read from the first call: in "CreateFileW
    // game.new-ab12cd GENERIC_WRITE ..." it starts at 12 and is 9 + 6 characters long.
    const std::size_t at = created.find(keeper_test::kNewGamePrefix);
    ASSERT_NE(at, std::string::npos) << created;
    const std::string name =
        created.substr(at, std::string(keeper_test::kNewGamePrefix).size() + 6);
    // The whole list is compared: a call added, missing or moved fails the test, as would a flush
    // after the close or the rename.
    EXPECT_EQ(
        recorded.said,
        (std::vector<std::string>{
            "CreateFileW " + name + " GENERIC_WRITE FILE_SHARE_READ CREATE_NEW",
            "WriteFile " + name + " " + std::to_string(text.size()) + " bytes",
            "FlushFileBuffers " + name, "CloseHandle " + name,
            "MoveFileExW " + name + " game MOVEFILE_REPLACE_EXISTING|MOVEFILE_WRITE_THROUGH"}));
    // The game alone: the new file's own name is gone with the rename.
    EXPECT_EQ(disk.now(), (Layout{{"game", text}}));
}

// A call that fails: the write says its error, and the folder holds the kept game alone.
struct FailingCall {
    // Also the test's name, so letters and digits only.
    const char* call;
    DWORD error;
};
// Found by GoogleTest to print the parameter, which it would otherwise show as raw bytes.
void PrintTo(const FailingCall& failing, std::ostream* out) {
    *out << failing.call;
}

class WindowsKeepersWriteFailing : public testing::TestWithParam<FailingCall> {};

TEST_P(WindowsKeepersWriteFailing, SaysTheCallsErrorAndLeavesTheKeptGame) {
    const std::string kept = keeper_test::saved_game_text(2);
    PowerCutDisk disk(Layout{{"game", kept}});
    RecordedDisk recorded(kFolder, disk);
    recorded.fail(GetParam().call, GetParam().error);
    EXPECT_EQ(write_game(kFolder, keeper_test::saved_game_text(3)),
              static_cast<int>(GetParam().error));
    EXPECT_EQ(disk.now(), (Layout{{"game", kept}}));
    // A std::string, so that `!=` below compares the text and not two pointers.
    const std::string create = "CreateFileW";
    // When CreateFileW itself fails there is no new file to delete; after any other failure the
    // write's last call must be the deletion.
    if (GetParam().call != create) {
        EXPECT_TRUE(recorded.said.back().starts_with("DeleteFileW game.new-"))
            << recorded.said.back();
    }
}

INSTANTIATE_TEST_SUITE_P(EachCall, WindowsKeepersWriteFailing,
                         testing::Values(FailingCall{"CreateFileW", ERROR_ACCESS_DENIED},
                                         FailingCall{"WriteFile", ERROR_DISK_FULL},
                                         FailingCall{"FlushFileBuffers", ERROR_IO_DEVICE},
                                         FailingCall{"CloseHandle", ERROR_INVALID_HANDLE},
                                         FailingCall{"MoveFileExW", ERROR_ACCESS_DENIED}),
                         [](const auto& info) { return std::string(info.param.call); });

// A folder of the test's own under Windows' temporary folder, removed with all in it.
class WindowsPowerCut : public testing::TestWithParam<keeper_test::Writes> {
  protected:
    WindowsPowerCut() {
        // A random name keeps runs at the same time out of each other's folder.
        std::mt19937 random(std::random_device{}());
        base_ = std::filesystem::temp_directory_path() /
                ("deepvaults-cuts-" + std::to_string(random()));
        std::filesystem::create_directories(base_);
    }
    ~WindowsPowerCut() override {
        // With an error code `remove_all` reports a failure there instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    // Only `base_` has been made at this point, not the folder named here.
    std::string folder() const { return utf8((base_ / L"Deepvaults").wstring()); }

  private:
    std::filesystem::path base_;
};

TEST_P(WindowsPowerCut, AfterAnyCallOfTheKeepersWriteTheNextStartPlaysTheOldGameOrTheNewWhole) {
    const std::string kept_in = folder();
    keeper_test::expect_every_cut_safe(
        kept_in, GetParam(),
        [&](PowerCutDisk& disk, std::set<Layout>& cuts, const std::string& text) {
            // One for each write, gone when the write returns, so `current_` is free for the next.
            // The cuts gather in the caller's set, which outlives it.
            RecordedDisk recorded(kept_in, disk, &cuts);
            return write_game(kept_in, text);
        });
}

// The name given last ends the test's name, as in "Writes/WindowsPowerCut", then the test, then
// "TwoInARow".
INSTANTIATE_TEST_SUITE_P(Writes, WindowsPowerCut,
                         testing::Values(keeper_test::Writes{"TheFirstGame", false, 1},
                                         keeper_test::Writes{"OverAKeptGame", true, 1},
                                         keeper_test::Writes{"TwoInARow", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
