// Loading the simulator library, its session entries, and debugger access
// to memory and registers.
#include "sim_fixture.h"

TEST(SimLibrary, LoadsWithAllSixtyEntryPointsBound) {
  SimLib &l = sim_lib();
  // Stops the test here when the library did not load, since every call below goes through its
  // pointers; the loader's own error becomes the failure text.
  ASSERT_NE(l.handle, nullptr) << l.error;
  EXPECT_EQ(l.bound, 60);
// DI_ENTRY_POINTS applies this macro to each name in its list, so a pointer left null is reported
// by name, which the bare count above cannot do.
#define SIM_CHECK(name) EXPECT_NE(reinterpret_cast<void *>(l.name), nullptr) << #name;
  DI_ENTRY_POINTS(SIM_CHECK)
#undef SIM_CHECK
  DiUInt32T v = 0;
  EXPECT_EQ(l.DiGdiVersion(&v), DI_OK);
  EXPECT_EQ(v, 294u);
}

TEST(SimLibrary, EntriesBeforeOpenAreRefusedWithAText) {
  SimLib &l = sim_lib();
  ASSERT_NE(l.handle, nullptr) << l.error;
  // The result is left unchecked on purpose: the call only has to leave the library closed,
  // whether or not a session was open before.
  l.DiGdiClose(0);
  DiExitStatusT st{};
  EXPECT_EQ(l.DiExecGetStatus(&st), DI_ERR_STATE);
  const char *text = nullptr;
  EXPECT_EQ(l.DiErrorGetMessage(&text), DI_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find("not open"), std::string::npos) << text;
  // other interface versions are refused
  EXPECT_EQ(l.DiGdiOpen(300, 295, 0, nullptr, nullptr), DI_ERR_PARAM);
}

TEST_F(SimTest, FreshSimulatorReportsItselfStopped) {
  DiExitStatusT st{};
  ASSERT_EQ(L.DiExecGetStatus(&st), DI_OK);
  EXPECT_NE(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
  EXPECT_EQ(reg(DSP_PC), 0u);
  // Both interrupt mask bits (0x300) are set in this start value, and the M register below holds
  // 0xFFFFFF, which selects linear addressing.
  EXPECT_EQ(reg(DSP_SR), 0xC00300u);
  EXPECT_EQ(reg(DSP_SP), 0u);
  EXPECT_EQ(reg(DSP_M0 + 5), 0xFFFFFFu);
}

TEST_F(SimTest, FeaturesNameAStepperWithoutLinkOrDownload) {
  DiFeaturesT f;
  // Filling the record with 0xAB first means a field the library leaves unwritten cannot pass as
  // one of the zeros expected below.
  memset(&f, 0xAB, sizeof f);
  ASSERT_EQ(L.DiGdiGetFeatures(&f), DI_OK);
  EXPECT_STREQ(f.szIdentification, "DSP563xx simulator");
  EXPECT_STREQ(f.szVersion, "294");
  EXPECT_EQ(f.dccCommTypes, 0u);
  EXPECT_EQ(f.dnDownloadFormats, 0u);
  EXPECT_EQ(f.dnAuxDownloadFormats, 0u);
  EXPECT_EQ(f.fSingleStep, 1);
  EXPECT_EQ(f.fContinueUntil, 1);
  EXPECT_EQ(f.fExecEnvironments, 0);
  EXPECT_EQ(f.fDirectCommands, 1);
  EXPECT_EQ(f.dnNrCpus, 1u);
  // a 100 MHz clock whose ticks are not reported as cycle counts
  EXPECT_EQ(f.dnClockMantissa, 100u);
  EXPECT_EQ(f.dnClockExponent, 6);
  EXPECT_EQ(f.fProfileCounts, 0);
  // it records coverage, trace and profiles, and counts cycles in register 57
  EXPECT_EQ(f.fTrace, 1);
  EXPECT_EQ(f.fTraceKind1, 1);
  EXPECT_EQ(f.fCoverage, 1);
  EXPECT_EQ(f.fProfiling, 1);
  EXPECT_EQ(f.fCycleCounter, 1);
  // direct commands answer through the miscellaneous call-back, the host-I/O
  // port through the application I/O ones
  EXPECT_EQ(f.dcCallbacks, (DiUInt32T)(DI_CB_MISCELLANEOUS | DI_CB_APPLI_INPUT | DI_CB_APPLI_OUTPUT));
  EXPECT_EQ(f.abReserved119[0], 0);  // unlisted bytes are cleared
}

TEST_F(SimTest, MapsMarkWhatTheSimulatorModels) {
  std::vector<GdiRegisterMapEntry> regs;
  // Support starts at 0 for the real numbers and at 1 for the bogus one, so the library has to
  // both set and clear the flag to pass.
  for (DiUInt32T n = 0; n < DSP_NREGS; n++) regs.push_back({"", n, 0});
  regs.push_back({"BOGUS", 200, 1});
  ASSERT_EQ(L.DiGdiInitRegisterMap((DiUInt32T)regs.size(), regs.data(), 0), DI_OK);
  for (const auto &e : regs) {
    // The range test must come first: number 200 would otherwise index past the register table.
    bool core = e.dnRegNumber < DSP_NREGS &&
                dsp563xx_regs[e.dnRegNumber].kind == DSP_REG_CORE;
    EXPECT_EQ(e.fGdiSupport, core ? 1 : 0) << "register " << e.dnRegNumber;
  }
  GdiMemorySpaceMapEntry spaces[] = {
      {"P", 1, 0}, {"X", 2, 0}, {"Y", 3, 0}, {"L", 4, 0}, {"E", 5, 0}};
  ASSERT_EQ(L.DiGdiInitMemorySpaceMap(5, spaces), DI_OK);
  for (int i = 0; i < 4; i++) EXPECT_EQ(spaces[i].fGdiSupport, 1) << spaces[i].szMemSpaceName;
  EXPECT_EQ(spaces[4].fGdiSupport, 0);
  DiMemValueT v{};
  EXPECT_EQ(L.DiMemoryRead(addr(5, 0), &v, 1), DI_ERR_PARAM);
}

TEST_F(SimTest, NeverCalledEntriesAnswerNotSupported) {
  DiBoolT b = 0;
  EXPECT_EQ(L.DiGdiSynchronize(&b), DI_ERR_NOTSUPPORTED);
  EXPECT_EQ(L.DiMemorySetMap(DiMemoryMapT{}), DI_ERR_NOTSUPPORTED);
  EXPECT_EQ(L.DiBreakpointClearAll(), DI_ERR_NOTSUPPORTED);
  EXPECT_EQ(L.DiProcess(nullptr), DI_ERR_NOTSUPPORTED);
  EXPECT_EQ(L.DiMeeConnect(0), DI_ERR_NOTSUPPORTED);
  EXPECT_EQ(L.DiCpuSelect(0), DI_ERR_NOTSUPPORTED);
  DiUserInfoT ui{};
  EXPECT_EQ(L.DiDirectCommand("no_such_command", &ui), DI_ERR_NOTSUPPORTED);
  EXPECT_EQ(last_error(), "direct command not supported: no_such_command");
}

TEST_F(SimTest, MemoryKeepsTwentyFourBitWordsInEverySpace) {
  // The second word has 25 bits; bit 24 is dropped, so 0x1ABCDEF reads back as 0xABCDEF.
  poke(SP_P, 0x000010, {0x123456, 0x1ABCDEF});
  poke(SP_X, 0xFFFFFF, {0x654321});
  poke(SP_Y, 0x800000, {0x0F0F0F});
  EXPECT_EQ(peek(SP_P, 0x10, 2), (std::vector<uint64_t>{0x123456, 0xABCDEF}));
  EXPECT_EQ(peek1(SP_X, 0xFFFFFF), 0x654321u);
  EXPECT_EQ(peek1(SP_Y, 0x800000), 0x0F0F0Fu);
  // spaces are separate; untouched memory reads 0 anywhere
  EXPECT_EQ(peek1(SP_X, 0x10), 0u);
  EXPECT_EQ(peek1(SP_Y, 0x123456), 0u);
  // a block of 4096 crossing the top wraps to address 0
  std::vector<uint64_t> words(4096);
  // Each word differs from the others and stays below 2^24 (the largest is 4095 * 3 = 12285), so a
  // misplaced word shows and none is cut.
  for (size_t i = 0; i < words.size(); i++) words[i] = i * 3;
  poke(SP_Y, 0xFFFC00, words);
  EXPECT_EQ(peek(SP_Y, 0xFFFC00, 4096), words);
  // 0xFFFC00 + 0x400 is 0x1000000, one past the top, so word 0x400 (value 0xC00) is the first to
  // land at address 0.
  EXPECT_EQ(peek1(SP_Y, 0x000000), words[0x400]);
  // offsets beyond 24 bits are refused
  DiMemValueT v{};
  // A block may run past the top, but its start address may not lie there: 0x1000000 is the first
  // value refused.
  EXPECT_EQ(L.DiMemoryRead(addr(SP_X, 0x1000000), &v, 1), DI_ERR_PARAM);
}

TEST_F(SimTest, LongSpaceIsTheXWordAboveTheYWord) {
  poke(SP_X, 0x20, {0x111111});
  poke(SP_Y, 0x20, {0x222222});
  EXPECT_EQ(peek1(SP_L, 0x20), 0x111111222222u);
  poke(SP_L, 0x21, {0xABCDEF123456});
  EXPECT_EQ(peek1(SP_X, 0x21), 0xABCDEFu);
  EXPECT_EQ(peek1(SP_Y, 0x21), 0x123456u);
}

TEST_F(SimTest, RegistersReadBackWithinTheirWidths) {
  // Most rows write more bits than the register holds: PC keeps 24, A 56 and SC 5, while VBA also
  // reads its low eight bits as 0.
  struct Case {
    DiUInt32T n;
    uint64_t written, read;
  } cases[] = {
      {DSP_PC, 0x1123456, 0x123456},
      {DSP_X, 0xFF123456ABCDEF, 0x123456ABCDEF},
      {DSP_A, 0xFFFF123456789ABC, 0xFF123456789ABC},
      {DSP_A2, 0x1F3, 0xF3},
      {DSP_LA, 0x1234, 0x1234},
      {DSP_R0 + 7, 0x00ABCD, 0x00ABCD},
      {DSP_N0 + 3, 0xFFFFFF, 0xFFFFFF},
      {DSP_VBA, 0x1234FF, 0x123400},
      {DSP_SC, 0xFF, 0x1F},
  };
  for (const Case &c : cases) {
    set_reg(c.n, c.written);
    EXPECT_EQ(reg(c.n), c.read) << "register " << c.n;
  }
  // the parts of composite registers follow
  set_reg(DSP_A, 0x80123456789ABC);
  // A is A2:A1:A0 with 8, 24 and 24 bits, so 0x80123456789ABC splits into 0x80, 0x123456 and
  // 0x789ABC.
  EXPECT_EQ(reg(DSP_A2), 0x80u);
  EXPECT_EQ(reg(DSP_A1), 0x123456u);
  EXPECT_EQ(reg(DSP_A0), 0x789ABCu);
  set_reg(DSP_A1, 0x800000);  // no sign extension into A2
  // Only the middle 24 bits change: A2 keeps 0x80 and A0 keeps 0x789ABC from the write of the
  // whole register.
  EXPECT_EQ(reg(DSP_A), 0x80800000789ABCu);
  set_reg(DSP_X, 0x111111222222);
  EXPECT_EQ(reg(DSP_X1), 0x111111u);
  EXPECT_EQ(reg(DSP_X0), 0x222222u);
  set_reg(DSP_SR, 0xC00300);
  set_reg(DSP_CCR, 0x15);
  set_reg(DSP_MR, 0x07);
  // CCR is the low byte of SR and MR the next one, so 0x15 and 0x07 replace 0x00 and 0x03 while
  // the top byte 0xC0 stays.
  EXPECT_EQ(reg(DSP_SR), 0xC00715u);
  // pseudo and unassigned numbers are not the simulator's
  DiRegisterValueT r{};
  EXPECT_EQ(L.DiRegisterRead(DSP_A1B1, &r), DI_ERR_PARAM);
  EXPECT_EQ(L.DiRegisterRead(53, &r), DI_ERR_PARAM);
  EXPECT_EQ(L.DiRegisterWrite(999, r), DI_ERR_PARAM);
}
