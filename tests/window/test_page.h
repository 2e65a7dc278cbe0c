#pragma once

// Page 0 as the game would hand it to a front end in a test: cells, and a version that changes
// with each drawing step, even a step that leaves the page as it was. It counts how often the
// front end looked at it and took a copy, so that a test can wait for the window's next look
// before it says that nothing was drawn.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "screen/front_end.h"

namespace window_test {

class TestPage final : public screen::PageSource {
  public:
    TestPage() = default;
    explicit TestPage(const screen::CellPage& page) : page_(page) {}

    void draw(const screen::CellPage& page) {
        std::lock_guard lock(mutex_);
        page_ = page;
        ++version_;
    }
    bool copy_page0_if_changed(screen::CellPage& out, std::uint64_t& version) override {
        std::lock_guard lock(mutex_);
        ++looks_;
        if (version == version_) return false;
        out = page_;
        version = version_;
        ++copies_;
        return true;
    }

    std::uint64_t looks() const { return looks_; }
    std::uint64_t copies() const { return copies_; }

    // Waits until the front end has looked at the page `count` more times from now; false after
    // 10 s. A front end in automatic presentation keeps looking.
    bool wait_for_looks(std::uint64_t count) { return wait_until(looks_, looks_ + count); }
    // Waits until the front end has copied the page `total` times in all; false after 10 s.
    bool wait_until_copies(std::uint64_t total) { return wait_until(copies_, total); }

  private:
    static bool wait_until(const std::atomic<std::uint64_t>& counter, std::uint64_t wanted) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (counter < wanted) {
            if (std::chrono::steady_clock::now() >= give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::atomic<std::uint64_t> looks_ = 0;
    std::atomic<std::uint64_t> copies_ = 0;
    std::mutex mutex_;
    screen::CellPage page_{};
    std::uint64_t version_ = 1;
};

}  // namespace window_test
