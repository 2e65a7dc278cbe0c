#pragma once

// What a reader should say of a room, and whether an utterance says a line: shared by the
// tests of every reader.
#include <string>
#include <vector>

#include "speech_log.h"
#include "world/room_catalogue.h"

namespace reader_test {

// The room's name and its description lines, as the room table has them.
inline std::vector<std::string> room_lines(deepvaults::RoomId room) {
    const deepvaults::RoomEntry& entry = deepvaults::room_entry(room);
    std::vector<std::string> lines = {std::string(entry.name)};
    for (int line = 0; line < entry.line_count(); ++line)
        lines.emplace_back(entry.description[static_cast<std::size_t>(line)]);
    return lines;
}

// Whether the utterance holds these words, as a reader speaks them.
inline bool says(const Utterance& utterance, const std::string& words) {
    return spoken_words(utterance.text).find(spoken_words(words)) != std::string::npos;
}

}  // namespace reader_test
