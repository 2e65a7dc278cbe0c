/*
 * Keeps the latest game text in one locked folder, with the disk writes done on a second thread.
 * The constructor takes the lock, clears leftovers and starts the writer; if a step fails, the
 * object stays usable but keeping_ is false and the calls do nothing to the file. keep leaves a
 * text in pending_, write_on takes it from there, and settled_ tells forget and write_kept when a
 * write is over. mutex_ guards that shared state and is let go during the write itself.
 */
#include "main/file_keeper.h"

#include <system_error>

#include "main/state_files.h"

namespace deepvaults {

namespace {

namespace files = state_files;

constexpr char kGameName[] = "game";
// The ending "new-" keeps the clean-up from matching "game" itself or a damaged game moved aside.
constexpr char kNewGamePrefix[] = "game.new-";
constexpr char kDamagedPrefix[] = "game.damaged-";
// A kept game is a few hundred bytes: anything much longer is not one, and is not read whole.
constexpr std::size_t kLongestGameText = 64 * 1024;

// Removes what an interrupted write left behind: never a kept game, only one not yet whole.
void remove_unfinished_writes(const std::string& folder) {
    for (const std::string& name : files::names_starting(folder, kNewGamePrefix))
        files::remove_file(files::join(folder, name));
}

}  // namespace

std::string default_state_folder() {
    return files::default_folder();
}

std::string state_folder(const CommandLine& command_line) {
    if (auto named = command_line.value_of(kStateDirOption)) return *named;
    return default_state_folder();
}

FileKeeper::FileKeeper(std::string folder, bool new_game, Say say, BeforeStep before_step,
                       bool take_over)
    : folder_(files::tidy_folder(std::move(folder))),
      say_(std::move(say)),
      before_step_(std::move(before_step)) {
    const std::string not_kept = ": this game is not kept";
    if (folder_.empty()) {
        say_("no folder to keep games in (" + std::string(files::default_folder_source()) + ")" +
             not_kept);
        return;
    }
    if (const files::Error error = files::make_folders(folder_); error != 0) {
        say_("cannot keep games in " + folder_ + " (" + files::describe(error) + ")" + not_kept);
        return;
    }
    const std::string lock_path = files::join(folder_, kLockFileName);
    if (const files::Error error = lock_.open(lock_path); error != 0) {
        say_("cannot keep games in " + folder_ + " (" + files::describe(error) + ")" + not_kept);
        return;
    }
    // A zero wait tries the lock once. The longer wait of 3000 ms follows only if the folder is
    // held, take_over is set and the holder could be asked.
    files::Error error = lock_.take(std::chrono::milliseconds(0));
    if (error == files::held_elsewhere() && take_over && files::ask_holder_to_let_go(folder_)) {
        error = lock_.take(kTakeoverWait);
        if (error == files::held_elsewhere()) {
            lock_.release();
            say_("the game that keeps its state in " + folder_ + " did not let go of it in time" +
                 not_kept);
            return;
        }
    }
    if (error != 0) {
        lock_.release();
        if (error == files::held_elsewhere()) {
            say_("another game keeps its state in " + folder_ + not_kept);
        } else {
            say_("cannot lock " + lock_path + " (" + files::describe(error) + ")" + not_kept);
        }
        return;
    }
    lock_.name_holder();
    // Must come after the lock is taken: before that, a matching file could be another program's
    // write in progress.
    remove_unfinished_writes(folder_);
    if (new_game && files::exists(game_path())) {
        say_("a game is kept in " + game_path() + " for the next start without " +
             std::string(kNewGameOption) + not_kept);
        lock_.release();  // free for a program that goes on with the kept game
        return;
    }
    try {
        // write_on looks at pending_ and finishing_, not keeping_, so the thread may already be
        // waiting when keeping_ turns true below.
        writer_ = files::thread_without_signals([this] { write_on(); });
    } catch (const std::system_error& failure) {
        say_("cannot start the writer of " + game_path() + " (" + failure.what() + ")" + not_kept);
        lock_.release();
        return;
    }
    keeping_ = true;
}

FileKeeper::~FileKeeper() {
    // The writer is joined before the lock goes, so it cannot write into a folder that another
    // program has taken.
    finish();
    lock_.release();
}

bool FileKeeper::keeping() const {
    std::lock_guard lock(mutex_);
    return keeping_;
}

std::string FileKeeper::game_path() const {
    return files::join(folder_, kGameName);
}

// The writer thread is not ended here: with pending_ empty it sleeps until finish wakes it.
void FileKeeper::stop_keeping() {
    keeping_ = false;
    pending_.reset();
    unwritten_.clear();
    lock_.release();
}

std::string FileKeeper::load() {
    std::lock_guard lock(mutex_);
    if (!keeping_) return {};
    std::string text;
    const files::Error error = files::read_file(game_path(), text, kLongestGameText);
    if (files::missing(error)) return {};
    if (error != 0) {
        say_("cannot read " + game_path() + " (" + files::describe(error) +
             "): this game is not kept");
        // An unreadable file is left as it is; with keeping off, a later keep cannot replace it.
        stop_keeping();
        return {};
    }
    if (text.empty()) {
        move_aside();  // not a game at all, but no less damaged for that
    }
    return text;
}

void FileKeeper::keep(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!keeping_ || finishing_) return;
    // If A is being written while B and then C arrive, C replaces B and the writer goes from A to
    // C.
    pending_ = text;  // one not yet written is never wanted again
    work_.notify_one();
}

void FileKeeper::forget() {
    std::unique_lock lock(mutex_);
    pending_.reset();
    unwritten_.clear();
    if (!keeping_) return;
    // A write under way would put the file back after its removal. pending_ was emptied first, so
    // the writer has no older state to pick up next.
    settled_.wait(lock, [this] { return !writing_; });
    // Otherwise a later state with the same text would be taken as already in the file and
    // skipped.
    on_disk_.clear();
    const files::Error error = files::remove_file(game_path());
    if (error == 0) {
        files::sync_folder(folder_);
        return;
    }
    if (files::missing(error)) return;
    // Said, since the game that ended would come back at the next start.
    say_("could not remove the ended game's file " + game_path() + " (" + files::describe(error) +
         "): it will come back at the next start");
}

// The text is not needed, since the file itself is renamed.
void FileKeeper::set_aside(const std::string& /*text*/) {
    std::lock_guard lock(mutex_);
    move_aside();
}

// Called with mutex_ held, by load and set_aside. An empty name from the rename means it failed,
// with the cause in error.
void FileKeeper::move_aside() {
    if (!keeping_) return;
    files::Error error = 0;
    const std::string aside = files::rename_to_free_name(
        game_path(), files::join(folder_, kDamagedPrefix) + files::utc_stamp(), error);
    if (aside.empty()) {
        // Never written over: it stays for the player to look at.
        say_("the kept game in " + game_path() + " is damaged or of another version and " +
             "cannot be moved aside (" + files::describe(error) + "): this game is not kept");
        stop_keeping();
        return;
    }
    on_disk_.clear();
    files::sync_folder(folder_);
    say_("the kept game in " + game_path() + " was damaged or of another version: moved to " +
         aside + "; a new game begins");
}

bool FileKeeper::write_kept() {
    std::unique_lock lock(mutex_);
    if (!keeping_) return true;
    const auto settled = [this] { return !pending_ && !writing_; };
    settled_.wait(lock, settled);
    // After finish has begun the writer may be gone, and a wait for a new pending_ would then
    // never end.
    if (!unwritten_.empty() && !finishing_) {
        pending_ = unwritten_;  // the latest state once more: the disk may have room again
        work_.notify_one();
        settled_.wait(lock, settled);
    }
    // If the second try failed too, write_on has filled unwritten_ again and this is false.
    return unwritten_.empty();
}

void FileKeeper::finish() {
    // Two callers at once take turns: the second finds the thread already joined and returns.
    std::lock_guard finishing(finish_mutex_);
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
        work_.notify_one();
    }
    // mutex_ is free by now; the writer needs it to take the last state, so joining with it held
    // would hang.
    if (writer_.joinable()) writer_.join();
}

void FileKeeper::write_on() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return pending_ || finishing_; });
        // A pending state goes before the end: with both set, it is written first and the next
        // pass returns.
        if (!pending_) return;  // finished, and all written
        std::string text = std::move(*pending_);
        pending_.reset();
        // A text equal to the file's skips the disk but still counts as success below. With A in
        // the file and a failed B, a new A clears the failure.
        if (text != on_disk_) {
            writing_ = true;
            // Unlocked so that keep can hand over newer states during a slow write; writing_ marks
            // the gap for those waiting on settled_.
            lock.unlock();
            const files::Error error =
                files::write_whole(folder_, game_path(), kNewGamePrefix, text, before_step_);
            lock.lock();
            writing_ = false;
            if (error != 0) {
                unwritten_ = std::move(text);
                // Once, not at every turn: the next turn's state tries again.
                if (!failing_) {
                    // say_ runs with mutex_ held, so it must not call back into a method that
                    // locks it.
                    say_("could not keep the game in " + game_path() + " (" +
                         files::describe(error) + ")");
                }
                failing_ = true;
                // A failure settles the writer as well: write_kept wakes and sees unwritten_.
                // on_disk_ keeps the last text that was written.
                settled_.notify_all();
                continue;
            }
            on_disk_ = std::move(text);
        }
        unwritten_.clear();
        failing_ = false;
        settled_.notify_all();
    }
}

}  // namespace deepvaults
