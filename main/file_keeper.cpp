#include "main/file_keeper.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace deepvaults {

namespace {

constexpr char kGameName[] = "game";
constexpr char kLockName[] = "lock";
constexpr char kNewGamePrefix[] = "game.new-";
constexpr char kDamagedPrefix[] = "game.damaged-";
// A kept game is a few hundred bytes: anything much longer is not one, and is not read whole.
constexpr std::size_t kLongestGameText = 64 * 1024;

std::string reason(int error) {
    return std::strerror(error);
}

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Makes `folder` and any missing folder above it, each one readable by its owner only; folders
// that exist are left as they are. 0, or the error.
int make_folders(const std::string& folder) {
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        if (part.empty() || part == "/") continue;
        if (::mkdir(part.c_str(), 0700) == 0) {
            ::chmod(part.c_str(), 0700);  // whatever the umask
            continue;
        }
        if (errno != EEXIST) return errno;
        struct stat status {};
        if (::stat(part.c_str(), &status) != 0) return errno;
        if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    }
    return 0;
}

// Makes what happened in the folder (a rename, a removal) last through a power cut.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes what an interrupted write left behind: never a kept game, only one not yet whole.
void remove_unfinished_writes(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strncmp(entry->d_name, kNewGamePrefix, sizeof kNewGamePrefix - 1) == 0)
            leftovers.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    for (const std::string& name : leftovers) ::unlink((folder + "/" + name).c_str());
}

// 0, or the error; `text` holds at most kLongestGameText + 1 bytes.
int read_file(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    char buffer[4096];
    int error = 0;
    while (text.size() <= kLongestGameText) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) error = errno;
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (text.size() > kLongestGameText + 1) text.resize(kLongestGameText + 1);
    return error;
}

int write_all(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

// Writes `text` into `path` whole or not at all: a new file beside it, on disk, then renamed
// over it, and the rename on disk too. `before` is told each step before it is taken. 0, or the
// error.
int write_whole(const std::string& folder, const std::string& path, const std::string& text,
                const FileKeeper::BeforeStep& before) {
    using Step = FileKeeper::WriteStep;
    const auto step = [&before](Step next) {
        if (before) before(next);
    };
    std::string temporary = folder + "/" + kNewGamePrefix + "XXXXXX";
    step(Step::create);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    step(Step::set_mode);
    int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    if (error == 0) {
        step(Step::write);
        error = write_all(fd, text);
    }
    if (error == 0) {
        step(Step::sync);
        if (::fsync(fd) != 0) error = errno;
    }
    step(Step::close);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        step(Step::rename);
        if (::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    step(Step::sync_folder);
    sync_folder(folder);
    return 0;
}

// Starts `body` on a thread that takes no signal: each stays for the game's own threads, whose
// waits some of them cut short.
std::thread thread_without_signals(std::function<void()> body) {
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        std::thread thread(std::move(body));
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return thread;
    } catch (...) {
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

// Gives `path` a new name `base`, `base`-2, `base`-3... that no file has yet. The name, or
// empty with the error in `error`.
std::string rename_to_free_name(const std::string& path, const std::string& base, int& error) {
    for (int number = 1; number < 1000; ++number) {
        const std::string name = number == 1 ? base : base + "-" + std::to_string(number);
        // link fails on a name already taken, where rename would replace its file.
        if (::link(path.c_str(), name.c_str()) == 0) {
            ::unlink(path.c_str());
            error = 0;
            return name;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: the name is free, and only this program renames
        // in the locked folder.
        if (errno == EPERM || errno == EMLINK || errno == ENOTSUP) {
            struct stat status {};
            if (::lstat(name.c_str(), &status) == 0) continue;
            if (::rename(path.c_str(), name.c_str()) == 0) {
                error = 0;
                return name;
            }
        }
        error = errno;
        return {};
    }
    error = EEXIST;
    return {};
}

// The lock's record: this program's pid, in place of any earlier holder's.
void write_holder(int lock_fd) {
    const std::string record = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock_fd, 0) != 0) return;
    (void)::pwrite(lock_fd, record.data(), record.size(), 0);
}

// Waits up to `wait` for the lock, trying it every few milliseconds. 0, or the error.
int lock_within(int lock_fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        ::usleep(20'000);
    }
}

}  // namespace

std::optional<pid_t> lock_holder(const std::string& folder, std::string_view program_prefix) {
    std::string text;
    if (read_file(folder + "/" + kLockName, text) != 0) return std::nullopt;
    // Digits and a line break, nothing else: a number of a sane size.
    if (text.empty() || text.back() != '\n' || text.size() > 12) return std::nullopt;
    text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0')
        return std::nullopt;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number <= 1 || number > 1L << 22) return std::nullopt;
    const auto pid = static_cast<pid_t>(number);
    if (pid == ::getpid()) return std::nullopt;
    const std::string process = "/proc/" + text;
    struct stat status {};
    if (::stat(process.c_str(), &status) != 0 || status.st_uid != ::getuid()) return std::nullopt;
    char exe[4096];
    const ssize_t length = ::readlink((process + "/exe").c_str(), exe, sizeof exe - 1);
    if (length <= 0) return std::nullopt;
    const std::string_view path(exe, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.substr(0, program_prefix.size()) != program_prefix) return std::nullopt;
    return pid;
}

std::string default_state_folder() {
    const char* state_home = std::getenv("XDG_STATE_HOME");
    if (absolute(state_home)) return std::string(state_home) + "/deepvaults";
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (!absolute(home)) return {};
    std::string folder = home;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/.local/state/deepvaults";
}

std::string state_folder(const CommandLine& command_line) {
    if (auto named = command_line.value_of(kStateDirOption)) return *named;
    return default_state_folder();
}

FileKeeper::FileKeeper(std::string folder, bool new_game, Say say, BeforeStep before_step,
                       bool take_over)
    : folder_(std::move(folder)), say_(std::move(say)), before_step_(std::move(before_step)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    const std::string not_kept = ": this game is not kept";
    if (folder_.empty()) {
        say_("no folder to keep games in (neither XDG_STATE_HOME nor HOME is set)" + not_kept);
        return;
    }
    if (const int error = make_folders(folder_); error != 0) {
        say_("cannot keep games in " + folder_ + " (" + reason(error) + ")" + not_kept);
        return;
    }
    const std::string lock_path = folder_ + "/" + kLockName;
    lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0) {
        say_("cannot keep games in " + folder_ + " (" + reason(errno) + ")" + not_kept);
        return;
    }
    int error = lock_within(lock_fd_, std::chrono::milliseconds(0));
    if (error == EWOULDBLOCK && take_over) {
        if (const auto holder = lock_holder(folder_)) {
            // It keeps its game as on a hang-up and lets go; its game is then this one's.
            ::kill(*holder, SIGUSR1);
            error = lock_within(lock_fd_, kTakeoverWait);
            if (error == EWOULDBLOCK) {
                ::close(lock_fd_);
                lock_fd_ = -1;
                say_("the game that keeps its state in " + folder_ +
                     " did not let go of it in time" + not_kept);
                return;
            }
        }
    }
    if (error != 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
        if (error == EWOULDBLOCK) {
            say_("another game keeps its state in " + folder_ + not_kept);
        } else {
            say_("cannot lock " + lock_path + " (" + reason(error) + ")" + not_kept);
        }
        return;
    }
    write_holder(lock_fd_);
    remove_unfinished_writes(folder_);
    struct stat status {};
    if (new_game && ::lstat(game_path().c_str(), &status) == 0) {
        say_("a game is kept in " + game_path() + " for the next start without " +
             std::string(kNewGameOption) + not_kept);
        ::close(lock_fd_);  // free for a program that goes on with the kept game
        lock_fd_ = -1;
        return;
    }
    try {
        writer_ = thread_without_signals([this] { write_on(); });
    } catch (const std::system_error& error) {
        say_("cannot start the writer of " + game_path() + " (" + error.what() + ")" + not_kept);
        ::close(lock_fd_);
        lock_fd_ = -1;
        return;
    }
    keeping_ = true;
}

FileKeeper::~FileKeeper() {
    finish();
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool FileKeeper::keeping() const {
    std::lock_guard lock(mutex_);
    return keeping_;
}

std::string FileKeeper::game_path() const {
    return folder_ + "/" + kGameName;
}

void FileKeeper::stop_keeping() {
    keeping_ = false;
    pending_.reset();
    unwritten_.clear();
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
}

std::string FileKeeper::load() {
    std::lock_guard lock(mutex_);
    if (!keeping_) return {};
    std::string text;
    const int error = read_file(game_path(), text);
    if (error == ENOENT) return {};
    if (error != 0) {
        say_("cannot read " + game_path() + " (" + reason(error) + "): this game is not kept");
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
    if (::unlink(game_path().c_str()) == 0) {
        sync_folder(folder_);
        return;
    }
    const int error = errno;
    if (error == ENOENT) return;
    // Said, since the game that ended would come back at the next start.
    say_("could not remove the ended game's file " + game_path() + " (" + reason(error) +
         "): it will come back at the next start");
}

void FileKeeper::set_aside(const std::string& /*text*/) {
    std::lock_guard lock(mutex_);
    move_aside();
}

void FileKeeper::move_aside() {
    if (!keeping_) return;
    int error = 0;
    const std::string aside =
        rename_to_free_name(game_path(), folder_ + "/" + kDamagedPrefix + utc_stamp(), error);
    if (aside.empty()) {
        // Never written over: it stays for the player to look at.
        say_("the kept game in " + game_path() + " is damaged or of another version and " +
             "cannot be moved aside (" + reason(error) + "): this game is not kept");
        stop_keeping();
        return;
    }
    on_disk_.clear();
    sync_folder(folder_);
    say_("the kept game in " + game_path() + " was damaged or of another version: moved to " +
         aside + "; a new game begins");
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
            const int error = write_whole(folder_, game_path(), text, before_step_);
            lock.lock();
            writing_ = false;
            if (error != 0) {
                unwritten_ = std::move(text);
                // Once, not at every turn: the next turn's state tries again.
                if (!failing_) {
                    say_("could not keep the game in " + game_path() + " (" + reason(error) + ")");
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

}  // namespace deepvaults
