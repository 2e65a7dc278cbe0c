#pragma once

// The next start after each power cut a write of the keeper can meet: every folder the cut may
// leave (power_cut_disk.h) laid out for real, and a keeper started on it that loads the game as
// the programs do. It must play the game before the write or the one written, whole, and say
// nothing; a new game only where there was none before. Once the write has returned, the game
// written alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "held_disk.h"
#include "power_cut_disk.h"
#include "world/saved_game.h"

namespace keeper_test {

// The keeper's names for the kept game and a game being written (keeper/file_keeper.cpp).
inline constexpr char kGameName[] = "game";
inline constexpr char kNewGamePrefix[] = "game.new-";

// A kept game in `room`, as the programs write it.
inline std::string saved_game_text(int room) {
    deepvaults::SavedGame saved;
    saved.room = room;
    saved.deadline = 7200 + 10 * 3600 + 0.25;  // begun at 10:00:00.25
    saved.begin_day = 20'000;
    return deepvaults::to_text(saved);
}

// The folders a power cut may leave while a write runs, and once it has returned.
struct CutsOfAWrite {
    std::set<Layout> during;
    std::set<Layout> after;
    std::size_t count() const {
        std::set<Layout> all = during;
        all.insert(after.begin(), after.end());
        return all.size();
    }
};

// What the next start plays: the game its keeper loads, if the game can read it (as
// game/play.cpp does; one it cannot is set aside), or none for a new game; and what it said.
struct NextStart {
    std::optional<std::string> game;
    std::vector<std::string> said;
};

// A path of UTF-8 text, as the keeper's are, on every system.
inline std::filesystem::path path_of(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline NextStart next_start(const std::string& folder, const Layout& layout) {
    std::error_code ignored;
    std::filesystem::remove_all(path_of(folder), ignored);
    std::filesystem::create_directories(path_of(folder));
    for (const auto& [name, bytes] : layout)
        std::ofstream(path_of(folder) / path_of(name), std::ios::binary) << bytes;
    NextStart start;
    {
        Keeper keeper(folder);
        const std::string text = keeper.keeper.load();
        if (!text.empty()) {
            if (deepvaults::parse_saved_game(text)) {
                start.game = text;
            } else {
                keeper.keeper.set_aside(text);
            }
        }
        keeper.keeper.finish();
        start.said = keeper.said;
    }
    return start;
}

// A file's bytes in words: which game, or which part of it.
inline std::string bytes_in_words(const std::string& bytes, const std::vector<std::string>& games) {
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (bytes == games[i]) return "game " + std::to_string(i + 1) + " whole";
    }
    if (bytes.empty()) return "empty";
    const std::size_t last = bytes.find_last_not_of('\0');
    const std::size_t written = last == std::string::npos ? 0 : last + 1;
    const std::size_t zeros = bytes.size() - written;
    if (written == 0) return std::to_string(zeros) + " zero bytes";
    // The latest first: the one a write writes.
    for (std::size_t i = games.size(); i-- > 0;) {
        if (games[i].starts_with(bytes.substr(0, written))) {
            return std::to_string(written) + " bytes of game " + std::to_string(i + 1) +
                   (zeros > 0 ? ", then " + std::to_string(zeros) + " zero bytes" : "") + " (of " +
                   std::to_string(games[i].size()) + ")";
        }
    }
    return std::to_string(bytes.size()) + " bytes of no game";
}

inline std::string layout_in_words(const Layout& layout, const std::vector<std::string>& games) {
    if (layout.empty()) return "no file";
    std::string words;
    for (const auto& [name, bytes] : layout) {
        if (!words.empty()) words += "; ";
        words += name + ": " + bytes_in_words(bytes, games);
    }
    return words;
}

// The cuts among `layouts` whose next start plays none of `allowed` (nothing: a new game) or
// says something, in words; `games` names the games in them. At most `most` of them, and how
// many there were.
struct WrongStarts {
    std::size_t count = 0;
    std::vector<std::string> first;
};

inline WrongStarts wrong_starts(const std::string& folder, const std::set<Layout>& layouts,
                                const std::vector<std::optional<std::string>>& allowed,
                                const std::vector<std::string>& games, std::size_t most = 5) {
    WrongStarts wrong;
    for (const Layout& layout : layouts) {
        const NextStart start = next_start(folder, layout);
        const bool right = std::find(allowed.begin(), allowed.end(), start.game) != allowed.end();
        if (right && start.said.empty()) continue;
        ++wrong.count;
        if (wrong.first.size() == most) continue;
        std::string words = layout_in_words(layout, games) + " -> ";
        words += start.game ? bytes_in_words(*start.game, games) + " played" : "a new game";
        for (const std::string& line : start.said) words += "; said \"" + line + "\"";
        wrong.first.push_back(words);
    }
    return wrong;
}

// Games written one after another, over a kept game or none.
struct Writes {
    const char* name;
    bool game_before;
    int writes;
};
inline void PrintTo(const Writes& writes, std::ostream* out) {
    *out << writes.name;
}

// Writes the games of `writes` in `folder` with `write_game(disk, cuts, text)`, which makes each
// call's change on `disk` and adds to `cuts` what a cut after the call may leave, and checks the
// next start after every cut: during each write the game before it or its own, once it has
// returned its own alone. The count of cuts is said, for the testing guide.
template <typename WriteGame>
void expect_every_cut_safe(const std::string& folder, const Writes& writes, WriteGame write_game) {
    std::vector<std::string> games;
    for (int room = 2; room < 2 + writes.writes + 1; ++room) games.push_back(saved_game_text(room));
    std::optional<std::string> previous;
    Layout before;
    std::size_t next = 0;
    if (writes.game_before) {
        previous = games[next++];
        before[kGameName] = *previous;
    }
    PowerCutDisk disk(before);
    const auto list = [](const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += "\n  " + line;
        return all;
    };
    for (int write = 1; write <= writes.writes; ++write) {
        const std::string& text = games[next++];
        CutsOfAWrite cuts;
        cuts.during = disk.after_a_cut();  // before its first call
        ASSERT_EQ(write_game(disk, cuts.during, text), 0);
        cuts.after = disk.after_a_cut();
        for (const Layout& layout : cuts.after) cuts.during.erase(layout);
        std::cout << writes.name << ", write " << write << " (" << text.size()
                  << " bytes): " << cuts.count() << " folders a power cut may leave\n";
        // A prefix of every length, at least: partial files are among them.
        EXPECT_GT(cuts.count(), text.size());

        const WrongStarts during = wrong_starts(folder, cuts.during, {previous, text}, games);
        const WrongStarts after = wrong_starts(folder, cuts.after, {text}, games);
        EXPECT_EQ(during.count, 0u)
            << "cuts during write " << write << ", of " << cuts.during.size()
            << ", whose next start is wrong, such as" << list(during.first);
        EXPECT_EQ(after.count, 0u)
            << "cuts once write " << write << " returned, of " << cuts.after.size()
            << ", whose next start does not play its game, such as" << list(after.first);
        if (testing::Test::HasFailure()) return;
        previous = text;
    }
}

}  // namespace keeper_test
