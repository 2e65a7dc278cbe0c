#pragma once

// Reading the two key queues in tests where a window's thread fills them.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "screen/key_queues.h"

namespace window_test {

// Key-hit events until `count` have come or two seconds passed, then any that come within
// `settle` more (those that should not have come).
inline std::vector<int> take_key_hits(screen::KeyboardInput& keyboard, std::size_t count,
                                      std::chrono::milliseconds settle) {
    std::vector<int> hits;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (hits.size() < count && std::chrono::steady_clock::now() < give_up) {
        if (const int hit = keyboard.next_key_hit(); hit != 0) {
            hits.push_back(hit);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::this_thread::sleep_for(settle);
    while (const int hit = keyboard.next_key_hit()) hits.push_back(hit);
    return hits;
}

// Every typed-key entry waiting now, oldest first.
inline std::vector<std::string> take_typed_keys(screen::KeyboardInput& keyboard) {
    std::vector<std::string> typed;
    for (std::string key = keyboard.read_key(); !key.empty(); key = keyboard.read_key()) {
        typed.push_back(key);
    }
    return typed;
}

}  // namespace window_test
