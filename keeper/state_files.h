#pragma once

// The file system and process calls of the file keeper (keeper/file_keeper.h), the part that
// differs between systems: state_files_posix.cpp for Linux and the like, state_files_windows.cpp
// for Windows, and state_files.cpp for the folder work std::filesystem does alike on both. Paths
// are UTF-8 text everywhere; the Windows side turns them into wide strings at each call, so
// that a folder with any name (a user name that is not ASCII) works.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace keeper::state_files {

// The lock's file in the folder.
inline constexpr std::string_view kLockFileName = "lock";

// 0, or what went wrong: errno on POSIX systems, GetLastError() on Windows.
using Error = int;

// The steps of a write, in order. A step a system has no need of (Windows sets no mode: the
// folder's inherited access list is its user's; its rename is written through) is still
// announced, so that a write looks the same everywhere to the tests.
enum class WriteStep { create, set_mode, write, sync, close, rename, sync_folder };
using BeforeStep = std::function<void(WriteStep step)>;

// What a file the keeper opens turned out to be when it is not a regular file (a FIFO, a
// folder, a device, a symbolic link): outside every system's own error numbers.
inline constexpr Error kNotAFile = -1;

// The error as the player reads it ("No such file or directory").
std::string describe(Error error);
// Whether the error says the file or a folder on its way is not there.
bool missing(Error error);
// Whether the error says this user may not read or write the file.
bool denied(Error error);
// An error of this system that says something else holds what was asked for.
Error held_elsewhere();

// The folder for kept games when the program is told of none: $XDG_STATE_HOME/deepvaults, or
// ~/.local/state/deepvaults when XDG_STATE_HOME is unset, empty or not an absolute path; empty
// when there is no home folder either. On Windows: %LOCALAPPDATA%\Deepvaults, the variable when
// it names an absolute path, else the system's local application data folder. And the words
// that say where it comes from.
std::string default_folder();
std::string_view default_folder_source();
// `folder` without separators at its end, unless it is a root.
std::string tidy_folder(std::string folder);
// `folder` and `name` with the system's separator between them.
std::string join(const std::string& folder, std::string_view name);

// Makes `folder` and any missing folder above it, readable by their owner only where the system
// says so by modes (0700); folders that exist are left as they are.
Error make_folders(const std::string& folder);
// Makes what happened in the folder (a rename, a removal) last through a power cut.
void sync_folder(const std::string& folder);
// The names of the files in `folder` that begin with `prefix`.
std::vector<std::string> names_starting(const std::string& folder, std::string_view prefix);
bool exists(const std::string& path);
// What is at a path, a symbolic link itself rather than what it leads to.
enum class Kind { none, file, link, folder, fifo, device, socket, other };
Kind kind_of(const std::string& path);
// Empty when `folder` is one that only this user can change; else why not, in a few words
// ("it belongs to another user"). Windows leaves it to the folder's access list: always empty.
std::string unsafe_folder(const std::string& folder);
Error remove_file(const std::string& path);
// Reads at most `longest` + 1 bytes of `path` into `text`: a regular file only, never through a
// symbolic link, never waiting on a FIFO or a device (kNotAFile).
Error read_file(const std::string& path, std::string& text, std::size_t longest);
// Writes `text` into `path` whole or not at all: a new file `temporary_prefix`XXXXXX beside it
// in `folder`, on disk, then renamed over it, and the rename on disk too. `before` is told each
// step before it is taken.
Error write_whole(const std::string& folder, const std::string& path,
                  std::string_view temporary_prefix, const std::string& text,
                  const BeforeStep& before);
// Gives `path` a new name `base`, `base`-2, `base`-3... that no file has yet, never replacing
// one. The name, or empty with the error in `error`.
std::string rename_to_free_name(const std::string& path, const std::string& base, Error& error);
// Now, as 20240131T235959Z.
std::string utc_stamp();

// The lock that makes one program the keeper of a folder. The system lets go of it when the
// program ends, however it ends (a kill, a crash), so a lock is never stale.
class FolderLock {
  public:
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Opens (or makes) the lock file at `path`: a regular file only, as read_file.
    Error open(const std::string& path);
    // Takes the lock, trying for up to `wait`; held_elsewhere() when another program holds it.
    Error take(std::chrono::milliseconds wait);
    // Writes this program's id into the lock file, in place of an earlier holder's.
    void name_holder();
    // Closes the file, letting go of the lock.
    void release();
    bool is_open() const;

  private:
#ifdef _WIN32
    void* handle_ = nullptr;  // a HANDLE; none is nullptr, never INVALID_HANDLE_VALUE
#else
    int fd_ = -1;
#endif
};

// Who holds `folder`'s lock, as far as a program that could not take it can tell.
struct LockHolder {
    enum class State {
        unnamed,   // neither the lock's record nor the system names it (yet)
        ended,     // it names a program that has ended or is ending: its lock is about to go
        game,      // a live game of this user
        stranger,  // a live process that is no game of this user: never signalled
    };
    State state = State::unnamed;
    long id = 0;           // its process id, for all but unnamed
    bool askable = false;  // a game that ask_to_let_go may ask (never this program itself)
};
// POSIX: the system's own table of locks names the holder (/proc/locks, which needs no room on
// the disk), else the lock's record; see lock_holder. Windows: the record.
LockHolder holder_of(const std::string& folder);

#ifndef _WIN32
// The program that holds `folder`'s lock, as the system's table of locks names it, or else the
// lock's record (a disk with no room left may hold none): a pid that is not this program's, of
// a live process of this user whose executable's name begins with `program_prefix`. None for a
// missing, stale or garbled record, or any other process, so that no wrong process is ever
// signalled.
std::optional<pid_t> lock_holder(const std::string& folder,
                                 std::string_view program_prefix = "deepvaults");
#endif
// Asks the game `id` to let go of the folder, keeping its game; true when it was asked. POSIX:
// SIGUSR1. Windows has no takeover: false.
bool ask_to_let_go(long id);

// Starts `body` on a thread that takes no signal where there are signals: each stays for the
// game's own threads, whose waits some of them cut short.
std::thread thread_without_signals(std::function<void()> body);

}  // namespace keeper::state_files
