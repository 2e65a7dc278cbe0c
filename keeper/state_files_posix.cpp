// The file keeper's calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "keeper/durable_write_calls.h"
#include "keeper/state_files.h"

namespace keeper {

namespace state_files {

namespace {

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

int write_all(const DurableWriteCalls& calls, int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = calls.write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

void sync_folder_through(const DurableWriteCalls& calls, const std::string& folder) {
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    calls.sync(fd);
    calls.close(fd);
}

}  // namespace

// The keeper's opens, and who holds its lock.
namespace {

// Opens `path` only if it is a regular file: never through a symbolic link (O_NOFOLLOW), never
// waiting on a FIFO or a device that nobody writes to (O_NONBLOCK, then fstat). One found by
// its name is not opened at all, so that no device is ever opened; fstat has the last word, on
// what was opened. The descriptor, or -1 with the error in `error` (kNotAFile).
int open_file(const std::string& path, int flags, Error& error) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = kNotAFile;
        return -1;
    }
    const int fd =
        ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = errno;
        // Put in the file's place since the look above.
        if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) error = kNotAFile;
        return -1;
    }
    if (::fstat(fd, &status) != 0) error = errno;
    if (error == 0 && !S_ISREG(status.st_mode)) error = kNotAFile;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    // A regular file's reads and writes wait as they should.
    const int file_flags = ::fcntl(fd, F_GETFL);
    if (file_flags >= 0) ::fcntl(fd, F_SETFL, file_flags & ~O_NONBLOCK);
    error = 0;
    return fd;
}

// The process id of the flock held on the file `device`:`inode`, as the system's table of
// locks gives it; 0 when it gives none (no such lock, no /proc, or an owner out of sight of
// this pid namespace, which it shows as 0).
long flock_owner(dev_t device, ino_t inode) {
    std::FILE* table = std::fopen("/proc/locks", "re");
    if (table == nullptr) return 0;
    long owner = 0;
    char line[256];
    // A line per lock, as "1: FLOCK  ADVISORY  WRITE 12345 fe:00:10953724 0 EOF"; one waiting
    // has "->" after the number, read as its kind and so passed over. A bounded table: the
    // system's, but of every program's locks.
    for (int lines = 0; lines < 100'000 && std::fgets(line, sizeof line, table) != nullptr;
         ++lines) {
        char kind[16] = {};
        long pid = 0;
        unsigned major_number = 0;
        unsigned minor_number = 0;
        unsigned long long inode_number = 0;
        if (std::sscanf(line, "%*d: %15s %*15s %*15s %ld %x:%x:%llu", kind, &pid, &major_number,
                        &minor_number, &inode_number) != 5)
            continue;
        if (std::strcmp(kind, "FLOCK") == 0 && major_number == major(device) &&
            minor_number == minor(device) && inode_number == inode) {
            owner = pid;
            break;
        }
    }
    std::fclose(table);
    return owner;
}

// The process id the lock's record holds: digits and a line break, nothing else, a number of a
// sane size; 0 for none.
long recorded_pid(const std::string& lock) {
    std::string text;
    if (read_file(lock, text, 64) != 0) return 0;
    if (text.empty() || text.back() != '\n' || text.size() > 12) return 0;
    text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0')
        return 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number <= 1 || number > 1L << 22) return 0;
    return number;
}

// What the live process `pid` is to this program: a game of this user's whose executable's
// name begins with `program_prefix`, one ended or ending, or a stranger.
LockHolder classify(long pid, std::string_view program_prefix) {
    using State = LockHolder::State;
    if (pid == ::getpid()) return {State::game, pid, false};
    const std::string process = "/proc/" + std::to_string(pid);
    struct stat status {};
    if (::stat(process.c_str(), &status) != 0) return {State::ended, pid, false};
    if (status.st_uid != ::getuid()) return {State::stranger, pid, false};
    char exe[4096];
    const ssize_t length = ::readlink((process + "/exe").c_str(), exe, sizeof exe - 1);
    // A process being killed has let go of its memory, and with it its executable, before it
    // lets go of its files: that lock is about to go.
    if (length <= 0) return {errno == ENOENT ? State::ended : State::stranger, pid, false};
    const std::string_view path(exe, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.substr(0, program_prefix.size()) != program_prefix)
        return {State::stranger, pid, false};
    return {State::game, pid, true};
}

LockHolder holder_named(const std::string& folder, std::string_view program_prefix) {
    const std::string lock = join(folder, kLockFileName);
    struct stat status {};
    long pid = 0;
    if (::lstat(lock.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        pid = flock_owner(status.st_dev, status.st_ino);
    if (pid <= 0) pid = recorded_pid(lock);
    if (pid <= 0) return {};
    return classify(pid, program_prefix);
}

}  // namespace

std::string describe(Error error) {
    if (error == kNotAFile) return "not a regular file";
    return std::strerror(error);
}

bool missing(Error error) {
    return error == ENOENT;
}

bool denied(Error error) {
    return error == EACCES || error == EPERM;
}

Error held_elsewhere() {
    return EWOULDBLOCK;
}

std::string default_folder() {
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

std::string_view default_folder_source() {
    return "neither XDG_STATE_HOME nor HOME is set";
}

std::string tidy_folder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string join(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

Error make_folders(const std::string& folder) {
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

void sync_folder(const std::string& folder) {
    sync_folder_through(system_write_calls(), folder);
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

Kind kind_of(const std::string& path) {
    using Type = std::filesystem::file_type;
    std::error_code error;
    switch (std::filesystem::symlink_status(path, error).type()) {
        case Type::not_found:  // a folder on the way missing too
            return Kind::none;
        case Type::regular:
            return Kind::file;
        case Type::symlink:
            return Kind::link;
        case Type::directory:
            return Kind::folder;
        case Type::fifo:
            return Kind::fifo;
        case Type::block:
        case Type::character:
            return Kind::device;
        case Type::socket:
            return Kind::socket;
        default:
            return Kind::other;
    }
}

std::string unsafe_folder(const std::string& folder) {
    // Through a symbolic link, as the system goes: the user may have put the folder elsewhere.
    // Where it leads must be this user's alone, or another could put a game or a lock there.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return describe(errno);
    if (!S_ISDIR(status.st_mode)) return describe(ENOTDIR);
    if (status.st_uid != ::geteuid()) return "it belongs to another user";
    if ((status.st_mode & S_IWOTH) != 0) return "anyone may write in it";
    return {};
}

Error remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

Error read_file(const std::string& path, std::string& text, std::size_t longest) {
    Error opened = 0;
    const int fd = open_file(path, O_RDONLY, opened);
    if (fd < 0) return opened;
    char buffer[4096];
    int error = 0;
    while (text.size() <= longest) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) error = errno;
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (text.size() > longest + 1) text.resize(longest + 1);
    return error;
}

const DurableWriteCalls& system_write_calls() {
    static const DurableWriteCalls calls = {
        ::mkostemp,
        ::fchmod,
        ::write,
        ::fsync,
        ::close,
        ::rename,
        ::unlink,
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    };
    return calls;
}

Error write_whole(const DurableWriteCalls& calls, const std::string& folder,
                  const std::string& path, std::string_view temporary_prefix,
                  const std::string& text, const BeforeStep& before) {
    const auto step = [&before](WriteStep next) {
        if (before) before(next);
    };
    std::string temporary = join(folder, temporary_prefix) + "XXXXXX";
    step(WriteStep::create);
    const int fd = calls.make_temporary(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    step(WriteStep::set_mode);
    int error = calls.set_mode(fd, 0600) == 0 ? 0 : errno;
    if (error == 0) {
        step(WriteStep::write);
        error = write_all(calls, fd, text);
    }
    if (error == 0) {
        step(WriteStep::sync);
        if (calls.sync(fd) != 0) error = errno;
    }
    step(WriteStep::close);
    if (calls.close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        step(WriteStep::rename);
        if (calls.rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    }
    if (error != 0) {
        calls.remove(temporary.c_str());
        return error;
    }
    step(WriteStep::sync_folder);
    sync_folder_through(calls, folder);
    return 0;
}

std::string rename_to_free_name(const std::string& path, const std::string& base, Error& error) {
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

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

Error FolderLock::open(const std::string& path) {
    release();
    Error error = 0;
    fd_ = open_file(path, O_RDWR | O_CREAT, error);
    return error;
}

Error FolderLock::take(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        ::usleep(20'000);
    }
}

void FolderLock::name_holder() {
    // Written over the earlier record before the file is cut to its length: a disk with no room
    // left still takes a record no longer than the one the file holds. One it does not take is
    // no record rather than another program's; the system's table of locks names the holder
    // either way.
    const std::string record = std::to_string(::getpid()) + "\n";
    const ssize_t written = ::pwrite(fd_, record.data(), record.size(), 0);
    const auto length = written == static_cast<ssize_t>(record.size()) ? written : 0;
    (void)::ftruncate(fd_, length);
}

void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FolderLock::is_open() const {
    return fd_ >= 0;
}

LockHolder holder_of(const std::string& folder) {
    return holder_named(folder, "deepvaults");
}

bool ask_to_let_go(long id) {
    // It keeps its game as on a hang-up and lets go; its game is then this one's.
    return ::kill(static_cast<pid_t>(id), SIGUSR1) == 0;
}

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

std::optional<pid_t> lock_holder(const std::string& folder, std::string_view program_prefix) {
    const LockHolder holder = holder_named(folder, program_prefix);
    if (holder.state != LockHolder::State::game || !holder.askable) return std::nullopt;
    return static_cast<pid_t>(holder.id);
}

}  // namespace state_files

}  // namespace keeper
