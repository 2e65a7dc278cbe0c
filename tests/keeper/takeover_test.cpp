// A start that finds its folder held: 100 takeovers with the holder killed (SIGKILL) at chosen
// moments around the newcomer's start, none of which may leave the newcomer unkept; a holder
// gone before its lock is let go; racing starts, which take the folder in turn; the true reason
// said when a start cannot keep; and a full disk, on which the lock still names its holder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "keeper_processes.h"

namespace {

using namespace std::chrono_literals;
using keeper::FileKeeper;
using keeper_test::Clock;
using keeper_test::HolderProgram;
using keeper_test::kGame;
using test_support::StateFolder;

// A newcomer that takes over, in this test's own process, and every line it said.
struct Newcomer {
    // The callback keeps `this`, so a Newcomer must stay at the address where it was built. The
    // start itself happens in the keeper's constructor: once this returns, keeping() and said
    // already tell how it went.
    explicit Newcomer(const std::string& folder, bool take_over = true)
        : keeper(
              folder, "", [this](const std::string& line) { said.push_back(line); }, {},
              take_over) {}
    // Declared before the keeper, so it is built first and destroyed last: the keeper says lines
    // into it while it is still being constructed.
    std::vector<std::string> said;
    FileKeeper keeper;
};

// When the holder is killed, relative to the newcomer's start.
struct Moment {
    const char* name;
    const char* holder_mode;  // keeper_holder.cpp's
    int holder_ms;
    bool killed_before;   // by the test just before the newcomer starts, not waited for
    // A delay of 0 still kills from a second thread, so the signal races with the newcomer's
    // constructor.
    int killed_after_us;  // by the test this long after the newcomer starts; -1: not
};

const Moment kMoments[] = {
    {"killed just before the start", "hold", 0, true, -1},
    {"killed as the start begins", "hold", 0, false, 0},
    {"killed 0.5 ms after the start", "hold", 0, false, 500},
    {"killed 1 ms after the start", "hold", 0, false, 1000},
    {"killed 2 ms after the start", "hold", 0, false, 2000},
    {"killed 3 ms after the start", "hold", 0, false, 3000},
    {"killed by itself when asked", "die-when-asked", 0, false, -1},
    {"killed 1 ms after it was asked", "die-after", 1, false, -1},
    {"killed 3 ms after it was asked", "die-after", 3, false, -1},
    {"killed 10 ms after it was asked", "die-after", 10, false, -1},
};

TEST(TakeoverRace, NoNewcomerIsLeftUnkeptWhenItsHolderIsKilledAroundItsStart) {
    constexpr int kTries = 100;
    std::map<std::string, int> unkept;
    int unkept_in_all = 0;
    for (int at = 0; at < kTries; ++at) {
        // Ten moments over 100 tries give each moment ten turns: try 37, for example, takes index
        // 7, "killed 1 ms after it was asked".
        const Moment& moment = kMoments[at % std::size(kMoments)];
        StateFolder state;
        state.keep(kGame);
        HolderProgram holder(state.game_folder(), moment.holder_mode, moment.holder_ms);
        // Without this wait the newcomer could reach the lock before the holder does, and there
        // would be nothing to take over.
        ASSERT_TRUE(holder.wait_for_line("held")) << testing::PrintToString(holder.lines());
        const pid_t pid = holder.pid();
        // Not waiting here is the point: the newcomer may meet a process that is still ending,
        // with the lock not yet let go.
        if (moment.killed_before) ::kill(pid, SIGKILL);
        std::optional<std::thread> killer;
        // Taken before the thread is made, so the time it takes to start the thread counts towards
        // the delay instead of adding to it.
        const auto started = Clock::now();
        if (moment.killed_after_us >= 0) {
            killer.emplace([&] {
                std::this_thread::sleep_until(started +
                                              std::chrono::microseconds(moment.killed_after_us));
                ::kill(pid, SIGKILL);
            });
        }
        // An optional, so that the newcomer can be ended by hand below, before the holder is
        // cleaned up. It is emplaced because its callback points into it.
        std::optional<Newcomer> newcomer;
        newcomer.emplace(state.game_folder());
        // The thread uses this try's locals by reference, and destroying a std::thread that is
        // still joinable ends the whole program. Joining here also means that no signal is sent
        // after the wait for the holder below.
        if (killer) killer->join();
        // Counted rather than asserted, so that all the tries run and the summary shows at which
        // moments newcomers were left unkept.
        if (!newcomer->keeper.keeping()) {
            ++unkept[moment.name];
            ++unkept_in_all;
            std::cout << moment.name << ": " << testing::PrintToString(newcomer->said) << "\n";
        } else {
            EXPECT_EQ(newcomer->keeper.load(), kGame) << moment.name;
        }
        newcomer.reset();
        // In some moments nobody has sent the holder a signal, so it is killed here whatever
        // became of it, and the wait keeps it from running on into the next try.
        holder.kill();
        ASSERT_TRUE(holder.wait());
    }
    std::cout << "unkept newcomers in " << kTries << " takeovers: " << unkept_in_all << "\n";
    for (const auto& [name, count] : unkept) std::cout << "  " << name << ": " << count << "\n";
    RecordProperty("unkept_newcomers", unkept_in_all);
    EXPECT_EQ(unkept_in_all, 0);
}

// A lock taken by a child that goes at once, its hold left to a grandchild that keeps it until
// the test lets go: a holder gone (or killed) before the system has let go of its lock.
class LockOutlivingItsHolder {
  public:
    // Returns once the child has taken the lock, written its pid and been waited for. By then the
    // recorded process is gone, while the grandchild still has the descriptor it inherited. An
    // flock belongs to the open file description, so it lasts until the last copy of that
    // descriptor is closed.
    explicit LockOutlivingItsHolder(const std::string& lock_path) {
        int ends[2];
        // Close-on-exec keeps the write end out of programs started later. A copy left open in one
        // of them would keep the grandchild from ever seeing the end of the pipe.
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        const pid_t holder = ::fork();
        if (holder == 0) {
            const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
            // LOCK_NB makes a lock already taken fail at once instead of hanging the test. _exit
            // leaves without running the exit handlers and stdio flushes copied from the test
            // process.
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
            // The child's own pid, not the grandchild's, as decimal text: process 4242 writes
            // "4242" and a newline. A start that reads it finds the name of a process that has
            // ended.
            const std::string record = std::to_string(::getpid()) + "\n";
            if (::pwrite(fd, record.data(), record.size(), 0) < 0) ::_exit(1);
            if (::fork() == 0) {
                ::close(ends[1]);
                char c = 0;
                // Nothing is ever written to this pipe, so read returns 0 only when the test has
                // closed its end or has itself ended. An interrupted read gives -1 and goes round
                // again.
                while (::read(ends[0], &c, 1) != 0) {
                }
                ::_exit(0);
            }
            ::_exit(0);
        }
        ::close(ends[0]);
        let_go_ = ends[1];
        int status = 0;
        ::waitpid(holder, &status, 0);
        // The child's exit status is its only report: 1 for each step that failed. WIFEXITED comes
        // first because the status means nothing if a signal ended the child.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the holder did not take the lock");
        holder_ = holder;
    }
    ~LockOutlivingItsHolder() { let_go(); }
    LockOutlivingItsHolder(const LockOutlivingItsHolder&) = delete;
    LockOutlivingItsHolder& operator=(const LockOutlivingItsHolder&) = delete;

    pid_t holder() const { return holder_; }
    // May be called twice, as the test's thread and then the destructor do: -1 marks the end as
    // closed. The lock is not free on return, only once the grandchild has seen the end of the
    // pipe and exited.
    void let_go() {
        if (let_go_ >= 0) ::close(let_go_);
        let_go_ = -1;
    }

  private:
    int let_go_ = -1;
    pid_t holder_ = -1;
};

// The constructor of the newcomer has to wait out the 200 ms. One that gave up at the first
// refused lock would not be keeping, and one that complained while waiting would leave a line in
// said.
TEST(Takeover, AHolderGoneBeforeItsLockIsLetGoIsWaitedForWithOrWithoutTakingOver) {
    for (const bool take_over : {true, false}) {
        SCOPED_TRACE(take_over ? "taking over" : "not taking over");
        StateFolder state;
        state.keep(kGame);
        LockOutlivingItsHolder lock(state.game_folder() + "/lock");
        // The system lets go of the lock a while after its holder has gone.
        std::thread letting_go([&] {
            std::this_thread::sleep_for(200ms);
            lock.let_go();
        });
        Newcomer newcomer(state.game_folder(), take_over);
        // Joined before the checks and before `lock` is destroyed, since its destructor calls
        // let_go() too and the two calls must not overlap.
        letting_go.join();
        EXPECT_TRUE(newcomer.keeper.keeping()) << testing::PrintToString(newcomer.said);
        EXPECT_TRUE(newcomer.said.empty()) << testing::PrintToString(newcomer.said);
        EXPECT_EQ(newcomer.keeper.load(), kGame);
    }
}

// A process of the test's own (not a game) that holds the lock until it goes.
class StrangerHold {
  public:
    // Two pipes order the steps: the child writes a byte to `ready` once it has the lock, then
    // reads `let_go` until the test closes it. Unlike a game it writes no pid into the lock file,
    // so a newcomer has no record to go by.
    explicit StrangerHold(const std::string& lock_path) {
        int ready[2];
        int let_go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(let_go, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(let_go[1]);
            const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
            (void)::write(ready[1], "x", 1);
            char c = 0;
            while (::read(let_go[0], &c, 1) != 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(let_go[0]);
        let_go_ = let_go[1];
        char c = 0;
        // If the child failed to take the lock it exits without writing. As the test has closed
        // its own write end, the read then returns 0 and this throws instead of hanging.
        if (::read(ready[0], &c, 1) != 1) throw std::runtime_error("no hold");
        ::close(ready[0]);
    }
    // Closing must come first: the child ends only when its read sees the end of the pipe, so
    // waiting before that would never return.
    ~StrangerHold() {
        ::close(let_go_);
        ::waitpid(pid_, nullptr, 0);
    }
    StrangerHold(const StrangerHold&) = delete;
    StrangerHold& operator=(const StrangerHold&) = delete;
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int let_go_ = -1;
};

// Each block has a folder and a holder of its own and compares the whole list of lines, so a
// second line or a reason that belongs to another case fails it.
TEST(Takeover, AStartThatCannotKeepSaysTheTrueReason) {
    const std::string not_kept = ": this game is not kept";
    {
        SCOPED_TRACE("a game asked that never lets go");
        StateFolder state;
        HolderProgram holder(state.game_folder(), "deaf");
        ASSERT_TRUE(holder.wait_for_line("held"));
        Newcomer newcomer(state.game_folder());
        EXPECT_FALSE(newcomer.keeper.keeping());
        EXPECT_EQ(
            newcomer.said,
            (std::vector<std::string>{"the game that keeps its state in " + state.game_folder() +
                                      " did not let go of it in time" + not_kept}));
    }
    {
        SCOPED_TRACE("a game that is not asked (no takeover)");
        StateFolder state;
        HolderProgram holder(state.game_folder(), "hold");
        ASSERT_TRUE(holder.wait_for_line("held"));
        const auto before = Clock::now();
        Newcomer newcomer(state.game_folder(), false);
        // A start that may not ask has nothing to wait for while a live game holds the lock, so
        // its time is bounded too.
        EXPECT_LT(Clock::now() - before, keeper_test::kLongestStart);
        EXPECT_EQ(newcomer.said, (std::vector<std::string>{"another game keeps its state in " +
                                                           state.game_folder() + not_kept}));
        // Killed first so that its output comes to an end. The list then shows that no "taken
        // over" line was printed before.
        holder.kill();
        EXPECT_EQ(holder.lines_to_end(), (std::vector<std::string>{"keeping", "held"})) << "asked";
    }
    {
        SCOPED_TRACE("another program, never asked");
        StateFolder state;
        // Opening the lock with O_CREAT makes the file but not its folder, and no game was kept
        // here to make one.
        std::filesystem::create_directories(state.game_folder());
        const std::string lock = state.game_folder() + "/lock";
        StrangerHold stranger(lock);
        Newcomer newcomer(state.game_folder());
        EXPECT_EQ(
            newcomer.said,
            (std::vector<std::string>{"the lock " + lock + " is held by another program " +
                                      "(process " + std::to_string(stranger.pid()) +
                                      "), which is not a game of this user to ask" + not_kept}));
    }
    {
        SCOPED_TRACE("a game gone whose lock is never let go");
        StateFolder state;
        std::filesystem::create_directories(state.game_folder());
        // Let go only by the destructor at the end of the block, after the newcomer declared below
        // it is gone, so the lock stays held for the whole start.
        LockOutlivingItsHolder lock(state.game_folder() + "/lock");
        Newcomer newcomer(state.game_folder());
        EXPECT_EQ(
            newcomer.said,
            (std::vector<std::string>{"the game that kept its state in " + state.game_folder() +
                                      " has ended (process " + std::to_string(lock.holder()) +
                                      "), but its lock was not let go in time" + not_kept}));
    }
}

// Two starts at once on a folder whose game lets go slowly: both ask it; the one that gets the
// lock is then asked in turn by the other, which never waits on a holder it did not ask.
TEST(Takeover, RacingStartsTakeTheFolderInTurn) {
    StateFolder state;
    state.keep(kGame);
    HolderProgram holder(state.game_folder(), "slow", 300);
    ASSERT_TRUE(holder.wait_for_line("held"));
    HolderProgram first(state.game_folder(), "take");
    HolderProgram second(state.game_folder(), "take");
    EXPECT_TRUE(holder.wait_for_line("taken over"));
    ASSERT_TRUE(first.wait_for_line("held")) << testing::PrintToString(first.lines());
    // Only one process can hold the lock at a time, so when both have said "held", one of them got
    // it after the other.
    ASSERT_TRUE(second.wait_for_line("held")) << testing::PrintToString(second.lines());
    // The one taken over ends; the other holds the folder.
    const auto deadline = Clock::now() + keeper_test::kLongestStart;
    while (!first.ended() && !second.ended() && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(first.ended() || second.ended()) << "neither was taken over";
    HolderProgram& taken = first.ended() ? first : second;
    // Compared by address to pick the other of the two programs, whichever order they won the
    // folder in.
    HolderProgram& holding = &taken == &first ? second : first;
    EXPECT_EQ(taken.lines_to_end(), (std::vector<std::string>{"keeping", "held", "taken over"}));
    EXPECT_EQ(holding.lines(), (std::vector<std::string>{"keeping", "held"}));
    EXPECT_EQ(keeper::state_files::lock_holder(state.game_folder()), holding.pid());
}

// A full disk, made in a mount namespace of a child of the test (so that the mount goes with
// it): a tmpfs of 64 KiB, filled.
TEST(Takeover, OnAFullDiskTheLockStillNamesItsHolderAndTheGameIsTakenOver) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ends[0]);
        // Checks made in the forked child would not count in the test process, so the child
        // gathers its findings as name=value lines and sends them through the pipe for the parent
        // to check.
        std::string report;
        const auto say = [&](const std::string& line) { report += line + "\n"; };
        // A lambda called at once, so that an early return still reaches the write below, and the
        // newcomer and holder are destroyed on the way out: _exit would run no destructors.
        [&] {
            char base[] = "/tmp/deepvaults-full-XXXXXX";
            if (::unshare(CLONE_NEWNS) != 0)
                return say(std::string("skip: no mount namespace (") + std::strerror(errno) + ")");
            // Making every mount private first keeps the tmpfs from spreading to the namespace the
            // test came from. Any step that fails leaves its errno for the skip line.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mkdtemp(base) == nullptr ||
                ::mount("tmpfs", base, "tmpfs", 0, "size=64k,mode=0700") != 0)
                return say(std::string("skip: no tmpfs of its own (") + std::strerror(errno) + ")");
            const std::string folder = std::string(base) + "/deepvaults";
            ::mkdir(folder.c_str(), 0700);
            // Written before the filler, while there is still room for it.
            std::ofstream(folder + "/game") << kGame;
            {
                std::ofstream filler(std::string(base) + "/filler");
                const std::string block(4096, 'x');
                // The flush sends each block to the disk, so the first one that does not fit ends
                // the loop. 64 KiB holds at most 16 blocks of 4096 bytes.
                while (filler.write(block.data(), block.size()) && filler.flush()) {
                }
            }
            HolderProgram holder(folder, "hold");
            if (!holder.wait_for_line("held")) return say("no holder");
            // An empty lock file gives "record=", a missing one "record=(none)", so the parent can
            // tell a record that did not fit from a lock that was never made.
            say("record=" + StateFolder::read(folder + "/lock").value_or("(none)"));
            say("holder=" + std::to_string(holder.pid()));
            say("named=" + std::to_string(keeper::state_files::lock_holder(folder).value_or(0)));
            Newcomer newcomer(folder);
            say(std::string("keeping=") + (newcomer.keeper.keeping() ? "1" : "0"));
            say("loaded=" + std::to_string(newcomer.keeper.load() == kGame));
            for (const std::string& line : newcomer.said) say("said=" + line);
            for (const std::string& line : holder.lines_to_end()) say("holder said=" + line);
        }();
        (void)::write(ends[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string report;
    const bool ended = keeper_test::read_to_end(ends[0], report, Clock::now() + 60s);
    ::close(ends[0]);
    // A child past its 60 seconds is killed first, or the wait after this could hang as well.
    if (!ended) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(ended) << "the test's child hangs";
    if (report.starts_with("skip: ")) GTEST_SKIP() << report;
    std::istringstream lines(report);
    std::map<std::string, std::string> seen;
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) {
        // Cut at the first '=', so a value may contain more of them. A line without one, such as
        // "no holder", is passed over, and the check for "holder" then fails with the whole
        // report.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        // Said lines are gathered in a list because the map keeps only the last value of a name.
        // For "holder said" that last value is what counts: the final line the holder printed.
        if (name == "said") said.push_back(line.substr(equals + 1));
        seen[name] = line.substr(equals + 1);
    }
    ASSERT_TRUE(seen.contains("holder")) << report;
    EXPECT_EQ(seen["record"], "") << "the disk was not full: the record was written";
    // With the record empty, the holder's pid cannot have come from the file's text, yet
    // lock_holder must still find it.
    EXPECT_EQ(seen["named"], seen["holder"]) << report;
    EXPECT_EQ(seen["keeping"], "1") << report;
    EXPECT_EQ(seen["loaded"], "1") << report;
    EXPECT_TRUE(said.empty()) << report;
    EXPECT_EQ(seen["holder said"], "taken over") << report;
}

}  // namespace
