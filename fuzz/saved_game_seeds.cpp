// Writes the saved-game target's seeds: games as the keeper keeps them, each through to_text.
// Run again whenever the text form changes: saved_game_seeds fuzz/corpus/saved_game
#include <cstdio>
#include <fstream>
#include <string>

#include "world/saved_game.h"

namespace {

struct Seed {
    const char* name;
    deepvaults::SavedGame game;
};

// Derives the total allowance and the deadline, so that they agree with the minutes and extra
// seconds given. For more_time, 150 minutes and 30 seconds make 9030, and the deadline is
// 39030.001.
deepvaults::SavedGame game(int room, int lantern, int orb, int minutes, int extra, double began,
                           std::int64_t day) {
    deepvaults::SavedGame saved;
    saved.room = room;
    saved.lantern_held = lantern;
    saved.orb_held = orb;
    saved.allowance_minutes = minutes;
    saved.allowance_extra_seconds = extra;
    saved.allowance_seconds = minutes * 60 + extra;
    // Not wrapped at midnight: a game begun at 86399.9 with 7200 seconds has its deadline at
    // 93599.9, still counted from begin_day.
    saved.deadline = began + saved.allowance_seconds;
    saved.begin_day = day;
    return saved;
}

// Each name becomes a file name, so two equal names would leave only the later seed.
const Seed kSeeds[] = {
    {"entrance_morning", game(1, 1, 1, 120, 0, 36000.1, 20'436)},
    {"deep_room_evening", game(35, 1, 1, 120, 0, 72000.25, 20'436)},
    {"last_room", game(70, 1, 1, 120, 0, 43200, 20'437)},
    {"orb_used", game(12, 1, 0, 120, 0, 3600.5, 20'436)},
    {"lantern_lost", game(40, 0, 1, 120, 0, 50000.123, 20'500)},
    {"nothing_held", game(22, 0, 0, 120, 0, 12345.678, 19'000)},
    {"begun_before_midnight", game(5, 1, 1, 120, 0, 86399.9, 20'436)},
    {"begun_at_midnight", game(2, 1, 1, 120, 0, 0, 20'437)},
    {"more_time", game(18, 1, 1, 150, 30, 30000.001, 20'436)},
    {"no_time_left", game(9, 1, 1, 0, 0, 61234.5, 20'436)},
    {"first_day", game(3, 1, 1, 120, 0, 1.5, 0)},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: saved_game_seeds DIR\n");
        return 2;
    }
    for (const Seed& seed : kSeeds) {
        // The directory must exist already, as the stream does not create it. Binary mode keeps
        // line ends as to_text wrote them.
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out << deepvaults::to_text(seed.game);
        // A failed open shows here as well; seeds written before it stay on disk.
        if (!out) return 1;
    }
    return 0;
}
