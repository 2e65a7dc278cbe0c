#pragma once

// The keeper's suite (keeper_suite_test.cpp) and the keeper's own Windows tests on Windows: the
// state folder, the files in it (through their wide names) and a write killed in a child, which
// is the test program itself started with kChildOption (see run_child in
// keeper_windows_test.cpp).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "held_disk.h"
#include "keeper/windows_text.h"
#include "killed_writes.h"

namespace keeper_test {

using keeper::windows_text::utf8;
using keeper::windows_text::wide;

inline constexpr wchar_t kChildOption[] = L"--keeper-child";
// What a child killed by the test or by itself ends with.
inline constexpr UINT kKilled = 9;

// The file's bytes, read through its wide name; nothing when there is no such file.
inline std::optional<std::string> read(const std::string& path) {
    const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string text;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        text.append(buffer, count);
    ::CloseHandle(file);
    return text;
}

inline void write(const std::string& path, const std::string& text) {
    const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The names in `folder`, as Windows lists them (wide), in UTF-8.
inline std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> names_starting(const std::string& folder,
                                               const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::string& name : names_in(folder))
        if (name.starts_with(prefix)) names.push_back(name);
    return names;
}

// A fresh folder under Windows' temporary folder, removed with all in it after the test.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        wchar_t base[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, base);
        std::mt19937 random(std::random_device{}());
        for (;;) {
            const std::wstring path =
                std::wstring(base) + L"deepvaults-state-" + std::to_wstring(random());
            if (::CreateDirectoryW(path.c_str(), nullptr)) {
                path_ = utf8(path);
                return;
            }
            if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("no folder");
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(wide(path_)), ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string game_folder() const { return path_ + "\\Deepvaults"; }
    std::string game_file() const { return game_folder() + "\\game"; }
    std::optional<std::string> kept_text() const { return read(game_file()); }
    void keep(const std::string& text) const {
        ::CreateDirectoryW(wide(game_folder()).c_str(), nullptr);
        write(game_file(), text);
    }

  private:
    std::string path_;
};

// A child of the test, this same program started with kChildOption and `arguments`, its
// standard output a pipe the test reads.
class Child {
  public:
    explicit Child(const std::vector<std::string>& arguments) {
        wchar_t program[MAX_PATH * 4] = {};
        ::GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
        std::wstring command = L"\"" + std::wstring(program) + L"\" " + kChildOption;
        for (const std::string& argument : arguments) command += L" \"" + wide(argument) + L"\"";
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE write_end = nullptr;
        if (!::CreatePipe(&output_, &write_end, &inherited, 0)) throw std::runtime_error("no pipe");
        ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write_end;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION started{};
        const BOOL made = ::CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0,
                                           nullptr, nullptr, &startup, &started);
        ::CloseHandle(write_end);
        if (!made) throw std::runtime_error("cannot start the child");
        ::CloseHandle(started.hThread);
        process_ = started.hProcess;
        id_ = started.dwProcessId;
    }
    ~Child() {
        kill();
        ::CloseHandle(process_);
        ::CloseHandle(output_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The child's next line (without its line break, \r\n in a text stream), or empty once its
    // output ends.
    std::string line() {
        std::string text;
        char c = 0;
        DWORD count = 0;
        while (::ReadFile(output_, &c, 1, &count, nullptr) && count == 1 && c != '\n') {
            if (c != '\r') text += c;
        }
        return text;
    }
    // Kills the child and waits until it is gone.
    void kill() {
        ::TerminateProcess(process_, kKilled);
        ::WaitForSingleObject(process_, INFINITE);
    }
    // Waits for the child to end (at most 30 s); its exit code.
    DWORD wait() {
        if (::WaitForSingleObject(process_, 30'000) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        return code;
    }
    DWORD id() const { return id_; }

  private:
    HANDLE process_ = nullptr;
    HANDLE output_ = nullptr;
    DWORD id_ = 0;
};

struct WindowsSystem {
    static constexpr char kName[] = "Windows";
    static constexpr char kSeparator[] = "\\";
    using Folder = TemporaryFolder;

    static std::optional<std::string> read(const std::string& path) {
        return keeper_test::read(path);
    }
    static void write(const std::string& path, const std::string& text) {
        keeper_test::write(path, text);
    }
    static void remove(const std::string& path) { ::DeleteFileW(wide(path).c_str()); }
    static std::vector<std::string> names_in(const std::string& folder) {
        return keeper_test::names_in(folder);
    }
    static std::vector<std::string> names_starting(const std::string& folder,
                                                   const std::string& prefix) {
        return keeper_test::names_starting(folder, prefix);
    }
    // Windows sets no modes: the folder's inherited access list is its user's.
    static void expect_owner_only(const std::string& /*path*/) {}
    // Windows' own words, whatever they are: never a bare number.
    static void expect_words_for_a_file_on_the_way(const std::string& words) {
        EXPECT_FALSE(words.empty() || words.starts_with("error "))
            << "Windows gave no words for it";
    }
    // kLaterGame kept over kGame in `folder` by a child of the test, killed (TerminateProcess)
    // before `step`.
    static testing::AssertionResult write_killed_before(WriteStep step, const std::string& folder) {
        Child child({"kill-at", std::to_string(static_cast<int>(step)), folder});
        const DWORD code = child.wait();
        if (code != kKilled) return testing::AssertionFailure() << "the child ended with " << code;
        return testing::AssertionSuccess();
    }
};

}  // namespace keeper_test
