/*
 * Finds a shortest walk between two rooms by breadth-first search, for scripts to type, and drops
 * the changing row from a screen's text.
 */
#include "game_screens.h"

#include <algorithm>
#include <map>
#include <queue>

namespace test_support {

std::vector<std::string> walk_commands(deepvaults::RoomId from, deepvaults::RoomId target) {
    using deepvaults::Direction;
    const std::map<Direction, std::string> word{{Direction::North, "N"},
                                                {Direction::East, "E"},
                                                {Direction::South, "S"},
                                                {Direction::West, "W"}};
    std::map<deepvaults::RoomId, std::pair<deepvaults::RoomId, Direction>> came_from;
    std::queue<deepvaults::RoomId> frontier;
    frontier.push(from);
    // The start's own entry just marks it as visited; its direction is not read.
    came_from[from] = {from, Direction::North};
    while (!frontier.empty()) {
        const auto room = frontier.front();
        frontier.pop();
        for (const auto direction : deepvaults::kDirections) {
            const auto next = deepvaults::neighbour_of(room, direction);
            if (next && !came_from.contains(*next)) {
                came_from[*next] = {room, direction};
                frontier.push(*next);
            }
        }
    }
    std::vector<std::string> moves;
    // Goes back from the target, hence the reversal below. Equal rooms give no moves, and a target
    // the search did not reach makes at() throw.
    for (auto room = target; room != from; room = came_from.at(room).first) {
        moves.push_back(word.at(came_from.at(room).second));
    }
    std::reverse(moves.begin(), moves.end());
    return moves;
}

std::vector<std::string> without_countdown(std::vector<std::string> rows) {
    // Needs at least two rows. The caller's rows stay whole, as this is a copy.
    rows.erase(rows.begin() + 1);
    return rows;
}

}  // namespace test_support
