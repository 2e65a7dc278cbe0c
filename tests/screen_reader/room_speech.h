#pragma once

// What a reader should say of a room, and whether an utterance says a line: shared by the
// tests of every reader.
#include <string>
#include <string_view>
#include <vector>

#include "speech_log.h"
#include "text_rows.h"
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

using test_support::trimmed;

// A text's sentences, each ended by its full stop, question or exclamation mark; a last piece
// without one is a sentence too.
inline std::vector<std::string> sentences_of(std::string_view text) {
    std::vector<std::string> sentences;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(".?!", start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string sentence = trimmed(text.substr(start, end - start));
        if (!sentence.empty()) sentences.push_back(sentence);
        start = end;
    }
    return sentences;
}

// Rows of stored text as one paragraph: each trimmed, one space between them.
inline std::string paragraph_of(const std::vector<std::string>& rows) {
    std::string words;
    for (const std::string& row : rows) {
        const std::string row_words = trimmed(row);
        if (!row_words.empty()) words += (words.empty() ? "" : " ") + row_words;
    }
    return words;
}

// The room's name, then its description's sentences: what a reader that reads by sentence
// says of the room, each whole.
inline std::vector<std::string> room_sentences(deepvaults::RoomId room) {
    std::vector<std::string> rows = room_lines(room);
    std::vector<std::string> sentences = {rows.front()};
    rows.erase(rows.begin());
    for (std::string& sentence : sentences_of(paragraph_of(rows)))
        sentences.push_back(std::move(sentence));
    return sentences;
}

// Whether the utterance holds these words, as a reader speaks them.
inline bool says(const Utterance& utterance, const std::string& words) {
    return spoken_words(utterance.text).find(spoken_words(words)) != std::string::npos;
}

}  // namespace reader_test
