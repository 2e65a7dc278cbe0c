#pragma once

// The keeper of the desktop and terminal programs: the game in a file of its own folder, so that
// a lost SSH connection, a closed terminal, a logout or a `kill` does not lose it.
//
// The folder is $XDG_STATE_HOME/deepvaults (~/.local/state/deepvaults without it), on Windows
// %LOCALAPPDATA%\Deepvaults, or the one the program is told of (its --state-dir). In it:
//   game                 the kept game, in the saved game's text form (mode 0600)
//   lock                 held (flock; LockFileEx on Windows) by the one program that keeps games
//                        here, whose pid it holds as its text once it is held
//   game.new-XXXXXX      a game being written; renamed to "game" once it is whole on disk
//   game.damaged-<time>  a kept game that could not be read, or something other than a file in
//                        its place (a FIFO, a folder, a symbolic link), moved out of the way,
//                        never deleted
// The keeper opens only regular files there, never through a symbolic link and never waiting
// on a FIFO or a device; a lock that is not a regular file is refused, never moved. The folder
// itself may be a symbolic link (a user's own), but where it leads must be a folder of this
// user's that nobody else may write in.
//
// The game tells its keeper its state at every turn. A writer thread beside the game puts it in
// the file, so that the latest turn outlives SIGKILL, a crash or a power cut; the game never
// waits on the disk. A state not yet written is replaced by a newer one: the latest wins, no
// queue. A game stopped from outside (a hang-up, SIGTERM, the display gone) lets the writer
// finish before the program ends; never from a signal handler, never half a state. A game the
// player ends (farewell, victory, game over, Ctrl+C, closing the window) is forgotten, and its
// file removed.
//
// A keeper told to take over that finds the folder held (a reconnect while sshd still holds the
// old connection) asks the holder to hang up (SIGUSR1), which keeps its game as on a hang-up and
// lets go of the lock, and waits a few seconds for it. A holder that has ended or is ending (a
// kill) is waited for the same way, without asking, and so is one not yet named; each time the
// lock is tried again the holder is looked at again, since racing starts take it in turn.
// Otherwise, or when the holder does not let go in time, the newcomer plays without keeping,
// said in one line that gives the true reason. Windows has no takeover: a second program there
// plays without keeping unless the holder has ended, whose lock it waits for.
//
// What differs between systems (the calls on files, the lock, the folder's default) is in
// keeper/state_files.h.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "game/game_keeper.h"
#include "keeper/state_files.h"

namespace keeper {

// How long a newcomer waits for the holder to let go of the folder.
inline constexpr std::chrono::milliseconds kTakeoverWait{3000};

class FileKeeper final : public deepvaults::GameKeeper {
  public:
    // Says one line (without the program's name or a line break) to the player. Called from
    // the writer thread too, never from two threads at once.
    using Say = std::function<void(const std::string& line)>;
    // The steps of a write, in order.
    using WriteStep = state_files::WriteStep;
    // Called on the writer thread before each step: for tests, which block, slow or kill the
    // write there. The programs pass none.
    using BeforeStep = state_files::BeforeStep;

    // Takes `folder` for this program: makes it (mode 0700) if need be and locks it. When it
    // cannot keep games there (another program holds the folder, it cannot be made, or
    // `new_game` and a game is kept already) the game is played without keeping, said in one
    // line. `new_game`: a fresh game whatever is kept, as the player asked for it ("--new"),
    // which that line names; empty for none. `take_over`: a folder held by another deepvaults
    // program is asked for (see above) instead of given up at once.
    FileKeeper(std::string folder, std::string_view new_game, Say say, BeforeStep before_step = {},
               bool take_over = false);
    // finish(), then the folder is left to the next program.
    ~FileKeeper() override;
    FileKeeper(const FileKeeper&) = delete;
    FileKeeper& operator=(const FileKeeper&) = delete;

    // Whether this program keeps its game in the folder.
    bool keeping() const;
    const std::string& folder() const { return folder_; }
    // The kept game's file.
    std::string game_path() const;

    // Any thread may call these.
    // The kept game's text, remembered as what the file holds: keeping the same text again
    // writes nothing.
    std::string load() override;
    // Hands the state to the writer and returns at once.
    void keep(const std::string& text) override;
    // Drops a state not yet written, waits for a write under way, then removes the kept game's
    // file; says so when it cannot.
    void forget() override;
    // Renames the kept game's file to game.damaged-<time>, and says so.
    void set_aside(const std::string& text) override;
    // Waits until the latest state given is in the file, trying once more one whose write
    // failed. True when it is, or when there is nothing to write (nothing given, or forgotten
    // since); false when it could not be written, said once.
    bool write_kept();
    // Lets the writer write what is pending, then stops it: states given afterwards are not
    // written. Once is enough; the destructor calls it too. Any thread may call it, while the
    // game still runs too (a Windows session ending calls it from the window's thread).
    void finish();

  private:
    // Takes the folder's lock, waiting for a holder that lets go (see above); says why not.
    bool take_lock(bool take_over);
    // Renames the file in the game's place to game.damaged-<time>: `what` is in it, `what_was`
    // (when it says otherwise) once it is moved. Says either way; true when it is moved.
    bool put_aside(const std::string& what, const std::string& what_was = {});
    // With the mutex held: put_aside, and no keeping when it cannot be moved.
    void stop_keeping();
    void move_aside(const std::string& what, const std::string& what_was = {});
    void set_aside_damaged();
    // The writer thread's loop.
    void write_on();

    std::string folder_;
    Say say_;
    BeforeStep before_step_;
    mutable std::mutex mutex_;
    std::condition_variable work_;     // a state to write, or the end
    std::condition_variable settled_;  // the writer has nothing in hand
    state_files::FolderLock lock_;
    bool keeping_ = false;
    std::optional<std::string> pending_;  // given, not yet taken by the writer
    bool writing_ = false;
    // What this keeper last read from the file or wrote into it, if it is still there.
    std::string on_disk_;
    std::string unwritten_;  // the latest state, whose write failed
    bool failing_ = false;   // said, until a write succeeds again
    bool finishing_ = false;
    std::mutex finish_mutex_;
    std::thread writer_;
};

}  // namespace keeper
