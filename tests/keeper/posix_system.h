#pragma once

// The keeper's suite (keeper_suite_test.cpp) on Linux and the like: the state folder, the files
// in it and a write killed in a child of the test, as POSIX has them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "held_disk.h"
#include "kept_games.h"
#include "killed_writes.h"

namespace keeper_test {

struct PosixSystem {
    static constexpr char kName[] = "Posix";
    static constexpr char kSeparator[] = "/";
    using Folder = test_support::StateFolder;

    static std::optional<std::string> read(const std::string& path) {
        return test_support::StateFolder::read(path);
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static void remove(const std::string& path) { std::filesystem::remove(path); }
    static std::vector<std::string> names_in(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> names_starting(const std::string& folder,
                                                   const std::string& prefix) {
        std::vector<std::string> names;
        for (const std::string& name : names_in(folder))
            if (name.starts_with(prefix)) names.push_back(name);
        return names;
    }
    // Readable and writable by its owner alone, whatever the umask.
    static void expect_owner_only(const std::string& path) {
        EXPECT_EQ(test_support::StateFolder::mode_of(path), 0600) << path;
    }
    // The words for a folder that cannot be made because a file stands on its way.
    static void expect_words_for_a_file_on_the_way(const std::string& words) {
        EXPECT_EQ(words, "Not a directory");
    }
    // kLaterGame kept over kGame in `folder` by a child of the test, killed (SIGKILL) before
    // `step`.
    static testing::AssertionResult write_killed_before(WriteStep step, const std::string& folder) {
        const pid_t child = ::fork();
        if (child < 0) return testing::AssertionFailure() << "cannot fork";
        if (child == 0) {
            keeper::FileKeeper keeper(
                folder, "", [](const std::string&) {},
                [step](WriteStep next) {
                    if (next == step) ::kill(::getpid(), SIGKILL);
                });
            if (keeper.load() != kGame) ::_exit(2);
            keeper.keep(kLaterGame);
            keeper.write_kept();
            ::_exit(0);  // not killed: the test fails on the status
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            return testing::AssertionFailure() << "the child was lost";
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return testing::AssertionFailure() << "the child ended with status " << status;
        return testing::AssertionSuccess();
    }
};

}  // namespace keeper_test
