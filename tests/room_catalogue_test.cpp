/*
 * Checks the dungeon map, the rooms' texts and the way those texts are printed. The map tests ask
 * neighbour_of for every room and direction and derive what they need from the answers:
 * breadth-first walks, exit counts, ways into the altar. The text tests read the catalogue entries
 * through description_of or joined_description, so they see only the lines an entry counts as its
 * own. The printing tests send rooms through print_room_text to a HeadlessScreen and compare its
 * page, row by row, with those same entries. Expected values are written out by hand, so a change
 * to the room table has to be matched here.
 */
#include "world/room_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/room_text.h"
#include "screen_test_support.h"
#include "world/room_table.h"

namespace deepvaults {
namespace {

using test_support::HeadlessScreen;

// The order must follow the numeric values of Direction, because word_of uses the cast value as an
// index. The words appear only in failure messages.
constexpr std::array<std::string_view, 4> kDirectionWords{"NORTH", "EAST", "SOUTH", "WEST"};

std::string_view word_of(Direction direction) {
    return kDirectionWords[static_cast<int>(direction)];
}

// Room ids run from 1 to kRoomCount inclusive, so 0 is no room and arrays indexed directly by room
// need kRoomCount + 1 elements.
std::vector<RoomId> all_rooms() {
    std::vector<RoomId> rooms;
    for (RoomId room = 1; room <= kRoomCount; ++room) rooms.push_back(room);
    return rooms;
}

// Takes the first line_count() elements of the entry's description and ignores whatever follows
// them. The result holds views into the catalogue entry, not copies of the text.
std::vector<std::string_view> description_of(RoomId room) {
    const RoomEntry& entry = room_entry(room);
    return {entry.description.begin(), entry.description.begin() + entry.line_count()};
}

// Each line, the last included, ends in '\n'. A phrase broken over two lines therefore matches
// only when the search text contains the break and the next line's indent.
std::string joined_description(RoomId room) {
    std::string text;
    for (std::string_view line : description_of(room)) {
        text += line;
        text += '\n';
    }
    return text;
}

// The search is case-sensitive and matches substrings, so "MOLE" also finds the rooms that say
// "MOLE MONSTER", while a lower-case mention is not found.
std::set<RoomId> rooms_mentioning(std::string_view words) {
    std::set<RoomId> rooms;
    for (RoomId room : all_rooms()) {
        if (joined_description(room).find(words) != std::string::npos) rooms.insert(room);
    }
    return rooms;
}

// Page rows are compared at their full 80 columns, so the padding also proves that nothing stands
// to the right of the text.
std::string padded_row(std::string_view text) {
    std::string row(text);
    row.resize(80, ' ');
    return row;
}

// Breadth-first walks over the map, forwards or against the links, counting shortest walks.
struct Walks {
    std::array<int, kRoomCount + 1> moves;  // -1 where unreached
    // How many different walks of the least length lead to the room; 0 where unreached. Index 0 is
    // unused in all four arrays.
    std::array<long, kRoomCount + 1> shortest_walks{};
    // The room from which this one was first reached; 0 for the start and for unreached rooms.
    std::array<RoomId, kRoomCount + 1> came_from{};
    // The direction of the link used at that first reach. On a walk against the links it leads
    // from this room towards came_from, not away from it.
    std::array<Direction, kRoomCount + 1> came_by{};
};

// The queue hands out rooms in order of distance, so by the time a room is taken from it, all
// rooms one move nearer have already added their counts and its shortest_walks is final. Each step
// tries every room as the next one instead of asking for the neighbours of the current room, which
// lets the same loop run against the links.
Walks walk_from(RoomId start, bool against_links = false) {
    Walks walks;
    walks.moves.fill(-1);
    walks.moves[start] = 0;
    walks.shortest_walks[start] = 1;
    std::deque<RoomId> queue{start};
    while (!queue.empty()) {
        const RoomId room = queue.front();
        queue.pop_front();
        for (RoomId next : all_rooms()) {
            for (Direction direction : kDirections) {
                // Against the links, a step from room to next is allowed when next has a link
                // leading to room, so the two ends swap places.
                const RoomId from = against_links ? next : room;
                const RoomId to = against_links ? room : next;
                if (neighbour_of(from, direction) != to) continue;
                if (walks.moves[next] == -1) {
                    walks.moves[next] = walks.moves[room] + 1;
                    walks.came_from[next] = room;
                    walks.came_by[next] = direction;
                    queue.push_back(next);
                }
                // This also holds right after the first reach above, so the first way in is
                // counted here too. A room entered from two rooms at equal distance, each with one
                // shortest walk, ends with 2.
                if (walks.moves[next] == walks.moves[room] + 1) {
                    walks.shortest_walks[next] += walks.shortest_walks[room];
                }
            }
        }
    }
    return walks;
}

// has_value() adds 1 for a passage and 0 for none, so the result lies between 0 and 4.
int exit_count(RoomId room) {
    int count = 0;
    for (Direction direction : kDirections) count += neighbour_of(room, direction).has_value();
    return count;
}

// The thirteen exit labels and the rooms that carry each, as the map was drawn. What the table
// must hold in itself (links both ways, labels that name the links, the lines' shape) stops the
// build instead: world/room_table_checks.cpp.
TEST(RoomMap, EachRoomCarriesItsExitLabel) {
    const std::vector<std::pair<std::string_view, std::vector<RoomId>>> labels = {
        {"NORTH", {1, 56, 64}},
        {"SOUTH", {11, 38}},
        {"WEST", {7, 50}},
        {"NORTH OR SOUTH", {2, 9, 13, 19, 22, 26, 32, 37, 51, 52, 61, 62, 63, 67, 68, 69}},
        {"NORTH OR EAST", {5, 12, 15, 24, 29, 31, 34, 43, 47, 70}},
        {"NORTH OR WEST", {8, 28, 41}},
        {"EAST OR WEST", {6, 17, 39, 40, 45, 48, 54, 58, 59, 65}},
        {"EAST OR SOUTH", {30, 33, 44, 66}},
        {"WEST OR SOUTH", {14, 16, 21, 42, 46, 53, 57}},
        {"NORTH, EAST, OR WEST", {20, 49}},
        {"NORTH, SOUTH, OR EAST", {35, 55}},
        {"NORTH, SOUTH, OR WEST", {10, 23, 27, 36}},
        {"EAST, WEST, OR SOUTH", {3, 4, 18, 25, 60}},
    };
    std::set<RoomId> seen;
    for (const auto& [label, rooms] : labels) {
        for (const RoomId room : rooms) {
            EXPECT_EQ(exit_label_of(room), label) << "room " << room;
            seen.insert(room);
        }
    }
    // The lists above hold 70 entries, so 70 distinct rooms means that each room is listed exactly
    // once and none was left unchecked.
    EXPECT_EQ(seen.size(), 70u);
}

// Reaching every room does not by itself prove a way back, so a second walk follows the links in
// reverse: a room it reaches has a route to the entrance.
TEST(RoomMap, EveryRoomIsReachableFromTheEntranceAndLeadsBackToIt) {
    const Walks outwards = walk_from(kEntranceRoom);
    const Walks homewards = walk_from(kEntranceRoom, /*against_links=*/true);
    for (RoomId room : all_rooms()) {
        EXPECT_NE(outwards.moves[room], -1) << "room " << room << " unreachable";
        EXPECT_NE(homewards.moves[room], -1) << "room " << room << " cannot get back";
    }
}

// Every passage is counted from both its ends, hence the halving. In a connected map the number of
// independent loops is passages - rooms + 1. The exit labels give 7 rooms with one exit, 50 with
// two and 13 with three: 7 + 100 + 39 = 146 links, 73 passages, and 73 - 70 + 1 = 4.
TEST(RoomMap, HasExactlyFourIndependentLoopsTheSmallestThrough27To30) {
    int links = 0;
    for (RoomId room : all_rooms()) links += exit_count(room);
    const int passages = links / 2;
    EXPECT_EQ(passages - kRoomCount + 1, 4);

    RoomId room = 27;
    for (Direction direction :
         {Direction::South, Direction::West, Direction::North, Direction::East}) {
        room = neighbour_of(room, direction).value_or(kNoRoom);
    }
    EXPECT_EQ(room, 27);
}

// Scans every link of the map, so a third way in fails the test just as a missing one does. The
// two pairs mirror the altar's own exits, north to 69 and east to 36.
TEST(RoomMap, AltarIsEnteredOnlyFrom36GoingWestAnd69GoingSouth) {
    std::set<std::pair<RoomId, Direction>> ways_in;
    for (RoomId room : all_rooms()) {
        for (Direction direction : kDirections) {
            if (neighbour_of(room, direction) == kAltarRoom) ways_in.insert({room, direction});
        }
    }
    const std::set<std::pair<RoomId, Direction>> expected{{36, Direction::West},
                                                          {69, Direction::South}};
    EXPECT_EQ(ways_in, expected);
}

TEST(RoomMap, TheOnlyShortestWalkToTheAltarTakesThirteenMoves) {
    const Walks walks = walk_from(kEntranceRoom);
    // This has to stop the test on failure: an altar never reached has came_from 0, and the loop
    // below would then circle at index 0 without meeting the entrance.
    ASSERT_EQ(walks.moves[kAltarRoom], 13);
    // With a single shortest walk, the came_from chain is that walk; with more, it would be merely
    // the one found first.
    EXPECT_EQ(walks.shortest_walks[kAltarRoom], 1);

    std::vector<RoomId> rooms;
    std::vector<Direction> moves;
    // Goes back from the altar and inserts at the front, which puts the steps in walking order.
    // The entrance is left out, so rooms[i] is where moves[i] arrives: the first North leads to 2,
    // the last West to 70.
    for (RoomId room = kAltarRoom; room != kEntranceRoom; room = walks.came_from[room]) {
        rooms.insert(rooms.begin(), room);
        moves.insert(moves.begin(), walks.came_by[room]);
    }
    using enum Direction;
    EXPECT_EQ(moves, (std::vector<Direction>{North, North, West, North, North, North, West, North,
                                             North, West, North, North, West}));
    EXPECT_EQ(rooms, (std::vector<RoomId>{2, 3, 24, 23, 22, 21, 20, 19, 18, 34, 35, 36, 70}));
}

// These are the rooms whose exit label is one word: 1, 56 and 64 north, 11 and 38 south, 7 and 50
// west.
TEST(RoomMap, SevenRoomsHaveASingleExit) {
    std::set<RoomId> single;
    for (RoomId room : all_rooms()) {
        if (exit_count(room) == 1) single.insert(room);
    }
    EXPECT_EQ(single, (std::set<RoomId>{1, 7, 11, 38, 50, 56, 64}));
}

TEST(RoomMap, NeighbourOfFollowsOnePassageOrNone) {
    struct Case {
        RoomId room;
        Direction direction;
        std::optional<RoomId> expected;
    };
    using enum Direction;
    const Case cases[] = {
        {1, North, 2},
        {1, East, std::nullopt},
        {1, South, std::nullopt},
        {1, West, std::nullopt},
        {2, North, 3},
        {68, South, 69},
        {70, North, 69},
        {70, East, 36},
        {70, South, std::nullopt},
        {70, West, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(neighbour_of(c.room, c.direction), c.expected)
            << "room " << c.room << " " << word_of(c.direction);
    }
}

// Width is the line's size in chars. Rooms 5, 6 and 10 have a line of 80, the full width of the
// screen, so none of their widest lines can grow.
TEST(RoomText, LineCountsAndWidestLinesMatchTheCatalogue) {
    struct Shape {
        int lines;
        int widest;
    };
    // Room n at index n - 1.
    constexpr std::array<Shape, kRoomCount> kShapes{{
        {4, 78}, {3, 78}, {3, 76}, {3, 78}, {3, 80}, {3, 80}, {3, 76}, {3, 78}, {3, 76}, {3, 80},
        {3, 79}, {3, 79}, {2, 79}, {2, 76}, {2, 77}, {4, 78}, {2, 76}, {2, 78}, {2, 73}, {2, 76},
        {4, 79}, {3, 77}, {2, 79}, {3, 77}, {2, 78}, {3, 76}, {2, 73}, {2, 77}, {2, 72}, {2, 75},
        {2, 79}, {3, 72}, {3, 78}, {3, 79}, {2, 79}, {3, 79}, {2, 79}, {3, 79}, {3, 79}, {2, 79},
        {3, 75}, {3, 75}, {3, 77}, {3, 75}, {2, 77}, {2, 77}, {2, 78}, {3, 75}, {3, 78}, {2, 77},
        {3, 79}, {3, 77}, {2, 75}, {3, 76}, {2, 79}, {3, 78}, {3, 75}, {2, 73}, {2, 76}, {3, 71},
        {3, 79}, {3, 76}, {5, 78}, {4, 79}, {4, 79}, {4, 76}, {4, 79}, {4, 79}, {3, 79}, {17, 79},
    }};
    for (RoomId room : all_rooms()) {
        const std::vector<std::string_view> lines = description_of(room);
        std::size_t widest = 0;
        for (std::string_view line : lines) widest = std::max(widest, line.size());
        EXPECT_EQ(static_cast<int>(lines.size()), kShapes[room - 1].lines) << "room " << room;
        EXPECT_EQ(static_cast<int>(widest), kShapes[room - 1].widest) << "room " << room;
    }
}

// Spellings such as "Claw-Marker" and "Chanmber" are expected exactly as they stand; correcting
// one in the catalogue fails here.
TEST(RoomText, NamesKeepTheirOwnSpelling) {
    const std::pair<RoomId, std::string_view> names[] = {
        {1, "Narrow Entrance Hall"},
        {22, "Claw-Marker Den"},
        {27, "Watcher's Hollow"},
        {39, "Hanging Vines Chanmber"},
        {69, "Chamber of the Frozen Cascade"},
        {70, "The Altar of the Damned"},
    };
    for (const auto& [room, name] : names) EXPECT_EQ(room_entry(room).name, name);
}

TEST(RoomText, CreatureNamesStandOnlyInTheRoomsWhereTheyCanBeMet) {
    EXPECT_EQ(rooms_mentioning("BATS"), (std::set<RoomId>{3, 10, 31, 36, 54, 63}));
    EXPECT_EQ(rooms_mentioning("MOLE MONSTER"), (std::set<RoomId>{5, 34, 43}));
    // Room 65 breaks the name over two lines.
    EXPECT_EQ(rooms_mentioning("MOLE\n    MONSTER"), (std::set<RoomId>{65}));
    // The single words catch a name in either form, on one line or broken over two, and also half
    // a name standing alone in some other room.
    EXPECT_EQ(rooms_mentioning("MOLE"), (std::set<RoomId>{5, 34, 43, 65}));
    EXPECT_EQ(rooms_mentioning("MONSTER"), (std::set<RoomId>{5, 34, 43, 65}));
}

TEST(RoomText, OneSoundBetweenAsterisksOnlyWhereItBelongs) {
    const std::set<RoomId> expected{12, 16, 21, 38, 42, 47, 49, 50, 54, 58, 62, 67, 68, 70};
    EXPECT_EQ(rooms_mentioning("*"), expected);
    for (RoomId room : expected) {
        const std::string text = joined_description(room);
        // Exactly two asterisks must be present before the phrase is cut out, since the second
        // find has to succeed. For "*ab*" the asterisks are at 0 and 3, and the length is 3 - 0 -
        // 1 = 2.
        ASSERT_EQ(std::count(text.begin(), text.end(), '*'), 2) << "room " << room;
        const std::size_t open = text.find('*');
        const std::string phrase = text.substr(open + 1, text.find('*', open + 1) - open - 1);
        EXPECT_FALSE(phrase.empty() || phrase.front() == ' ' || phrase.back() == ' ' ||
                     phrase.find('\n') != std::string::npos)
            << "room " << room << ": *" << phrase << "*";
        if (room == kAltarRoom) {
            EXPECT_EQ(phrase, "Orb of Virtue");
        }
    }
}

TEST(RoomText, AltarTextEndsByAskingToPlaceTheOrb) {
    const std::vector<std::string_view> lines = description_of(kAltarRoom);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines.back().back(), '?');
    const std::string text = joined_description(kAltarRoom);
    for (std::string_view word : {"altar", "hollow", "skeletons", "orb"}) {
        EXPECT_NE(text.find(word), std::string::npos) << word;
    }
}

// A room takes a name bar, its lines and a closing bar. Room 1 has 4 lines, so it fills 6 rows:
// the closing bar is page[5], the cursor stands on row 7, and page[6] is blank. Lines and bars 80
// wide must not push an empty row in after them. The altar is left to the scrolling test below.
TEST(RoomPrinting, EachRoomTakesItsLinesPlusTwoRowsWithNoGaps) {
    HeadlessScreen s;
    s.screen.open_screen();
    for (RoomId room = 1; room < kAltarRoom; ++room) {
        s.screen.clear_screen();
        print_room_text(s.screen, room);
        const std::vector<std::string_view> lines = description_of(room);
        const int rows = static_cast<int>(lines.size()) + 2;
        EXPECT_EQ(s.screen.cursor_row(), 1 + rows) << "room " << room;
        EXPECT_EQ(s.screen.cursor_column(), 1) << "room " << room;

        const RoomEntry& entry = room_entry(room);
        const std::vector<std::string> page = s.page_text();
        EXPECT_TRUE(page[0].starts_with("__" + std::string(entry.name) + "_")) << "room " << room;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(page[i + 1], padded_row(lines[i])) << "room " << room;
        }
        EXPECT_EQ(page[rows - 1], padded_row(std::string(entry.closing_bar_width, '_')))
            << "room " << room;
        EXPECT_EQ(page[rows], std::string(80, ' ')) << "room " << room;
    }
}

TEST(RoomPrinting, NameAndClosingBarsHaveTheirOwnWidths) {
    struct Case {
        RoomId room;
        std::string_view name_bar;
        std::size_t closing_bar;
    };
    // Name bars as the map gives their widths: 80, 79 or 78 characters.
    const Case cases[] = {
        {1, "__Narrow Entrance Hall__________________________________________________________", 80},
        {11, "__Subterranean Lake____________________________________________________________", 79},
        {27, "__Watcher's Hollow____________________________________________________________", 79},
        {37, "__Ancient Storage Room__________________________________________________________",
         79},
        {39, "__Hanging Vines Chanmber_______________________________________________________", 79},
        {70, "__The Altar of the Damned______________________________________________________", 79},
    };
    HeadlessScreen s;
    s.screen.open_screen();
    for (const Case& c : cases) {
        s.screen.clear_screen();
        print_room_text(s.screen, c.room);
        const std::vector<std::string> page = s.page_text();
        // Index 0 is the name bar and the description takes 1 to line_count(), so room 1 with its
        // 4 lines has its closing bar at index 5.
        const int closing_row = room_entry(c.room).line_count() + 1;
        EXPECT_EQ(page[0], padded_row(std::string(c.name_bar))) << "room " << c.room;
        EXPECT_EQ(page[closing_row], padded_row(std::string(c.closing_bar, '_')))
            << "room " << c.room;
    }
}

TEST(RoomPrinting, AltarTextBelowTheLocationHeaderScrollsTheScreen) {
    HeadlessScreen s;
    s.screen.open_screen();
    s.screen.clear_screen();
    // A marker on the top row: a single scroll is enough to remove it, so its absence below shows
    // that the screen moved.
    s.screen.print_line("top of the location screen");
    while (s.screen.cursor_row() < 18) s.screen.new_line();

    print_room_text(s.screen, kAltarRoom);

    // 19 rows from row 18 run 8 rows past the last scrolling row.
    EXPECT_EQ(s.screen.cursor_row(), 29);
    EXPECT_EQ(s.screen.cursor_column(), 1);
    const std::vector<std::string> page = s.page_text();
    for (const std::string& row : page)
        EXPECT_EQ(row.find("top of the location"), std::string::npos);
    // Every row ends up 8 above where it would stand without scrolling. The name bar goes from row
    // 18 to row 10, which is page[9]; the 17 description lines fill page[10] to page[26], and the
    // closing bar follows at page[27].
    EXPECT_TRUE(page[9].starts_with("__The Altar of the Damned__"));
    EXPECT_EQ(page[10], padded_row(description_of(kAltarRoom).front()));
    EXPECT_EQ(page[26], padded_row(description_of(kAltarRoom).back()));
    EXPECT_EQ(page[27], padded_row(std::string(79, '_')));
    EXPECT_EQ(page[28], std::string(80, ' '));
    EXPECT_EQ(page[29], std::string(80, ' '));
}

}  // namespace
}  // namespace deepvaults
