#pragma once

// Page 0 as the game would hand it to a front end in a test: cells, and a version that changes
// with each drawing step, even a step that leaves the page as it was.
#include <cstdint>
#include <mutex>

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
        if (version == version_) return false;
        out = page_;
        version = version_;
        return true;
    }

  private:
    std::mutex mutex_;
    screen::CellPage page_{};
    std::uint64_t version_ = 1;
};

}  // namespace window_test
