#pragma once

// Kept games for the tests that run the programs: a state folder of the test's own, so that no
// test finds another's kept game (or the player's), and games kept in it on purpose.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "world/saved_game.h"
#include "world/time_left.h"

namespace test_support {

inline std::optional<std::string> file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game kept in `folder` (a state folder's game folder), or nothing.
inline std::optional<deepvaults::SavedGame> kept_game_in(const std::string& folder) {
    const auto text = file_text(folder + "/game");
    if (!text) return std::nullopt;
    return deepvaults::parse_saved_game(*text);
}

// A fresh folder under /tmp, removed with all in it when the test is done. Given to a program as
// XDG_STATE_HOME, its games are kept in `game_folder()`.
class StateFolder {
  public:
    StateFolder() {
        char pattern[] = "/tmp/deepvaults-state-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a state folder");
        path_ = pattern;
    }
    ~StateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string environment() const { return "XDG_STATE_HOME=" + path_; }
    std::string game_folder() const { return path_ + "/deepvaults"; }
    std::string game_file() const { return game_folder() + "/game"; }

    // The kept game's text, or nothing when there is no file.
    std::optional<std::string> kept_text() const { return read(game_file()); }
    std::optional<deepvaults::SavedGame> kept_game() const { return kept_game_in(game_folder()); }
    // Waits until the kept game is one in `room` (a program writes it at every turn); false if
    // it is not after 10 s.
    bool wait_for_kept_room(int room) const {
        for (int tries = 0; tries < 500; ++tries) {
            const auto kept = kept_game();
            if (kept && kept->room == room) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void keep(const std::string& text) const {
        std::filesystem::create_directories(game_folder());
        std::ofstream(game_file(), std::ios::binary) << text;
    }
    // The names of the files in the game folder that start with `prefix`.
    std::vector<std::string> files_starting(const std::string& prefix) const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(game_folder(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) names.push_back(name);
        }
        return names;
    }

    static std::optional<std::string> read(const std::string& path) { return file_text(path); }
    // The permission bits of a file or folder, or -1.
    static int mode_of(const std::string& path) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return -1;
        return static_cast<int>(status.st_mode & 07777);
    }

  private:
    std::string path_;
};

// A game kept in `room`, its countdown begun `ago_seconds` ago by the local clock, as the
// programs keep it (the date and time of day as the game's clock reads them).
inline std::string kept_game_text(int room, int ago_seconds) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm date{};
    date.tm_year = local.tm_year;
    date.tm_mon = local.tm_mon;
    date.tm_mday = local.tm_mday;
    std::int64_t day = static_cast<std::int64_t>(timegm(&date)) / 86'400;
    std::int64_t began = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec - ago_seconds;
    while (began < 0) {
        began += 86'400;
        --day;
    }
    deepvaults::SavedGame saved;
    saved.room = room;
    saved.begin_day = day;
    saved.deadline = static_cast<double>(began + saved.allowance_seconds);
    return deepvaults::to_text(saved);
}

// The seconds left now of a kept game's countdown, by the local clock as the game reads it.
inline double seconds_left_now(const deepvaults::SavedGame& kept) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    std::tm date{};
    date.tm_year = local.tm_year;
    date.tm_mon = local.tm_mon;
    date.tm_mday = local.tm_mday;
    const std::int64_t day = static_cast<std::int64_t>(timegm(&date)) / 86'400;
    const double time_of_day = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec +
                               static_cast<double>(now.tv_nsec) / 1e9;
    return deepvaults::seconds_before_deadline(kept.deadline, kept.begin_day, day, time_of_day);
}

// Waits until a game kept as `kept`, gone on with now, would show fewer seconds on its
// countdown than the `shown` it showed when it was left: the clock has run on past that
// second while nothing played. The countdown shows the nearest whole second of a time read to a
// tenth, so the time left must be below `shown` by more than half a second and a tenth's half.
// False if that takes longer than `timeout`.
inline bool wait_until_countdown_below(
    const deepvaults::SavedGame& kept, int shown,
    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const double below = shown - 0.5 - 0.05 - 0.01;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (double left = seconds_left_now(kept); left >= below; left = seconds_left_now(kept)) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left - below, 0.02)) +
                                    std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test_support
