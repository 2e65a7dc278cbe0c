// The game thread's side of keeping a turn: FileKeeper::keep while its writer puts state after
// state onto the disk beside it, against the keep of before, which only remembered the state. Each
// keep hands over a state other than the one before, so that the writer always has a write to do.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "game/game_keeper.h"
#include "keeper/file_keeper.h"

namespace {

const std::string kStates[] = {
    "Deepvaults Of Morrowgrim saved game 1\nstage location\nroom 1\nlantern 1\norb 1\n",
    "Deepvaults Of Morrowgrim saved game 1\nstage location\nroom 2\nlantern 1\norb 1\n",
};

// The floor: the keep of before the writer, which only remembered the state for a write at the
// program's end.
class RememberOnly final : public deepvaults::GameKeeper {
  public:
    std::string load() override { return {}; }
    void keep(const std::string& text) override {
        std::lock_guard lock(mutex_);
        latest_ = text;
    }
    void forget() override {}
    void set_aside(const std::string&) override {}

  private:
    std::mutex mutex_;
    std::string latest_;
};

void keep_turns(benchmark::State& state, deepvaults::GameKeeper& keeper) {
    deepvaults::GameKeeper* through = &keeper;
    benchmark::DoNotOptimize(through);
    std::size_t turn = 0;
    for (auto _ : state) through->keep(kStates[++turn % 2]);
}

void BM_KeepRememberedOnly(benchmark::State& state) {
    RememberOnly keeper;
    keep_turns(state, keeper);
}
BENCHMARK(BM_KeepRememberedOnly);

void BM_KeepWithTheWriterWriting(benchmark::State& state) {
    char folder[] = "/tmp/deepvaults-keep-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no folder");
        return;
    }
    std::size_t writes = 0;
    {
        keeper::FileKeeper keeper(
            folder, "", [](const std::string&) {},
            [&writes](keeper::FileKeeper::WriteStep step) {
                if (step == keeper::FileKeeper::WriteStep::rename) ++writes;
            });
        keep_turns(state, keeper);
        keeper.finish();
    }
    state.SetLabel(std::to_string(writes) + " writes");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeepWithTheWriterWriting);

}  // namespace
