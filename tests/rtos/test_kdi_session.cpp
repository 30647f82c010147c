// The kernel-awareness library's session on the test library, loaded for
// real: the call-backs it is given by version, what opening hands it, the
// fatal refusals (each ends the program before anything else reaches the
// library), closing, re-opening and its menu items.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/pump.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/menu.h"
#include "instrument/session.h"
#include "rtos/hooks.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "rtos/ksm.h"
#include "support/res.h"
#include "tests/rtos/kdi_stub.h"

// The shell's menu items, as the session drives them: a log of the calls,
// the library's own calls among them.
namespace {
std::vector<std::string> vMenuLog;
// How many kernel items the menu would be showing: set by the last add, zero after the kernel
// items are removed.
int vMenuItemsHeld;
void (*vWhilePumping)(void);
}  // namespace

namespace {
void FakeAddMenuItems(int count, const KdiMenuItem *) {
    vMenuItemsHeld = count;
    vMenuLog.push_back("add " + std::to_string(count));
}

// Each removal is logged with its kind, but only the kernel kind empties the count.
void FakeRemoveMenuItems(int kind) {
    if (kind == MENU_ITEMS_KERNEL)
        vMenuItemsHeld = 0;
    vMenuLog.push_back("remove " + std::to_string(kind));
}
// The kernel awareness's hook takes no argument, the shell's takes a kind; this joins the first to
// the second.
void FakeRemoveKernelItems(void) { FakeRemoveMenuItems(MENU_ITEMS_KERNEL); }
}  // namespace

// Takes the place of the platform's event pump, so a test can act in the middle of a pump through
// vWhilePumping.
void xvt_app_process_pending_events(void) {
    if (vWhilePumping)
        vWhilePumping();
}

namespace {

// Points into the test library's own memory, so it is good only while the fixture keeps that
// library loaded.
KdiStub *vStub;

// Gives each test a freshly reset test library and a session with small maps, and closes and
// unhooks everything afterwards.
struct Session : ::testing::Test {
    void *pin = nullptr;
    // The last field says whether the entry is supported; the middle entry of each map is not, so
    // that a test can see it left out.
    GdiRegisterMapEntry regs[3] = {{"a", 10, 1}, {"b", 11, 0}, {"c", 12, 1}};
    GdiMemorySpaceMapEntry spaces[3] = {{"P", 1, 1}, {"X", 2, 0}, {"Y", 3, 1}};

    void SetUp() override {
        // The shell's menu items through the hooks the session calls.
        rtos_hooks.add_menu_items = FakeAddMenuItems;
        rtos_hooks.remove_menu_items = FakeRemoveKernelItems;
        shell_hooks.RemoveMenuItems = FakeRemoveMenuItems;
        // Pinned, so the records stay readable after the session's close.
        pin = dlopen(KDISTUB_FULL, RTLD_NOW);
        ASSERT_NE(pin, nullptr);
        // The library exports this function to give the tests its control record, through which
        // they set its answers and read its calls.
        auto control = reinterpret_cast<KdiStubControlFn>(dlsym(pin, "kdistub_control"));
        ASSERT_NE(control, nullptr);
        vStub = control();
        // A library that stays loaded keeps its data, so the answers and logs of an earlier test
        // are wiped here.
        KdiStub fresh{};
        fresh.version = "1.2.0";
        // Zero is itself a call-back number, so "fail none" needs a value of its own.
        fresh.failRegister = fresh.failCallback = KDISTUB_NO_REGISTER;
        *vStub = fresh;
        // The session now points into this fixture, so TearDown has to take the pointers back
        // before the fixture is gone.
        vGdiSession.regMap = regs;
        vGdiSession.regMapCount = 3;
        vGdiSession.spaceMap = spaces;
        vGdiSession.spaceMapCount = 3;
        SetRes("cpu_type", "DSP56303");
        vMenuLog.clear();
        vMenuItemsHeld = 0;
        vWhilePumping = nullptr;
    }
    void TearDown() override {
        // The close comes first, while the maps and the pinned library are still there. It also
        // runs after tests that opened nothing or have already closed.
        CloseKdi();
        vGdiSession.regMap = nullptr;
        vGdiSession.regMapCount = 0;
        vGdiSession.spaceMap = nullptr;
        vGdiSession.spaceMapCount = 0;
        DeleteRes("cpu_type");
        // A failed load ends SetUp early but TearDown still runs, so there may be nothing to
        // unpin.
        if (pin)
            dlclose(pin);
    }
    static std::vector<std::string> LibraryCalls() {
        std::vector<std::string> names;
        for (int i = 0; i < vStub->nCalls; i++)
            names.push_back(vStub->calls[i].name);
        return names;
    }
    static int Count(const char *name) {
        int n = 0;
        // Each comparison adds 0 or 1.
        for (int i = 0; i < vStub->nCalls; i++)
            n += std::strcmp(vStub->calls[i].name, name) == 0;
        return n;
    }
};

TEST_F(Session, RegistrationFollowsTheLibrarysVersion) {
    struct Case {
        const char *version;
        size_t count;
        std::vector<uint32_t> tail;
    };
    // A 1.2.0 library gets 43 + 11 = 54 call-backs in order and then 57, 43, 56 and 55, 58 in all;
    // the others get the 54 and then 43. A later version, 1.3.0, counts as one of the others. The
    // check after the loop reads what the last case registered, so that case must not be 1.2.0.
    const Case cases[] = {
        {"1.2.0", 58, {54, 57, 43, 56, 55}},
        {"1.1", 55, {53, 54, 43}},
        {"1.3.0", 55, {53, 54, 43}},
        {nullptr, 55, {53, 54, 43}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "no version");
        vStub->version = c.version;
        vStub->nRegistrations = 0;
        kdi_set_entry_copies(1);
        ASSERT_EQ(_ksm_dllopen(KDISTUB_FULL), 0);
        kdi_set_entry_copies(0);
        EXPECT_EQ(kdi_register_callbacks(), 0);
        _ksm_dllclose();
        kdi_set_entry_copies(1);
        std::vector<uint32_t> got(vStub->registered, vStub->registered + vStub->nRegistrations);
        // Stops here on a wrong count, as the comparisons below index the list without checking
        // its length.
        ASSERT_EQ(got.size(), c.count);
        // 0 to 42, then 44 to 54, in ascending order.
        for (uint32_t i = 0; i < 54; i++)
            EXPECT_EQ(got[i], i < 43 ? i : i + 1) << "registration " << i;
        EXPECT_EQ(std::vector<uint32_t>(got.end() - (long)c.tail.size(), got.end()), c.tail);
    }
    // The three-argument form of 43 goes to a 1.2.0 library, the other form
    // to the others.
    EXPECT_EQ(vStub->callbacks[KDI_CB_EVALUATE], reinterpret_cast<KdiCallbackFn>(kdi_cb_evaluate_current));
}

TEST_F(Session, OneRefusedRegistrationStillTriesEveryOther) {
    vStub->failCallback = 7;
    ASSERT_EQ(_ksm_dllopen(KDISTUB_FULL), 0);
    kdi_set_entry_copies(0);
    // One refusal makes the whole answer 2, but the remaining call-backs are still offered, as the
    // count of 58 shows.
    EXPECT_EQ(kdi_register_callbacks(), 2);
    EXPECT_EQ(vStub->nRegistrations, 58);
    _ksm_dllclose();
    kdi_set_entry_copies(1);
}

int vArgc = 3;
// Writable arrays, and a null at the end of the list, as main would receive them. They live as
// long as the program because the library is given the pointer itself.
char vArg0[] = "qpk", vArg1[] = "-nw", vArg2[] = "demo.abs";
char *vArgv[] = {vArg0, vArg1, vArg2, nullptr};
void Pump(void) {}

TEST_F(Session, OpeningHandsTheLibraryVersionsArgumentsCpuAndSupportedMaps) {
    // Has to come before the opening, which passes these values on to the library.
    KdiSetOpenArgs(vArgc, vArgv, Pump);
    kdi_open_library(KDISTUB_FULL);
    ASSERT_EQ(KdiDllLoaded(), 1);
    const KdiStubCall *open = &vStub->calls[1];  // after the binder's version call
    ASSERT_STREQ(open->name, "KdiOpen");
    EXPECT_EQ(open->a, 0x120u);
    EXPECT_EQ(open->b, 0x110u);
    EXPECT_EQ(vStub->argc, 3);
    EXPECT_EQ(vStub->argv, vArgv);
    EXPECT_EQ(vStub->pump, Pump);
    EXPECT_STREQ(vStub->cpu, "DSP56303");
    // Two of the three entries arrive, in their order and with their own numbers; b is left out as
    // unsupported, and X likewise from the memory map.
    ASSERT_EQ(vStub->nRegisterMap, 2u);
    EXPECT_STREQ(vStub->registerNames[0], "a");
    EXPECT_EQ(vStub->registerNumbers[0], 10u);
    EXPECT_STREQ(vStub->registerNames[1], "c");
    EXPECT_EQ(vStub->registerNumbers[1], 12u);
    ASSERT_EQ(vStub->nMemoryMap, 2u);
    EXPECT_STREQ(vStub->spaceNames[0], "P");
    EXPECT_EQ(vStub->spaceNumbers[0], 1u);
    EXPECT_STREQ(vStub->spaceNames[1], "Y");
    EXPECT_EQ(vStub->spaceNumbers[1], 3u);
    EXPECT_EQ(vStub->spaceSupported[1], 1);
    // The order of the opening calls.
    std::vector<std::string> calls = LibraryCalls();
    std::vector<std::string> expected = {"KdiGetKdiVersion", "KdiOpen", "KdiGetKdiVersion"};
    // All 58 registrations come before the CPU name and the maps, so the library has its
    // call-backs by the time it is told about the target.
    expected.insert(expected.end(), 58, "KdiSetCallback");
    // Last, the kernel support asks for the library's kernel.
    expected.insert(expected.end(), {"KdiSetCpuName", "KdiInitRegisterMap", "KdiInitMemoryMap", "KdiGetList"});
    EXPECT_EQ(calls, expected);
}

TEST_F(Session, EmptyMapsReachTheLibraryAsCountZero) {
    // The arrays stay in place, so it is the count and not the pointer that makes a map empty.
    vGdiSession.regMapCount = 0;
    vGdiSession.spaceMapCount = 0;
    kdi_open_library(KDISTUB_FULL);
    ASSERT_EQ(KdiDllLoaded(), 1);
    EXPECT_EQ(vStub->nRegisterMap, 0u);
    // For an empty register map the library is handed a null pointer, not an empty array.
    EXPECT_EQ(vStub->registerMapNull, 1);
    EXPECT_EQ(vStub->nMemoryMap, 0u);
}

// In the dying child: the last call the library saw, printed at the exit.
void PrintLastCall(void) {
    // The fixture's pin keeps the record readable even when the session has already closed the
    // library.
    fprintf(stderr, "last call: %s\n", vStub->nCalls ? vStub->calls[vStub->nCalls - 1].name : "none");
}

TEST_F(Session, EveryRefusalWhileOpeningEndsTheProgramThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        // A pointer to a member lets one loop choose which of the library's answers is to fail.
        uint32_t KdiStub::*knob;
        const char *message;
        const char *lastCall;
    };
    // The cases follow the order of the opening calls. The last call is always the refused one, so
    // nothing later is tried and the library is not closed either. With call-back 57 refused the
    // remaining ones are still offered, and the last call is KdiSetCallback all the same.
    const Case cases[] = {
        {&KdiStub::openAnswer, "Incomplete initialisation: KdiOpen\\(\\) failed\\.", "KdiOpen"},
        {&KdiStub::failCallback, "Setting KDI callbacks failed", "KdiSetCallback"},
        {&KdiStub::cpuAnswer, "Unknown CPU name", "KdiSetCpuName"},
        {&KdiStub::registerMapAnswer, "Init register map failed", "KdiInitRegisterMap"},
        {&KdiStub::memoryMapAnswer, "Init memory space map failed", "KdiInitMemoryMap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                vStub->*c.knob = c.knob == &KdiStub::failCallback ? 57 : 1;
                atexit(PrintLastCall);
                kdi_open_library(KDISTUB_FULL);
                fprintf(stderr, "went on\n");
            },
            ::testing::ExitedWithCode(1), std::string(c.message) + "(.|\n)*last call: " + c.lastCall + "\n$");
    }
}

TEST_F(Session, OpeningTwiceIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test from its start, so it too has the library open before it tries
    // again.
    kdi_open_library(KDISTUB_FULL);
    ASSERT_EQ(KdiDllLoaded(), 1);
    // Nothing more is opened; the staged shutdown closes the library that is
    // open.
    EXPECT_EXIT(
        {
            atexit(PrintLastCall);
            kdi_open_library(KDISTUB_FULL);
        },
        ::testing::ExitedWithCode(1), "Trying to reopen KDI without close(.|\n)*last call: KdiClose\n$");
}

TEST_F(Session, ALibraryThatCannotBeLoadedLeavesTheDebuggerWithout) {
    kdi_open_library("/nonexistent/nosuchkdi");
    EXPECT_EQ(KdiDllLoaded(), 0);
    // The table of library functions stays empty, so the calls below have to notice that nothing
    // is loaded.
    EXPECT_EQ(vkdiEntry.pKdiOpen, nullptr);
    KdiFinalizeInit();
    SendKdiEvent(KDI_EVENT_RESET);
    EXPECT_TRUE(vMenuLog.empty());
    kdi_open_library(nullptr);
    EXPECT_EQ(KdiDllLoaded(), 0);
}

TEST_F(Session, EventsReachTheOpenLibraryOnly) {
    SendKdiEvent(KDI_EVENT_RESET);
    kdi_open_library(KDISTUB_FULL);
    KdiMenuItem items[2] = {{"Kernel/Tasks", nullptr, nullptr}, {"Kernel/Queues", nullptr, nullptr}};
    vStub->menuCount = 2;
    // The items are local to the test but stay valid until after the close below; they must be set
    // before KdiFinalizeInit, which brings them to the menu.
    vStub->menuItems = items;
    KdiFinalizeInit();
    EXPECT_EQ(vMenuItemsHeld, 2);
    SendKdiEvent(KDI_EVENT_STEP);
    CloseKdi();
    // Sent after the close, so it is dropped like the reset sent before the opening.
    SendKdiEvent(KDI_EVENT_QUIT);
    EXPECT_EQ(std::vector<uint32_t>(vStub->events, vStub->events + vStub->nEvents),
              (std::vector<uint32_t>{8, 3}));
}

TEST_F(Session, MenuItemsAreDroppedBeforeEveryClose) {
    kdi_open_library(KDISTUB_FULL);
    KdiFinalizeInit();
    // Forgets what the opening and finalising logged, so only the close is seen.
    vMenuLog.clear();
    int before = vStub->nCalls;
    CloseKdi();
    ASSERT_EQ(vMenuLog, (std::vector<std::string>{"remove 5"}));
    ASSERT_EQ(Count("KdiClose"), 1);
    EXPECT_GE(vStub->nCalls, before + 1);

    kdi_open_library(KDISTUB_FULL);
    vMenuLog.clear();
    // The fresh record offers no items, so the second entry is "add 0": the hook is called even
    // for an empty menu.
    KdiReInit(1, KDISTUB_FULL);
    // Removed, then (after the close and the opening) added again.
    EXPECT_EQ(vMenuLog, (std::vector<std::string>{"remove 5", "add 0"}));
    // One close from CloseKdi above and one from the re-opening.
    EXPECT_EQ(Count("KdiClose"), 2);
    EXPECT_EQ(KdiDllLoaded(), 1);
}

TEST_F(Session, AFailedCloseForbidsReopening) {
    kdi_open_library(KDISTUB_FULL);
    // From here on the library refuses to close.
    vStub->closeAnswer = 1;
    int opens = Count("KdiOpen");
    KdiReInit(0, KDISTUB_FULL);
    EXPECT_EQ(Count("KdiClose"), 1);
    EXPECT_EQ(Count("KdiOpen"), opens);
    // After the failed close the library counts as not loaded, although it never agreed to close.
    EXPECT_EQ(KdiDllLoaded(), 0);
    // The failure is remembered: a second request does not open the library either.
    KdiReInit(1, KDISTUB_FULL);
    EXPECT_EQ(Count("KdiOpen"), opens);
    EXPECT_EQ(KdiDllLoaded(), 0);
}

int vChosen;
// Adds the value behind its data pointer, always 1 here, so the total is the number of runs and
// also shows that the data arrived.
void Chosen(void *data) { vChosen += *static_cast<int *>(data); }
int vOne = 1;
// Chooses the item from inside the pump, as a user might while events are being handled.
void ChooseWhilePumping(void) { DoKdiMenuItem(Chosen, &vOne); }

TEST_F(Session, AMenuItemRunsOnlyOutsideAPumpAndWhileTheLibraryIsOpen) {
    vChosen = 0;
    kdi_open_library(KDISTUB_FULL);
    DoKdiMenuItem(Chosen, &vOne);
    EXPECT_EQ(vChosen, 1);
    vWhilePumping = ChooseWhilePumping;
    DllEventsZRN();
    // The choice made during the pump is dropped, not kept for later, so the total is still 1.
    EXPECT_EQ(vChosen, 1);
    vWhilePumping = nullptr;
    // The library is open and no pump is running, so only the missing function can stop this one.
    DoKdiMenuItem(nullptr, &vOne);
    CloseKdi();
    DoKdiMenuItem(Chosen, &vOne);
    EXPECT_EQ(vChosen, 1);
}

}  // namespace
