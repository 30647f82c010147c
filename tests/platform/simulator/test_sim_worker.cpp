// A started target runs on the library's own thread: it goes on between
// polls, entry points made while it runs take effect without ending the
// run, stop requests (also from a real SIGINT) are seen at the next poll,
// and closing the session or unloading the library ends the thread.
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "sim_fixture.h"

namespace {

class SimWorker : public SimTest {
 protected:
  std::map<std::string, uint32_t> lab;
  void SetUp() override {
    SimTest::SetUp();
    if (!SIM_HAVE_A56) GTEST_SKIP() << "a56 is not installed";
    lab = load("worker");
    set_reg(DSP_PC, lab["start"]);
    set_reg(DSP_R0, 0);
    set_reg(DSP_R0 + 1, 0);
  }

  DiUInt32T poll() {
    DiExitStatusT st{};
    EXPECT_EQ(L.DiExecGetStatus(&st), DI_OK) << last_error();
    return st.dnCause;
  }

  // Starts the loop and waits until it has run (the 48-bit cycle counter
  // moves), reading it without a status poll.
  void start_running() {
    uint64_t c0 = reg(DSP_CYC);
    ASSERT_EQ(L.DiExecContinue(), DI_OK);
    ASSERT_TRUE(wait_change(DSP_CYC, c0)) << "the target does not run between polls";
  }

  // A step from where the run stopped executes one instruction of the loop.
  void expect_a_step_works() {
    const char *order[] = {"start", "put", "get", "back", "start"};
    uint64_t pc = reg(DSP_PC);
    EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    for (int i = 0; i < 4; i++)
      if (pc == lab[order[i]]) {
        EXPECT_EQ(reg(DSP_PC), lab[order[i + 1]]) << "from " << order[i];
        return;
      }
    ADD_FAILURE() << "stopped outside the loop at " << pc;
  }
};

// Threads of this process that the library named as its own.
int simulator_threads() {
  int n = 0;
  DIR *d = opendir("/proc/self/task");
  if (!d) return -1;
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "sim56300") n++;
  }
  closedir(d);
  return n;
}

// A joined thread's entry leaves /proc a moment after the join returns (the
// kernel reaps the task after it has told the joiner), so its absence is
// waited for; a thread that never ends still fails.
bool no_simulator_thread() {
  return eventually([] { return simulator_threads() == 0; }, 5);
}

TEST_F(SimWorker, EntriesDuringARunTakeEffectAndItGoesOn) {
  start_running();
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_RUNNING);
  // a memory write reaches the program (X:$41 to r2) ...
  poke(SP_X, 0x41, {0x13579B});
  EXPECT_TRUE(eventually([&] { return reg(DSP_R0 + 2) == 0x13579B; }));
  // ... and so does a register write (r1 to X:$40), read back from memory
  set_reg(DSP_R0 + 1, 0x5A5A5A);
  EXPECT_TRUE(eventually([&] { return peek1(SP_X, 0x40) == 0x5A5A5A; }));
  // the run went on through all that
  EXPECT_TRUE(wait_change(DSP_CYC, reg(DSP_CYC)));
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_RUNNING);
  ASSERT_EQ(L.DiExecStop(), DI_OK);
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_USER);
  uint64_t c = reg(DSP_CYC);
  sim_sleep(0.01);
  EXPECT_EQ(reg(DSP_CYC), c);  // stopped means stopped
  expect_a_step_works();
}

// The first slice runs inside the entry that starts the run: steps and
// short runs have ended when it returns, and the first poll sees the stop.
TEST_F(SimWorker, StepsAndShortRunsHaveEndedWhenTheirEntryReturns) {
  ASSERT_EQ(L.DiExecSingleStep(1), DI_OK);
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), lab["put"]);
  ASSERT_EQ(L.DiExecSingleStep(100), DI_OK);  // a tick of simulated background
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_SINGLESTEP);
  DiUInt32T id = code_bp(lab["back"]);
  ASSERT_EQ(L.DiExecContinue(), DI_OK);
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_CODEBP);
  L.DiBreakpointClear(id);
  ASSERT_EQ(L.DiExecContinueUntil(addr(SP_P, lab["get"])), DI_OK);
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_CONTINUEUNTIL);
  EXPECT_EQ(reg(DSP_PC), lab["get"]);
}

TEST_F(SimWorker, BreakpointsSetWhileItRunsAreHit) {
  start_running();
  DiUInt32T id = code_bp(lab["get"]);
  DiExitStatusT st = wait_stop();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id);
  EXPECT_EQ(reg(DSP_PC), lab["get"]);
}

static std::atomic<int> g_sigints{0};
static std::atomic<bool> g_on_this_thread{false};
static pthread_t g_test_thread;
static SimLib *g_lib;
static void on_sigint(int) {
  g_lib->DiExecStop();
  g_on_this_thread = pthread_equal(pthread_self(), g_test_thread) != 0;
  g_sigints++;
}

// A SIGINT sent to the process (as from the terminal) reaches the
// debugger's thread, not the library's, and its handler's stop request is
// seen by the very next poll.
TEST_F(SimWorker, ARealSigintStopsItWithinOnePoll) {
  g_lib = &L;
  g_test_thread = pthread_self();
  g_sigints = 0;
  struct sigaction sa {}, old {};
  sa.sa_handler = on_sigint;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &sa, &old), 0);
  start_running();
  ASSERT_EQ(kill(getpid(), SIGINT), 0);
  bool delivered = eventually([] { return g_sigints > 0; });
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_USER);
  sigaction(SIGINT, &old, nullptr);
  ASSERT_TRUE(delivered);
  EXPECT_TRUE(g_on_this_thread);
  expect_a_step_works();
  EXPECT_EQ(reg(DSP_SP), 0u);
}

// Polls, however many, cost the run nothing and never stop it.
TEST_F(SimWorker, ARunIsReportedRunningUntilItStops) {
  start_running();
  for (int i = 0; i < 100000; i++)
    if (poll() != DI_WAIT_RUNNING) FAIL() << "poll " << i << " saw a stop";
  L.DiExecStop();
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_USER);
}

// The worker sleeps while the target is stopped: a spinning thread would
// take all of the 200 ms.
TEST_F(SimWorker, AStoppedTargetCostsNoProcessorTime) {
  start_running();
  L.DiExecStop();
  ASSERT_EQ(poll(), (DiUInt32T)DI_WAIT_USER);
  timespec c0, c1;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
  sim_sleep(0.2);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
  double used = (double)(c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) / 1e9;
  EXPECT_LT(used, 0.05);
}

TEST_F(SimWorker, ClosingTheSessionEndsTheRunAndItsThread) {
  start_running();
  EXPECT_EQ(simulator_threads(), 1);
  ASSERT_EQ(L.DiGdiClose(0), DI_OK);
  EXPECT_TRUE(no_simulator_thread());
  ASSERT_EQ(L.DiGdiOpen(294, 294, 0, nullptr, nullptr), DI_OK);
  EXPECT_EQ(poll(), (DiUInt32T)DI_WAIT_UNKNOWN);  // a fresh simulator
  EXPECT_EQ(reg(DSP_CYC), 0u);
  EXPECT_EQ(peek1(SP_P, lab["start"]), 0u);
}

// A second copy of the library, unloaded while its target runs: its thread
// must be gone before its code is, or the process would crash.
TEST(SimWorkerUnload, UnloadingTheLibraryDuringARunEndsItsThread) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("sim_unload_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path copy = dir / "sim_copy.so";
  fs::copy_file(sim_library_path(), copy, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(no_simulator_thread());  // the first copy's session has not run
  void *h = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto open = reinterpret_cast<decltype(&DiGdiOpen)>(dlsym(h, "DiGdiOpen"));
  auto go = reinterpret_cast<decltype(&DiExecContinue)>(dlsym(h, "DiExecContinue"));
  auto status = reinterpret_cast<decltype(&DiExecGetStatus)>(dlsym(h, "DiExecGetStatus"));
  ASSERT_TRUE(open && go && status);
  ASSERT_EQ(open(294, 294, 0, nullptr, nullptr), DI_OK);
  ASSERT_EQ(go(), DI_OK);  // P:0 holds zeros: nops without end
  DiExitStatusT st{};
  ASSERT_EQ(status(&st), DI_OK);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
  EXPECT_EQ(simulator_threads(), 1);
  EXPECT_EQ(dlclose(h), 0);
  EXPECT_TRUE(no_simulator_thread());
  fs::remove_all(dir);
}

}  // namespace
