#include "world/saved_game.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "world/game_state.h"
#include "world/time_left.h"

namespace deepvaults {

namespace {

// Far beyond the game's two hours, and no more than the countdown's four digits of minutes.
constexpr int kMostAllowanceMinutes = 9'999;
constexpr std::int64_t kMostDays = 100'000'000;

// The only stage there is, so `to_text` writes this word without looking at `saved.stage`, and the
// parser leaves that member at its default. A second stage would need both to change.
constexpr std::string_view kStageLocation = "location";

// Each field of a saved game beside the game state's field it is: the one map between them,
// read both ways. All of the state but the command being typed, which is not kept.
constexpr std::tuple kSavedFields{
    std::pair{&SavedGame::room, &GameState::current_room},
    std::pair{&SavedGame::lantern_held, &GameState::lantern_held},
    std::pair{&SavedGame::orb_held, &GameState::orb_held},
    std::pair{&SavedGame::allowance_minutes, &GameState::allowance_minutes},
    std::pair{&SavedGame::allowance_extra_seconds, &GameState::allowance_extra_seconds},
    std::pair{&SavedGame::allowance_seconds, &GameState::allowance_seconds},
    std::pair{&SavedGame::deadline, &GameState::deadline},
    std::pair{&SavedGame::begin_day, &GameState::begin_day},
};

// The text's lines after the version line, as name and value.
struct Field {
    std::string_view name;
    // All that follows the first space, so it may hold spaces itself, as the allowance does. Both
    // views point into the caller's text and must not outlive it.
    std::string_view value;
};

constexpr std::string_view kCheckName = "check ";
constexpr std::size_t kCheckDigits = 8;

// CRC-32 (as zlib's): finds every change of up to three bits, and any one burst of up to 32.
std::uint32_t crc32_of(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : text) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The fields' lines of a text: after the version line and, in version 2, before a check line
// that matches them.
std::optional<std::string_view> checked_body(std::string_view text) {
    const auto after = [&](std::string_view line) -> std::optional<std::string_view> {
        if (!text.starts_with(line) || text.substr(line.size(), 1) != "\n") return std::nullopt;
        return text.substr(line.size() + 1);
    };
    if (const auto body = after(kSavedGameVersion1Line)) return body;
    auto body = after(kSavedGameVersionLine);
    const std::size_t check_size = kCheckName.size() + kCheckDigits + 1;
    if (!body || body->size() < check_size) return std::nullopt;
    const std::size_t check_at = text.size() - check_size;
    if (text[check_at - 1] != '\n') return std::nullopt;
    // Only lower-case digits, as written: one text for one game.
    if (text.substr(check_at) != check_line_of(text.substr(0, check_at))) return std::nullopt;
    return body->substr(0, body->size() - check_size);
}

std::optional<std::vector<Field>> split_fields(std::string_view text) {
    std::vector<Field> fields;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // a cut-off last line
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        fields.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return fields;
}

// Both bounds are allowed values. An empty text, a leading space or plus sign, and a number too
// big for the type all fail in `from_chars`; the `end` test refuses trailing characters such as
// "12x".
template <typename Integer>
std::optional<Integer> whole_number(std::string_view text, Integer least, Integer most) {
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < least || value > most) return std::nullopt;
    return value;
}

// Digits with at most one decimal point inside them, as `to_text` writes a deadline.
std::optional<double> decimal_number(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return std::nullopt;
    int points = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (points > 1 || text.size() > 40) return std::nullopt;
    // `strtod` needs a terminating zero, which a view into the middle of a text lacks. The
    // character check above has already kept out the signs, exponents, "inf" and "nan" it would
    // accept.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Two spaces in a row give an empty word, which `whole_number` then refuses.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    for (;;) {
        const auto space = text.find(' ');
        words.push_back(text.substr(0, space));
        if (space == std::string_view::npos) return words;
        text.remove_prefix(space + 1);
    }
}

// The total is stored beside its parts and must match them: "120 0 7200" passes, "120 5 7200" does
// not. `saved` is written only once everything has passed.
bool read_allowance(std::string_view value, SavedGame& saved) {
    const auto words = words_of(value);
    if (words.size() != 3) return false;
    const auto minutes = whole_number(words[0], 0, kMostAllowanceMinutes);
    const auto extra = whole_number(words[1], 0, 59);
    const auto seconds = whole_number(words[2], 0, kMostAllowanceMinutes * 60 + 59);
    if (!minutes || !extra || !seconds || *seconds != *extra + *minutes * 60) return false;
    saved.allowance_minutes = *minutes;
    saved.allowance_extra_seconds = *extra;
    saved.allowance_seconds = *seconds;
    return true;
}

}  // namespace

SavedGame saved_game_of(const GameState& state) {
    SavedGame saved;
    std::apply([&](auto... field) { ((saved.*field.first = state.*field.second), ...); },
               kSavedFields);
    return saved;
}

void restore_game_state(const SavedGame& saved, GameState& state) {
    std::apply([&](auto... field) { ((state.*field.second = saved.*field.first), ...); },
               kSavedFields);
    state.command_text.clear();
}

std::string check_line_of(std::string_view text) {
    char line[32];
    std::snprintf(line, sizeof line, "%08x", static_cast<unsigned>(crc32_of(text)));
    return std::string(kCheckName) + line + '\n';
}

std::string to_text(const SavedGame& saved) {
    char deadline[400];  // room for any double in fixed form
    // Seventeen digits bring back the very same double.
    std::snprintf(deadline, sizeof deadline, "%.17g", saved.deadline);
    // Under 1e-4 that has an exponent, which the reader refuses: the shortest fixed form that
    // brings the same double back then (printf's, as not every library has to_chars for it).
    if (std::strchr(deadline, 'e') != nullptr) {
        for (int digits = 1; digits < 390; ++digits) {
            std::snprintf(deadline, sizeof deadline, "%.*f", digits, saved.deadline);
            if (std::strtod(deadline, nullptr) == saved.deadline) break;
        }
    }
    std::string text(kSavedGameVersionLine);
    text += "\nstage ";
    text += kStageLocation;
    text += "\nroom " + std::to_string(saved.room);
    text += "\nlantern " + std::to_string(saved.lantern_held);
    text += "\norb " + std::to_string(saved.orb_held);
    text += "\nallowance " + std::to_string(saved.allowance_minutes) + ' ' +
            std::to_string(saved.allowance_extra_seconds) + ' ' +
            std::to_string(saved.allowance_seconds);
    text += "\ndeadline ";
    text += deadline;
    text += "\nbegin-day " + std::to_string(saved.begin_day) + '\n';
    text += check_line_of(text);
    return text;
}

std::optional<SavedGame> parse_saved_game(std::string_view text) {
    const auto body = checked_body(text);
    if (!body) return std::nullopt;
    const auto fields = split_fields(*body);
    static constexpr std::string_view kNames[] = {"stage",     "room",     "lantern",  "orb",
                                                  "allowance", "deadline", "begin-day"};
    if (!fields || fields->size() != std::size(kNames)) return std::nullopt;
    for (std::size_t i = 0; i < fields->size(); ++i) {
        if ((*fields)[i].name != kNames[i]) return std::nullopt;
    }
    const auto value = [&](std::size_t i) { return (*fields)[i].value; };

    SavedGame saved;
    if (value(0) != kStageLocation) return std::nullopt;
    const auto room = whole_number<RoomId>(value(1), 1, kRoomCount);
    const auto lantern = whole_number(value(2), 0, 1);
    const auto orb = whole_number(value(3), 0, 1);
    if (!room || !lantern || !orb || !read_allowance(value(4), saved)) return std::nullopt;
    const auto deadline = decimal_number(value(5));
    const auto begin_day = whole_number<std::int64_t>(value(6), 0, kMostDays);
    if (!deadline || !begin_day) return std::nullopt;
    // The begin key was pressed at a time of day: the deadline lies one allowance after it.
    const double began = *deadline - saved.allowance_seconds;
    if (began < 0 || began >= kSecondsPerDay) return std::nullopt;
    saved.room = *room;
    saved.lantern_held = *lantern;
    saved.orb_held = *orb;
    saved.deadline = *deadline;
    saved.begin_day = *begin_day;
    return saved;
}

bool saved_by_later_version(std::string_view text) {
    if (!text.starts_with(kSavedGameTitle)) return false;
    text.remove_prefix(kSavedGameTitle.size());
    const auto end = text.find('\n');
    if (end == std::string_view::npos || text.starts_with('0')) return false;
    const auto version = whole_number(text.substr(0, end), 1, 999'999);
    return version && *version > kSavedGameVersion;
}

bool is_plausible(const SavedGame& saved, std::int64_t today, double time_of_day) {
    if (saved.begin_day > today + 1 || saved.begin_day < today - kOldestGameDays) return false;
    const double left =
        seconds_before_deadline(saved.deadline, saved.begin_day, today, time_of_day);
    return left <= saved.allowance_seconds + kClockSetBackSeconds;
}

}  // namespace deepvaults
