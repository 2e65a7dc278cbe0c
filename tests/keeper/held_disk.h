#pragma once

// A disk the test holds: the file keeper's writer stops before one step of a write until the
// test lets it go on, and every step taken is counted. And a keeper on a folder of the test's
// own that records every line it said.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "keeper/file_keeper.h"

namespace keeper_test {

using WriteStep = keeper::FileKeeper::WriteStep;

class HeldDisk {
  public:
    // Holds the first write that reaches `at`; every later one goes through.
    explicit HeldDisk(WriteStep at) : at_(at) {}
    keeper::FileKeeper::BeforeStep hook() {
        return [this](WriteStep step) { before(step); };
    }

    // Waits until the writer is held (at most 10 s). False if it never came.
    bool wait_held() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
    }
    bool held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // How many writes reached `step` so far.
    int taken(WriteStep step) const {
        std::lock_guard lock(mutex_);
        const auto found = taken_.find(step);
        return found == taken_.end() ? 0 : found->second;
    }

  private:
    void before(WriteStep step) {
        std::unique_lock lock(mutex_);
        ++taken_[step];
        if (step != at_ || open_) return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        held_ = false;
    }

    const WriteStep at_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
    std::map<WriteStep, int> taken_;
};

// A keeper on a folder of the test's own, and every line it said. Read `said` only once the
// keeper has settled (write_kept, forget, finish): its writer says its lines too. With a held
// disk, which must outlive it, it lets a held write go on before it goes, so that no test hangs
// on a failed check.
struct Keeper {
    explicit Keeper(const std::string& folder, bool new_game = false, HeldDisk* disk = nullptr)
        : disk_(disk),
          keeper(
              folder, new_game ? "--new" : "",
              [this](const std::string& line) { said.push_back(line); },
              disk != nullptr ? disk->hook() : keeper::FileKeeper::BeforeStep{}) {}
    Keeper(const std::string& folder, HeldDisk& disk) : Keeper(folder, false, &disk) {}
    ~Keeper() {
        if (disk_ != nullptr) disk_->open();
    }

    HeldDisk* const disk_;
    std::vector<std::string> said;
    keeper::FileKeeper keeper;
};

// Whether `done` comes true within 10 s, asked every 5 ms.
inline bool eventually(const std::function<bool()>& done) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace keeper_test
