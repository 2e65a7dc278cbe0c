// The file keeper's calls on Windows: wide paths throughout, so that a folder of any name
// (a user name that is not ASCII) works; never the ANSI calls.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdint>
#include <ctime>
#include <random>

#include "keeper/durable_write_calls.h"
#include "keeper/state_files.h"
#include "keeper/windows_text.h"

namespace keeper::state_files {

using windows_text::utf8;
using windows_text::wide;

namespace {

constexpr char kFolderName[] = "Deepvaults";

bool separator(char c) {
    return c == '\\' || c == '/';
}

// C:\..., \\server\share\... or \...: a path that does not depend on the current folder.
bool absolute(std::wstring_view path) {
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
    return path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') &&
           (path[1] == L'\\' || path[1] == L'/');
}

std::wstring environment_variable(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

// The folder of `path`, or empty at a root.
std::wstring parent_of(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/");
    if (at == std::wstring::npos || at == 0) return {};
    std::wstring parent = path.substr(0, at);
    if (parent.size() == 2 && parent[1] == L':') return {};  // C:
    return parent;
}

Error make_folder_and_above(const std::wstring& folder) {
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return 0;
    Error error = static_cast<Error>(::GetLastError());
    if (error == ERROR_PATH_NOT_FOUND) {
        const std::wstring parent = parent_of(folder);
        if (parent.empty()) return error;
        if (const Error above = make_folder_and_above(parent); above != 0) return above;
        if (::CreateDirectoryW(folder.c_str(), nullptr)) return 0;
        error = static_cast<Error>(::GetLastError());
    }
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) return error;
    // There already, or a drive's root that cannot be made: a folder will do, a file will not.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return error;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
}

Error write_all(const DurableWriteCalls& calls, HANDLE file, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const std::size_t left = text.size() - written;
        const DWORD chunk = left > 1u << 30 ? 1u << 30 : static_cast<DWORD>(left);
        DWORD count = 0;
        if (!calls.write_file(file, text.data() + written, chunk, &count, nullptr))
            return static_cast<Error>(::GetLastError());
        written += count;
    }
    return 0;
}

// A name for a new file: six letters and digits that no file in the folder has yet.
std::string random_suffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random(std::random_device{}() ^
                                     static_cast<unsigned>(::GetCurrentProcessId()));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, 'X');
    for (char& letter : suffix) letter = kLetters[pick(random)];
    return suffix;
}

// Far past any record the lock file holds, so that the record stays readable to others.
constexpr DWORD kLockedByteHigh = 1;  // at 4 GiB

}  // namespace

// The keeper's opens, and who holds its lock.
namespace {

constexpr DWORD kNotFileAttributes =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// Opens `path` only if it is a regular file: never through a link (a symbolic link or a
// junction, opened as itself with FILE_FLAG_OPEN_REPARSE_POINT), never a folder or a device.
// Shared, so that the next program can open the lock to try it and read its record. The handle,
// or INVALID_HANDLE_VALUE with the error in `error` (kNotAFile).
HANDLE open_file(const std::string& path, DWORD access, DWORD disposition, Error& error) {
    const std::wstring name = wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotFileAttributes) != 0) {
        error = kNotAFile;
        return INVALID_HANDLE_VALUE;
    }
    // Not inherited, so that a program the game starts does not keep the lock alive.
    const HANDLE file = ::CreateFileW(
        name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = static_cast<Error>(::GetLastError());
        // Put in the file's place since the look above.
        const Kind kind = kind_of(path);
        if (kind != Kind::none && kind != Kind::file) error = kNotAFile;
        return file;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(file) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & kNotFileAttributes) != 0) {
        ::CloseHandle(file);
        error = kNotAFile;
        return INVALID_HANDLE_VALUE;
    }
    error = 0;
    return file;
}

}  // namespace

std::string describe(Error error) {
    if (error == kNotAFile) return "not a regular file";
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    if (text != nullptr) ::LocalFree(text);
    // One line without its full stop: the keeper's messages go on after it.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    if (message.empty()) return "error " + std::to_string(error);
    return utf8(message);
}

bool missing(Error error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool denied(Error error) {
    return error == ERROR_ACCESS_DENIED;
}

Error held_elsewhere() {
    return ERROR_LOCK_VIOLATION;
}

std::string default_folder() {
    std::wstring base = environment_variable(L"LOCALAPPDATA");
    if (!absolute(base)) {
        base.clear();
        wchar_t* known = nullptr;
        if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)))
            base = known;
        ::CoTaskMemFree(known);
    }
    if (!absolute(base)) return {};
    std::string folder = tidy_folder(utf8(base));
    return join(folder, kFolderName);
}

std::string_view default_folder_source() {
    return "LOCALAPPDATA is not set and Windows names no local application data folder";
}

std::string tidy_folder(std::string folder) {
    while (folder.size() > 1 && separator(folder.back())) {
        // C:\ stays: C: alone is the drive's current folder.
        if (folder.size() == 3 && folder[1] == ':') break;
        folder.pop_back();
    }
    return folder;
}

std::string join(const std::string& folder, std::string_view name) {
    if (!folder.empty() && separator(folder.back())) return folder + std::string(name);
    return folder + "\\" + std::string(name);
}

Error make_folders(const std::string& folder) {
    return make_folder_and_above(wide(folder));
}

void sync_folder(const std::string& /*folder*/) {
    // MOVEFILE_WRITE_THROUGH and DeleteFileW return once the change is on disk.
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Kind kind_of(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return missing(static_cast<Error>(::GetLastError())) ? Kind::none : Kind::other;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Kind::link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Kind::device;
    return Kind::file;
}

std::string unsafe_folder(const std::string& /*folder*/) {
    // The folder's access list says who may change it; %LOCALAPPDATA%'s is its user's alone.
    return {};
}

Error remove_file(const std::string& path) {
    return ::DeleteFileW(wide(path).c_str()) ? 0 : static_cast<Error>(::GetLastError());
}

Error read_file(const std::string& path, std::string& text, std::size_t longest) {
    Error opened = 0;
    const HANDLE file = open_file(path, GENERIC_READ, OPEN_EXISTING, opened);
    if (file == INVALID_HANDLE_VALUE) return opened;
    char buffer[4096];
    Error error = 0;
    while (text.size() <= longest) {
        DWORD count = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
            error = static_cast<Error>(::GetLastError());
            break;
        }
        if (count == 0) break;
        text.append(buffer, count);
    }
    ::CloseHandle(file);
    if (text.size() > longest + 1) text.resize(longest + 1);
    return error;
}

const DurableWriteCalls& system_write_calls() {
    static const DurableWriteCalls calls = {
        ::CreateFileW, ::WriteFile, ::FlushFileBuffers, ::CloseHandle, ::MoveFileExW, ::DeleteFileW,
    };
    return calls;
}

Error write_whole(const DurableWriteCalls& calls, const std::string& folder,
                  const std::string& path, std::string_view temporary_prefix,
                  const std::string& text, const BeforeStep& before) {
    const auto step = [&before](WriteStep next) {
        if (before) before(next);
    };
    step(WriteStep::create);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && file == INVALID_HANDLE_VALUE; ++tries) {
        temporary = wide(join(folder, temporary_prefix) + random_suffix());
        // Not shared for writing, nor inherited by any program the game starts.
        file = calls.create_file(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return static_cast<Error>(::GetLastError());
    // The folder's access list, inherited, is the mode: %LOCALAPPDATA% is its user's alone.
    step(WriteStep::set_mode);
    step(WriteStep::write);
    Error error = write_all(calls, file, text);
    if (error == 0) {
        step(WriteStep::sync);
        if (!calls.flush_file_buffers(file)) error = static_cast<Error>(::GetLastError());
    }
    step(WriteStep::close);
    if (!calls.close_handle(file) && error == 0) error = static_cast<Error>(::GetLastError());
    if (error == 0) {
        step(WriteStep::rename);
        if (!calls.move_file(temporary.c_str(), wide(path).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            error = static_cast<Error>(::GetLastError());
    }
    if (error != 0) {
        calls.delete_file(temporary.c_str());
        return error;
    }
    step(WriteStep::sync_folder);
    return 0;
}

std::string rename_to_free_name(const std::string& path, const std::string& base, Error& error) {
    const std::wstring from = wide(path);
    for (int number = 1; number < 1000; ++number) {
        const std::string name = number == 1 ? base : base + "-" + std::to_string(number);
        // Without MOVEFILE_REPLACE_EXISTING it fails on a name already taken.
        if (::MoveFileExW(from.c_str(), wide(name).c_str(), MOVEFILE_WRITE_THROUGH)) {
            error = 0;
            return name;
        }
        const DWORD failure = ::GetLastError();
        if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) continue;
        error = static_cast<Error>(failure);
        return {};
    }
    error = ERROR_ALREADY_EXISTS;
    return {};
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_s(&utc, &now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

Error FolderLock::open(const std::string& path) {
    release();
    Error error = 0;
    const HANDLE file = open_file(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, error);
    if (file == INVALID_HANDLE_VALUE) return error;
    handle_ = file;
    return 0;
}

Error FolderLock::take(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED at{};
        at.OffsetHigh = kLockedByteHigh;
        if (::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                         &at))
            return 0;
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION) return static_cast<Error>(error);
        if (std::chrono::steady_clock::now() >= deadline) return ERROR_LOCK_VIOLATION;
        ::Sleep(20);
    }
}

void FolderLock::name_holder() {
    const std::string record = std::to_string(::GetCurrentProcessId()) + "\n";
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) return;
    DWORD written = 0;
    if (!::WriteFile(handle_, record.data(), static_cast<DWORD>(record.size()), &written, nullptr))
        return;
    ::SetEndOfFile(handle_);
}

void FolderLock::release() {
    // Closing the handle lets go of its lock.
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = nullptr;
}

bool FolderLock::is_open() const {
    return handle_ != nullptr;
}

LockHolder holder_of(const std::string& folder) {
    using State = LockHolder::State;
    // The record: digits and a line break, nothing else, a number of a sane size.
    std::string text;
    if (read_file(join(folder, kLockFileName), text, 64) != 0) return {};
    if (text.size() < 2 || text.size() > 12 || text.back() != '\n' || text[0] == '0') return {};
    text.pop_back();
    if (text.find_first_not_of("0123456789") != std::string::npos) return {};
    const long long number = std::stoll(text);
    if (number > 0xFFFFFFFFLL) return {};
    const auto id = static_cast<DWORD>(number);
    if (id == ::GetCurrentProcessId()) return {State::game, static_cast<long>(id), false};
    // Ended (or no such process): Windows may let go of a killed holder's lock only a moment
    // after its process has ended.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) {
        const bool gone = ::GetLastError() == ERROR_INVALID_PARAMETER;
        return {gone ? State::ended : State::game, static_cast<long>(id), false};
    }
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return {ended ? State::ended : State::game, static_cast<long>(id), false};
}

bool ask_to_let_go(long /*id*/) {
    // No takeover on Windows: a second start plays without keeping and says so.
    return false;
}

std::thread thread_without_signals(std::function<void()> body) {
    // Windows delivers no signal to a thread: Ctrl+C comes on a thread of its own
    // (programs/console_watch.h).
    return std::thread(std::move(body));
}

}  // namespace keeper::state_files
