// The host-I/O port: a program's requests reach the application I/O
// call-backs on the debugger's thread, at its status polls.
#include <pthread.h>

#include <deque>

#include "sim_fixture.h"

namespace {

// A call-back plays the debugger application's part: it logs each request in calls and answers
// input requests from input and inputError. These are globals because the call-back is a plain
// function with no object to keep them in. The fixture resets them before each test, and serve
// registers the call-back for both kinds of request. The tests then run a target program and
// compare the log with the results it left in X memory and the port words in Y memory.
struct Call {
  DiUInt32T kind, stream;
  std::string bytes;
  bool onTestThread;
};
std::vector<Call> calls;
std::deque<std::string> input;  // what the input call-back delivers
DiUInt32T inputError;
pthread_t testThread;

DiCallbackT record(DiCallbackT kind, DiUInt32T stream, DiUInt32T *count, char *buffer,
                   DiUInt32T *error) {
  bool same = pthread_equal(pthread_self(), testThread);
  if (kind == DI_CB_APPLI_OUTPUT) {
    calls.push_back({kind, stream, std::string(buffer, *count), same});
    *error = 0;
    return kind;
  }
  std::string got = input.empty() ? "" : input.front();
  // The whole string leaves the queue here, so bytes beyond *count are dropped and not kept for
  // the next request. An empty queue answers with zero bytes.
  if (!input.empty()) input.pop_front();
  if (got.size() > *count) got.resize(*count);
  memcpy(buffer, got.data(), got.size());
  calls.push_back({kind, stream, got, same});
  *count = (DiUInt32T)got.size();
  *error = inputError;
  return kind;
}

class HostIo : public SimTest {
 protected:
  void SetUp() override {
    // The base fixture goes first. The globals outlive a test, so without the reset an inputError
    // of 9 would reach the tests run after it.
    SimTest::SetUp();
    calls.clear();
    input.clear();
    inputError = 0;
    testThread = pthread_self();
  }
  // A failed ASSERT here returns from serve alone; the calling test goes on.
  void serve() {
    for (DiCallbackT kind : {DI_CB_APPLI_INPUT, DI_CB_APPLI_OUTPUT})
      ASSERT_EQ(L.DiGdiAddCallback(kind, reinterpret_cast<DiCallbackFnT>(record)), DI_OK);
  }
};

TEST_F(HostIo, TheFeaturesAnnounceBothCallBacks) {
  DiFeaturesT f{};
  ASSERT_EQ(L.DiGdiGetFeatures(&f), DI_OK);
  EXPECT_EQ(f.dcCallbacks & (DI_CB_APPLI_INPUT | DI_CB_APPLI_OUTPUT),
            (DiUInt32T)(DI_CB_APPLI_INPUT | DI_CB_APPLI_OUTPUT));
}

TEST_F(HostIo, OutputInputAndEchoMoveTheirBytes) {
  SIM_NEED_A56();
  serve();
  input.push_back("ab\n");
  run_program("hostio");
  // This must stop the test on a mismatch, as the loop below indexes calls[0] to calls[3].
  ASSERT_EQ(calls.size(), 4u);
  const struct {
    DiUInt32T kind, stream;
    const char *bytes;
  } want[] = {
      {DI_CB_APPLI_OUTPUT, 1, "hello\n"},
      {DI_CB_APPLI_OUTPUT, 2, "ABCDEF"},
      {DI_CB_APPLI_INPUT, 0, "ab\n"},
      {DI_CB_APPLI_OUTPUT, 1, "ab\n"},
  };
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(calls[i].kind, want[i].kind) << i;
    EXPECT_EQ(calls[i].stream, want[i].stream) << i;
    EXPECT_EQ(calls[i].bytes, want[i].bytes) << i;
    EXPECT_TRUE(calls[i].onTestThread) << i;
  }
  // Count, error and request word after each request; the last asked for
  // more than one request may move, and no call was made for it.
  EXPECT_EQ(peek(SP_X, 0x300, 15),
            (std::vector<uint64_t>{6, 0, 0, 6, 0, 0, 3, 0, 0, 3, 0, 0, 0, 22, 0}));
  // Input a byte a word, the upper bits clear.
  EXPECT_EQ(peek(SP_X, 0x220, 3), (std::vector<uint64_t>{'a', 'b', '\n'}));
}

TEST_F(HostIo, PackedInputFillsThreeBytesAWordLeastSignificantFirst) {
  SIM_NEED_A56();
  serve();
  input.push_back("VWXYZ");
  poke(SP_X, 0x241, {0xFFFFFF});
  run_program("hostio_packed");
  // V, W, X are 0x56, 0x57, 0x58, so the first word is 0x585756. Y and Z leave the top byte of the
  // second word at 0, although the word held 0xFFFFFF before.
  EXPECT_EQ(peek(SP_X, 0x240, 2), (std::vector<uint64_t>{0x585756, 0x5A59}));
  EXPECT_EQ(peek(SP_X, 0x300, 2), (std::vector<uint64_t>{5, 0}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].stream, 3u);
}

TEST_F(HostIo, TheCallBacksErrorReachesTheProgram) {
  SIM_NEED_A56();
  serve();
  // With input left empty the call-back reports 0 bytes and error 9, the pair expected below.
  inputError = 9;
  run_program("hostio_packed");
  EXPECT_EQ(peek(SP_X, 0x300, 2), (std::vector<uint64_t>{0, 9}));
}

TEST_F(HostIo, WithoutACallBackTheTargetStopsAtTheRequest) {
  SIM_NEED_A56();
  auto labels = load("hostio");
  set_reg(DSP_PC, labels["start"]);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
  EXPECT_STREQ(st.szReason ? st.szReason : "", "application I/O on stream 1: no call-back registered");
  // Stopped after the request word was written, which stays as written.
  EXPECT_EQ(reg(DSP_PC), labels["after1"]);
  EXPECT_EQ(peek1(SP_Y, 0xFFFFE4), 1u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(HostIo, AStepOntoTheRequestIsServedByTheNextPoll) {
  SIM_NEED_A56();
  serve();
  auto labels = load("hostio_packed");
  set_reg(DSP_PC, labels["start"]);
  input.push_back("ok");
  DiExitStatusT st = step(4);  // the four port writes
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  // The count is the two bytes of "ok", and the request word is back at 0.
  EXPECT_EQ(peek1(SP_Y, 0xFFFFE2), 2u);
  EXPECT_EQ(peek1(SP_Y, 0xFFFFE4), 0u);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
