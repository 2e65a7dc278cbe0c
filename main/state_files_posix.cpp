// The file keeper's calls on Linux and other POSIX systems.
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

#include "main/durable_write_calls.h"
#include "main/file_keeper.h"
#include "main/state_files.h"

namespace deepvaults {

namespace state_files {

namespace {

// Null is accepted, so what getenv or the password entry gives can be passed straight in; an empty
// string fails on its first character.
bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// A write may take fewer bytes than asked: if 4096 of 10000 go through, the next call starts at
// 4096 and asks for 5904. Returns 0 or the errno of the failed call.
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

// A rename survives a power cut once the folder holding the name is synced too. Failures here are
// not reported to the caller.
void sync_folder_through(const DurableWriteCalls& calls, const std::string& folder) {
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    calls.sync(fd);
    calls.close(fd);
}

}  // namespace

std::string describe(Error error) {
    return std::strerror(error);
}

bool missing(Error error) {
    return error == ENOENT;
}

// The same value FolderLock::take returns when its wait runs out, so a caller can tell a held lock
// from other errors.
Error held_elsewhere() {
    return EWOULDBLOCK;
}

// A relative XDG_STATE_HOME or HOME counts as unset. With neither usable the password entry
// decides, and an empty result means no folder was found.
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

// Creates each missing parent in turn: for "/a/b" the search from position 1 finds the slash at 2
// and makes "/a", then finds none, so the whole path is made and the loop ends.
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
        // EEXIST comes for a plain file too, so the type is checked; stat follows links, so a link
        // to a folder will do.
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

// A folder that cannot be opened gives the same empty list as one without matches. Names come
// without the folder, in readdir's order, unsorted.
std::vector<std::string> names_starting(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    return names;
}

// lstat looks at the name itself, so a link whose target is gone still counts as there.
bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

Error remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// Appends to `text`, which should come in empty, since its size counts towards the limit. A longer
// file is cut to `longest` + 1 bytes, which shows the caller it was too long: with a limit of 64,
// a 5000-byte file leaves 65.
Error read_file(const std::string& path, std::string& text, std::size_t longest) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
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
    // The table is filled by position, so the order must follow the struct's members. open is
    // variadic and needs the lambda to get a fixed signature.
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

Error write_whole(const std::string& folder, const std::string& path,
                  std::string_view temporary_prefix, const std::string& text,
                  const BeforeStep& before) {
    return write_whole(system_write_calls(), folder, path, temporary_prefix, text, before);
}

// The text goes to a temporary file in the same folder, then is renamed over `path`, so a reader
// finds the old text or the new, whole. `before` may be empty; otherwise it is told of each step
// just ahead of it.
Error write_whole(const DurableWriteCalls& calls, const std::string& folder,
                  const std::string& path, std::string_view temporary_prefix,
                  const std::string& text, const BeforeStep& before) {
    const auto step = [&before](WriteStep next) {
        if (before) before(next);
    };
    // make_temporary replaces the six X's in place, so from then on this string is the file's real
    // name.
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
        // Synced ahead of the rename: otherwise a crash could leave the final name on a file whose
        // text never reached the disk.
        step(WriteStep::sync);
        if (calls.sync(fd) != 0) error = errno;
    }
    step(WriteStep::close);
    // Closed after a failure too, so the descriptor does not leak; the earlier error wins over one
    // from close.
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

// Tries `base`, then `base`-2 up to `base`-999. Returns the name taken, or an empty string with
// `error` set, EEXIST if all were in use.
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

// Opening takes no lock yet; that is `take`. A lock held before is let go first, and a symbolic
// link at the path is refused.
Error FolderLock::open(const std::string& path) {
    release();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd_ >= 0 ? 0 : errno;
}

// Needs an open file. The deadline is checked after a try, so a zero wait still makes one attempt;
// the steady clock keeps changes of the system time out of it.
Error FolderLock::take(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        ::usleep(20'000);
    }
}

// To be called with the lock held, as it replaces the holder's record that lock_holder reads.
// Without the truncation, "99" written over "12345" would leave a stray "45" line.
void FolderLock::name_holder() {
    const std::string record = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0) return;
    (void)::pwrite(fd_, record.data(), record.size(), 0);
}

// Closing the descriptor drops the lock, but the file and its process number stay behind, so a
// record alone does not prove a holder.
void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FolderLock::is_open() const {
    return fd_ >= 0;
}

// True means a holder was found and signalled, not that it has let go: the lock must still be won
// with FolderLock::take.
bool ask_holder_to_let_go(const std::string& folder) {
    const auto holder = lock_holder(folder);
    if (!holder) return false;
    // It keeps its game as on a hang-up and lets go; its game is then this one's.
    ::kill(*holder, SIGUSR1);
    return true;
}

// A new thread inherits its creator's signal mask, so everything is blocked just while it is
// created. The caller's own mask comes back on both paths, also when the thread cannot start.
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

}  // namespace state_files

// The record may be stale and its number reused by another process, so it counts only if that
// process belongs to this user and its executable's name starts with `program_prefix`. Any doubt
// gives nullopt, and nobody is signalled.
std::optional<pid_t> lock_holder(const std::string& folder, std::string_view program_prefix) {
    std::string text;
    if (state_files::read_file(state_files::join(folder, "lock"), text, 64) != 0)
        return std::nullopt;
    // Digits and a line break, nothing else: a number of a sane size.
    if (text.empty() || text.back() != '\n' || text.size() > 12) return std::nullopt;
    text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0')
        return std::nullopt;
    // At most 11 digits get here; where long is too small for them, strtol gives its largest
    // value, which the range check refuses.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number <= 1 || number > 1L << 22) return std::nullopt;
    const auto pid = static_cast<pid_t>(number);
    if (pid == ::getpid()) return std::nullopt;
    const std::string process = "/proc/" + text;
    struct stat status {};
    if (::stat(process.c_str(), &status) != 0 || status.st_uid != ::getuid()) return std::nullopt;
    char exe[4096];
    // readlink adds no terminating null, so the view is built from the returned length.
    const ssize_t length = ::readlink((process + "/exe").c_str(), exe, sizeof exe - 1);
    if (length <= 0) return std::nullopt;
    const std::string_view path(exe, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.substr(0, program_prefix.size()) != program_prefix) return std::nullopt;
    return pid;
}

}  // namespace deepvaults
