#include "keeper/file_keeper.h"

#include <system_error>
#include <thread>

#include "keeper/state_files.h"

namespace keeper {

namespace {

namespace files = state_files;

constexpr char kGameName[] = "game";
constexpr char kNewGamePrefix[] = "game.new-";
constexpr char kDamagedPrefix[] = "game.damaged-";
// A kept game is a few hundred bytes: anything much longer is not one, and is not read whole.
constexpr std::size_t kLongestGameText = 64 * 1024;
// How often a start that waits for a holder to let go tries the lock again.
constexpr std::chrono::milliseconds kLockRetry{10};
constexpr char kNotKept[] = ": this game is not kept";

// What is in a file's place, for a line that says so.
std::string kind_words(files::Kind kind) {
    switch (kind) {
        case files::Kind::link:
            return "a symbolic link";
        case files::Kind::folder:
            return "a folder";
        case files::Kind::fifo:
            return "a FIFO";
        case files::Kind::device:
            return "a device";
        case files::Kind::socket:
            return "a socket";
        case files::Kind::none:
        case files::Kind::file:
        case files::Kind::other:
            break;
    }
    return "not a regular file";
}

// "a FIFO, not a kept game"; "not a regular file, nor a kept game".
std::string not_a(files::Kind kind, const std::string& what) {
    const std::string words = kind_words(kind);
    return words.starts_with("not ") ? words + ", nor " + what : words + ", not " + what;
}

// Removes what an interrupted write left behind: never a kept game, only one not yet whole.
void remove_unfinished_writes(const std::string& folder) {
    for (const std::string& name : files::names_starting(folder, kNewGamePrefix))
        files::remove_file(files::join(folder, name));
}

}  // namespace

FileKeeper::FileKeeper(std::string folder, std::string_view new_game, Say say,
                       BeforeStep before_step, bool take_over)
    : folder_(files::tidy_folder(std::move(folder))),
      say_(std::move(say)),
      before_step_(std::move(before_step)) {
    if (folder_.empty()) {
        say_("no folder to keep games in (" + std::string(files::default_folder_source()) + ")" +
             kNotKept);
        return;
    }
    if (const files::Error error = files::make_folders(folder_); error != 0) {
        say_("cannot keep games in " + folder_ + " (" + files::describe(error) + ")" + kNotKept);
        return;
    }
    if (const std::string unsafe = files::unsafe_folder(folder_); !unsafe.empty()) {
        say_("cannot keep games in " + folder_ + " (" + unsafe + ")" + kNotKept);
        return;
    }
    const std::string lock_path = files::join(folder_, files::kLockFileName);
    if (const files::Error error = lock_.open(lock_path); error != 0) {
        // Never set aside: racing starts would each put another's fresh lock aside.
        if (error == files::kNotAFile) {
            say_("cannot keep games in " + folder_ + ": " + lock_path + " is " +
                 not_a(files::kind_of(lock_path), "a lock file") + kNotKept);
        } else {
            say_("cannot open the lock " + lock_path + " (" + files::describe(error) + ")" +
                 kNotKept);
        }
        return;
    }
    if (!take_lock(take_over)) {
        lock_.release();
        return;
    }
    lock_.name_holder();
    remove_unfinished_writes(folder_);
    // Whatever is in the game's place and is not a file goes aside before anything reads it, so
    // that a new game does not take it for a kept game either.
    if (const files::Kind kind = files::kind_of(game_path());
        kind != files::Kind::none && kind != files::Kind::file) {
        if (!put_aside(game_path() + " is " + not_a(kind, "a kept game"))) {
            lock_.release();
            return;
        }
    }
    if (!new_game.empty() && files::exists(game_path())) {
        say_("a game is kept in " + game_path() + " for the next start without " +
             std::string(new_game) + kNotKept);
        lock_.release();  // free for a program that goes on with the kept game
        return;
    }
    try {
        writer_ = files::thread_without_signals([this] { write_on(); });
    } catch (const std::system_error& failure) {
        say_("cannot start the writer of " + game_path() + " (" + failure.what() + ")" + kNotKept);
        lock_.release();
        return;
    }
    keeping_ = true;
}

bool FileKeeper::take_lock(bool take_over) {
    using State = files::LockHolder::State;
    using Clock = std::chrono::steady_clock;
    files::Error error = lock_.take(std::chrono::milliseconds(0));
    // Held: by a game that may be asked to let go, or by one that has ended or is ending (its
    // lock goes a moment after it), or by one that has not yet named itself in the record. Each
    // time the lock is tried again, the holder is looked at again: the one met may be gone, and
    // another start may have taken the lock meanwhile.
    auto deadline = Clock::now() + kTakeoverWait;
    files::LockHolder holder;
    long asked = 0;
    while (error == files::held_elsewhere()) {
        holder = files::holder_of(folder_);
        if (holder.state == State::stranger) break;
        if (holder.state == State::game && holder.id != asked) {
            if (!take_over || !holder.askable) break;
            // Each holder asked once, and given the whole wait to let go.
            if (files::ask_to_let_go(holder.id)) {
                asked = holder.id;
                deadline = Clock::now() + kTakeoverWait;
            }
        }
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(kLockRetry);
        error = lock_.take(std::chrono::milliseconds(0));
    }
    if (error == 0) return true;
    const std::string lock_path = files::join(folder_, files::kLockFileName);
    if (error != files::held_elsewhere()) {
        say_("cannot lock " + lock_path + " (" + files::describe(error) + ")" + kNotKept);
        return false;
    }
    switch (holder.state) {
        case State::game:
            if (holder.id == asked) {
                say_("the game that keeps its state in " + folder_ +
                     " did not let go of it in time" + kNotKept);
            } else {
                say_("another game keeps its state in " + folder_ + kNotKept);
            }
            break;
        case State::stranger:
            say_("the lock " + lock_path + " is held by another program (process " +
                 std::to_string(holder.id) + "), which is not a game of this user to ask" +
                 kNotKept);
            break;
        case State::ended:
            say_("the game that kept its state in " + folder_ + " has ended (process " +
                 std::to_string(holder.id) + "), but its lock was not let go in time" + kNotKept);
            break;
        case State::unnamed:
            say_("the lock " + lock_path +
                 " is held by a program that neither its record nor the system names" + kNotKept);
            break;
    }
    return false;
}

FileKeeper::~FileKeeper() {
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
    if (error == files::kNotAFile) {
        // Put there since the start.
        move_aside(game_path() + " is " + not_a(files::kind_of(game_path()), "a kept game"));
        return {};
    }
    if (files::denied(error)) {
        move_aside("the kept game in " + game_path() + " cannot be read (" +
                   files::describe(error) + ")");
        return {};
    }
    if (error != 0) {
        say_("cannot read " + game_path() + " (" + files::describe(error) + ")" + kNotKept);
        stop_keeping();
        return {};
    }
    if (text.empty()) {
        set_aside_damaged();  // not a game at all, but no less damaged for that
        return text;
    }
    // What the file holds: a game gone on with is not written again until it changes.
    on_disk_ = text;
    return text;
}

void FileKeeper::keep(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!keeping_ || finishing_) return;
    pending_ = text;  // one not yet written is never wanted again
    work_.notify_one();
}

void FileKeeper::forget() {
    std::unique_lock lock(mutex_);
    pending_.reset();
    unwritten_.clear();
    if (!keeping_) return;
    settled_.wait(lock, [this] { return !writing_; });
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

void FileKeeper::set_aside(const std::string& /*text*/) {
    std::lock_guard lock(mutex_);
    set_aside_damaged();
}

void FileKeeper::set_aside_damaged() {
    const std::string kept = "the kept game in " + game_path();
    move_aside(kept + " is damaged or of another version",
               kept + " was damaged or of another version");
}

void FileKeeper::move_aside(const std::string& what, const std::string& what_was) {
    if (!keeping_) return;
    if (!put_aside(what, what_was)) stop_keeping();
    on_disk_.clear();
}

bool FileKeeper::put_aside(const std::string& what, const std::string& what_was) {
    files::Error error = 0;
    const std::string aside = files::rename_to_free_name(
        game_path(), files::join(folder_, kDamagedPrefix) + files::utc_stamp(), error);
    if (aside.empty()) {
        // Never written over: it stays for the player to look at.
        say_(what + " and cannot be moved aside (" + files::describe(error) + ")" + kNotKept);
        return false;
    }
    files::sync_folder(folder_);
    say_((what_was.empty() ? what : what_was) + ": moved to " + aside + "; a new game begins");
    return true;
}

bool FileKeeper::write_kept() {
    std::unique_lock lock(mutex_);
    if (!keeping_) return true;
    const auto settled = [this] { return !pending_ && !writing_; };
    settled_.wait(lock, settled);
    if (!unwritten_.empty() && !finishing_) {
        pending_ = unwritten_;  // the latest state once more: the disk may have room again
        work_.notify_one();
        settled_.wait(lock, settled);
    }
    return unwritten_.empty();
}

void FileKeeper::finish() {
    std::lock_guard finishing(finish_mutex_);
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
        work_.notify_one();
    }
    if (writer_.joinable()) writer_.join();
}

void FileKeeper::write_on() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return pending_ || finishing_; });
        if (!pending_) return;  // finished, and all written
        std::string text = std::move(*pending_);
        pending_.reset();
        if (text != on_disk_) {
            writing_ = true;
            lock.unlock();
            const files::Error error =
                files::write_whole(folder_, game_path(), kNewGamePrefix, text, before_step_);
            lock.lock();
            writing_ = false;
            if (error != 0) {
                unwritten_ = std::move(text);
                // Once, not at every turn: the next turn's state tries again.
                if (!failing_) {
                    say_("could not keep the game in " + game_path() + " (" +
                         files::describe(error) + ")");
                }
                failing_ = true;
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

}  // namespace keeper
