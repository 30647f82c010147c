// The kernel-awareness library for the sample kernel, loaded as the
// debugger loads it, over a fake debugger: X memory as a map of 24-bit
// words, CPU registers, settings, labels, an expression table and the
// messages the library shows. Every call-back the library uses is a fake
// here, each with a knob to make it fail.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtos/kdi_api.h"

namespace kdifake {

// The sample kernel's places and layout.
constexpr uint32_t kBlock = 0x0200, kItems = 0x0210;
// The tasks lie 0x10 words apart and T_WORDS is 16, so each block ends exactly where the next
// begins. One more field in the layout would make them overlap.
constexpr uint32_t kProducer = 0x0300, kConsumer = 0x0310, kIdle = 0x0320;
// Four words for each name, three characters a word: up to 11 characters and the NUL fit before
// the next name begins.
constexpr uint32_t kNameProducer = 0x0020, kNameConsumer = 0x0024, kNameIdle = 0x0028,
                   kNameItems = 0x002C;
constexpr uint32_t kPBack = 0x0140, kCGot = 0x0150, kIBack = 0x0160, kPSig = 0x0130;
// Word offsets in the kernel block. Block() fills the eight words in this order, and the answer to
// "sizeof(k_kernel)" must match their number.
enum { K_MAGIC, K_VERSION, K_FIRST, K_RUNNING, K_TICK, K_SEMS, K_COUNT, K_TAIL };
enum {
    T_NEXT,
    T_ID,
    T_NAME,
    T_STATE,
    T_ARG,
    T_STACK,
    T_SR,
    T_PC,
    T_R6,
    T_R0,
    T_A2,
    T_A1,
    T_A0,
    T_X0,
    T_X1,
    T_R1,
    T_WORDS
};
// Word offsets within a semaphore, used by Semaphore() below.
enum { S_NEXT, S_NAME, S_COUNT, S_ID };
enum { READY, RUNNING, WAITING, DELAYED };
// SetUp hands these numbers to the library in the memory map, and the call-backs compare the space
// of each address with them.
constexpr uint32_t kXSpace = 2, kPSpace = 1;

// The simulator's register numbers (target/dsp563xx_regs.h), as its map
// gives them to the library.
enum {
    PC = 0,
    SR = 1,
    MR = 2,
    CCR = 3,
    X = 10,
    X0 = 11,
    X1 = 12,
    Y0 = 14,
    A = 16,
    A0 = 17,
    A1 = 18,
    A2 = 19,
    R0 = 24,
    R1 = 25,
    R6 = 30
};

struct Fake {
    std::unordered_map<uint32_t, uint32_t> x;         // X memory
    std::set<uint32_t> unreadable;                    // words whose block reads fail
    std::map<uint32_t, uint64_t> regs;                // the CPU's registers
    std::map<std::string, std::string> settings;      // by the debugger's names
    std::map<uint32_t, std::string> labels;           // P addresses
    std::map<std::string, KdiEvalResult> expressions; // what 43 answers
    std::vector<std::string> messages;
    std::vector<std::string> evaluated;
    std::vector<std::pair<uint32_t, uint32_t>> writes; // 38: address, word
    std::string printed;
    std::string debuggerVersion = "qpk 5.1r7";
    std::string sizeofAnswer = "1";
    int blockReads = 0;
    int registerWrites = 0;
    bool failWrites = false;
    // Called from inside call-back 43 (a library that is entered again).
    void (*onEvaluate)() = nullptr;
};

// The call-backs are plain functions without a context argument, so they reach the running test's
// state through this pointer. It is set only between SetUp and TearDown.
inline Fake *fake;

inline KdiEvalResult Address(uint32_t space, uint32_t offset) {
    KdiEvalResult r{};
    r.dnKind = KDI_EVAL_ADDRESS;
    KdiAddress a{};
    a.dnMemSpace = space;
    // The offset is stored as eight bytes, highest first: 0x0200 puts 2 in b[6] and 0 in b[7].
    // After four steps the 32-bit offset is used up and the upper bytes become 0.
    for (int i = 7; i >= 0; i--, offset >>= 8)
        a.dvOffset.b[i] = (uint8_t)offset;
    std::memcpy(r.payload, &a, sizeof a);
    return r;
}

inline KdiEvalResult Value(uint64_t v) {
    KdiEvalResult r{};
    r.dnKind = KDI_EVAL_VALUE;
    // The same byte order as in Address, but written straight to the payload: 8 ends up in
    // payload[7].
    for (int i = 7; i >= 0; i--, v >>= 8)
        r.payload[i] = (uint8_t)v;
    return r;
}

// Reads the eight bytes highest first; Put is its inverse.
inline uint64_t Get(const KdiValue &v) {
    uint64_t x = 0;
    for (uint8_t b : v.b)
        x = x << 8 | b;
    return x;
}

inline void Put(KdiValue *v, uint64_t x) {
    for (int i = 7; i >= 0; i--, x >>= 8)
        v->b[i] = (uint8_t)x;
}

inline uint32_t Offset(const KdiAddress *a) {
    return (uint32_t)Get(a->dvOffset);
}

// --- The call-backs ---------------------------------------------------------------

inline uint32_t WriteMemory(const KdiAddress *a, uint32_t, uint32_t size, const KdiValue *v) {
    // Only 24-bit words in X memory can be written. Anything else, or failWrites, gives 2 and
    // leaves both the memory and the write log as they were.
    if (fake->failWrites || !a || !v || a->dnMemSpace != kXSpace || size != 24) return 2;
    // Address and word are cut to 24 bits before they are stored, so the log shows what memory
    // really holds.
    uint32_t at = Offset(a) & 0xFFFFFF, w = (uint32_t)Get(*v) & 0xFFFFFF;
    fake->x[at] = w;
    fake->writes.push_back({at, w});
    return 0;
}

inline uint32_t ReadRegister(uint32_t reg, KdiRegisterValue *v) {
    auto it = fake->regs.find(reg);
    // A register the test has not set cannot be read. Leaving one out of regs is the way to make a
    // read fail.
    if (it == fake->regs.end()) return 2;
    Put(&v->dvValue, it->second);
    v->dnStatus = 0;
    return 0;
}

inline uint32_t WriteRegister(uint32_t reg, const KdiRegisterValue *v) {
    // Accepts any number and creates the register when it is new, so a later read of it succeeds.
    fake->regs[reg] = Get(v->dvValue);
    fake->registerWrites++;
    return 0;
}

inline uint32_t Evaluate(const char *text, KdiEvalResult *out, uint32_t scope) {
    // Noted before the lookup, so expressions that fail are listed as well. The hook also runs
    // first, and a change it makes to the expressions already counts for this answer.
    fake->evaluated.push_back(text);
    if (fake->onEvaluate) fake->onEvaluate();
    auto it = fake->expressions.find(text);
    // Texts are matched character by character, and any scope other than 0 fails even for a known
    // text.
    if (scope != 0 || it == fake->expressions.end()) return 2;
    *out = it->second;
    return 0;
}

// Labels for code addresses (the flag's low byte set); the address text
// for anything else, as the debugger answers.
inline uint32_t AddressToSymbol(const KdiAddress *a, uint32_t flags, const char **text) {
    // Holds the answer after the return, so the text is good only until the next call.
    static std::string last;
    auto it = fake->labels.find(Offset(a));
    // A label needs the P space, a set low byte in the flags and an entry at exactly this address.
    // Flags of 0x100 thus give "0x150" for an address that has a label. Both branches return 0.
    if (a->dnMemSpace != kPSpace || !(flags & 0xFF) || it == fake->labels.end()) {
        char buf[16];
        snprintf(buf, sizeof buf, "0x%X", Offset(a));
        last = buf;
        *text = last.c_str();
        return 0;
    }
    last = it->second;
    *text = last.c_str();
    return 0;
}

// The debugger's names: "\\name" as it is, any other name after "kdi_".
inline const char *GetSetting(const char *name) {
    std::string key = name[0] == '\\' ? std::string(name + 1) : "kdi_" + std::string(name);
    auto it = fake->settings.find(key);
    // An empty setting answers null, just like a missing one. Otherwise the pointer leads into the
    // map and holds until that setting is changed.
    return it == fake->settings.end() || it->second.empty() ? nullptr : it->second.c_str();
}

inline uint32_t ShowMessage(const char *text) {
    fake->messages.push_back(text);
    return 0;
}

inline uint32_t ReadMemoryBlock(const KdiAddress *a, uint32_t, uint32_t size, uint32_t count,
                                KdiValue *values, uint32_t *statuses) {
    // Counts refused reads too, since it comes before the checks.
    fake->blockReads++;
    if (!a || a->dnMemSpace != kXSpace || size != 24) return 2;
    uint32_t at = Offset(a);
    for (uint32_t i = 0; i < count; i++) {
        // Addresses wrap at 24 bits, so the word after 0xFFFFFF is word 0.
        uint32_t w = (at + i) & 0xFFFFFF;
        // One unreadable word fails the whole block, though the values before it have been filled
        // in by then.
        if (fake->unreadable.count(w)) return 2;
        auto it = fake->x.find(w);
        // A word that was never set reads as 0.
        Put(&values[i], it == fake->x.end() ? 0 : it->second);
        statuses[i] = 0;
    }
    return 0;
}

inline const char *Command(const char *text) {
    static std::string answer;
    // Two commands have answers a test can set; any other text gets "0".
    if (std::strcmp(text, "debugger_version") == 0)
        answer = fake->debuggerVersion;
    else if (std::strcmp(text, "supports expr sizeof") == 0)
        answer = fake->sizeofAnswer;
    else
        answer = "0";
    return answer.c_str();
}

inline void Print(const char *fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    // Each call adds at most 1023 characters; longer text is cut. Calls are joined in printed
    // until List clears it.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    fake->printed += buf;
}

// --- The library ---------------------------------------------------------------------

struct Library {
    void *handle = nullptr;
// Declares a null pointer under the entry's own name with its own function type. The list here and
// the KDI_BIND list in Lib() must agree: a name missing there stays null, and one missing here
// does not compile.
#define KDI_ENTRY(name) name##Fn name = nullptr;
    KDI_ENTRY(KdiGetKdiVersion)
    KDI_ENTRY(KdiOpen)
    KDI_ENTRY(KdiSetCallback)
    KDI_ENTRY(KdiSetCpuName)
    KDI_ENTRY(KdiInitRegisterMap)
    KDI_ENTRY(KdiInitMemoryMap)
    KDI_ENTRY(KdiClose)
    KDI_ENTRY(KdiAddMenuItems)
    KDI_ENTRY(KdiEventOccurred)
    KDI_ENTRY(KdiTaskRegisterRead)
    KDI_ENTRY(KdiTaskRegisterWrite)
    KDI_ENTRY(KdiRegisterClassCreate)
    KDI_ENTRY(KdiRegisterClassDelete)
    KDI_ENTRY(KdiTaskRegisterClassRead)
    KDI_ENTRY(KdiTaskRegisterClassWrite)
    KDI_ENTRY(KdiGetList)
    KDI_ENTRY(KdiGetActiveTask)
    KDI_ENTRY(KdiTaskNameFTaskId)
    KDI_ENTRY(KdiWindowDestroy)
#undef KDI_ENTRY
};

// Loaded once per test program: the library keeps module state, which
// KdiOpen starts afresh.
inline Library &Lib() {
    // The lambda runs at the first call only; later calls return the same object. The handle is
    // never closed, so the pointers hold until the program ends.
    static Library lib = [] {
        Library l;
        l.handle = dlopen(KDI_RTK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        // Returns with all entries null. SetUp checks the handle before it calls any of them.
        if (!l.handle) return l;
// The name is looked up exactly as spelled, so the library must export it unmangled. A missing one
// leaves a null pointer.
#define KDI_BIND(name) l.name = reinterpret_cast<name##Fn>(dlsym(l.handle, #name));
        KDI_BIND(KdiGetKdiVersion)
        KDI_BIND(KdiOpen)
        KDI_BIND(KdiSetCallback)
        KDI_BIND(KdiSetCpuName)
        KDI_BIND(KdiInitRegisterMap)
        KDI_BIND(KdiInitMemoryMap)
        KDI_BIND(KdiClose)
        KDI_BIND(KdiAddMenuItems)
        KDI_BIND(KdiEventOccurred)
        KDI_BIND(KdiTaskRegisterRead)
        KDI_BIND(KdiTaskRegisterWrite)
        KDI_BIND(KdiRegisterClassCreate)
        KDI_BIND(KdiRegisterClassDelete)
        KDI_BIND(KdiTaskRegisterClassRead)
        KDI_BIND(KdiTaskRegisterClassWrite)
        KDI_BIND(KdiGetList)
        KDI_BIND(KdiGetActiveTask)
        KDI_BIND(KdiTaskNameFTaskId)
        KDI_BIND(KdiWindowDestroy)
#undef KDI_BIND
        return l;
    }();
    return lib;
}

// A session as the debugger opens it, over the sample kernel stopped at
// c_got the second time: producer delayed until tick 9, consumer running,
// idle ready, "items" at 0.
class KdiRtk : public ::testing::Test {
  public:
    // A new Fake for each test, while the library behind lib is shared by them all.
    Fake f;
    Library &lib = Lib();

    void SetUp() override {
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        // Must come before the first call into the library, as the call-backs use this pointer
        // without a check.
        fake = &f;
        // Opening starts the library's state afresh, so the call-backs, the CPU name and both maps
        // have to follow it.
        ASSERT_EQ(lib.KdiOpen(KdiVersion{0x120}, KdiVersion{0x110}, 0, nullptr, nullptr), 0u);
        ASSERT_EQ(
            lib.KdiSetCallback(KDI_CB_WRITE_MEMORY, reinterpret_cast<KdiCallbackFn>(&WriteMemory)),
            0u);
        ASSERT_EQ(lib.KdiSetCallback(KDI_CB_READ_REGISTER,
                                     reinterpret_cast<KdiCallbackFn>(&ReadRegister)),
                  0u);
        ASSERT_EQ(lib.KdiSetCallback(KDI_CB_WRITE_REGISTER,
                                     reinterpret_cast<KdiCallbackFn>(&WriteRegister)),
                  0u);
        ASSERT_EQ(lib.KdiSetCallback(KDI_CB_EVALUATE, reinterpret_cast<KdiCallbackFn>(&Evaluate)),
                  0u);
        ASSERT_EQ(lib.KdiSetCallback(KDI_CB_ADDRESS_TO_SYMBOL,
                                     reinterpret_cast<KdiCallbackFn>(&AddressToSymbol)),
                  0u);
        ASSERT_EQ(
            lib.KdiSetCallback(KDI_CB_GET_SETTING, reinterpret_cast<KdiCallbackFn>(&GetSetting)),
            0u);
        ASSERT_EQ(
            lib.KdiSetCallback(KDI_CB_SHOW_MESSAGE, reinterpret_cast<KdiCallbackFn>(&ShowMessage)),
            0u);
        ASSERT_EQ(lib.KdiSetCallback(KDI_CB_READ_MEMORY_BLOCK,
                                     reinterpret_cast<KdiCallbackFn>(&ReadMemoryBlock)),
                  0u);
        ASSERT_EQ(lib.KdiSetCallback(KDI_CB_COMMAND, reinterpret_cast<KdiCallbackFn>(&Command)),
                  0u);
        ASSERT_EQ(lib.KdiSetCpuName("DSP56301"), 0u);
        // The numbers given here come back as the reg argument of the register call-backs, where
        // they are the keys of Fake::regs.
        std::vector<KdiRegisterMapEntry> map = {{"PC", PC}, {"SR", SR}, {"MR", MR}, {"CCR", CCR},
                                                {"X", X},   {"X0", X0}, {"X1", X1}, {"Y0", Y0},
                                                {"A", A},   {"A0", A0}, {"A1", A1}, {"A2", A2},
                                                {"R0", R0}, {"R1", R1}, {"R6", R6}};
        ASSERT_EQ(lib.KdiInitRegisterMap((uint32_t)map.size(), map.data()), 0u);
        std::vector<KdiMemoryMapEntry> spaces = {{"P", kPSpace, 1}, {"X", kXSpace, 1}, {"Y", 3, 1}};
        ASSERT_EQ(lib.KdiInitMemoryMap((uint32_t)spaces.size(), spaces.data()), 0u);

        // Evaluate matches whole texts, so these must be spelled just as the library asks for
        // them.
        f.expressions["&k_kernel"] = Address(kXSpace, kBlock);
        f.expressions["sizeof(k_kernel)"] = Value(8);
        f.labels = {{kPBack, "p_back"}, {kCGot, "c_got"}, {kIBack, "i_back"}, {kPSig, "p_sig"}};
        // First task is the producer, the running one the consumer, the tick is 7. The producer
        // waits for tick 9, so it has two ticks to go. The chain runs from producer to consumer to
        // idle and ends with 0.
        Block(kProducer, kConsumer, 7, kItems, 3, kIdle);
        Tcb(kProducer, kConsumer, 1, kNameProducer, DELAYED, 9, 0x400, 0x0300, kPBack, 0x403);
        // The consumer's saved PC and R6, 0x0124 and 0x501, differ on purpose from the CPU's
        // 0x0150 and 0x502 below. That shows whether a value came from the task's block or from
        // the live registers.
        Tcb(kConsumer, kIdle, 2, kNameConsumer, RUNNING, kItems, 0x500, 0x0300, 0x0124, 0x501);
        Tcb(kIdle, 0, 3, kNameIdle, READY, 0, 0x600, 0x0300, kIBack, 0x601);
        Semaphore(kItems, 0, kNameItems, 0, 1);
        Name(kNameProducer, "producer");
        Name(kNameConsumer, "consumer");
        Name(kNameIdle, "idle");
        Name(kNameItems, "items");
        // Registers left out here, such as SR, make ReadRegister answer 2 until a test sets them.
        f.regs = {{PC, kCGot}, {R6, 0x502}, {X1, 0x123456}, {A, 0x00112233445566}};
    }

    void TearDown() override {
        // Closed while fake is still set, so a call-back made during closing finds its state.
        lib.KdiClose();
        fake = nullptr;
    }

    void Block(uint32_t first, uint32_t running, uint32_t tick, uint32_t sems, uint32_t count,
               uint32_t tail) {
        uint32_t w[] = {0x52544B, 1, first, running, tick, sems, count, tail};
        for (uint32_t i = 0; i < 8; i++)
            f.x[kBlock + i] = w[i];
    }

    void Tcb(uint32_t at, uint32_t next, uint32_t id, uint32_t name, uint32_t state, uint32_t arg,
             uint32_t stack, uint32_t sr, uint32_t pc, uint32_t r6) {
        // The nine values fill the fields up to T_R6 and the other seven become 0. All 16 words
        // are written, so a second call for the same task also wipes what a test had put there.
        uint32_t w[T_WORDS] = {next, id, name, state, arg, stack, sr, pc, r6};
        for (uint32_t i = 0; i < T_WORDS; i++)
            f.x[at + i] = w[i];
    }

    void Semaphore(uint32_t at, uint32_t next, uint32_t name, uint32_t count, uint32_t id) {
        f.x[at + S_NEXT] = next;
        f.x[at + S_NAME] = name;
        f.x[at + S_COUNT] = count;
        f.x[at + S_ID] = id;
    }

    // Three characters a word, high byte first, NUL-ended.
    void Name(uint32_t at, const std::string &text) {
        std::string s = text;
        // The NUL goes in before the padding, so a name that fills its words exactly still gets an
        // end. "idle" becomes 0x69646C and 0x650000.
        s.push_back('\0');
        while (s.size() % 3)
            s.push_back('\0');
        for (size_t i = 0; i < s.size(); i += 3)
            f.x[at + (uint32_t)(i / 3)] = (uint32_t)(uint8_t)s[i] << 16 |
                                          (uint32_t)(uint8_t)s[i + 1] << 8 | (uint8_t)s[i + 2];
    }

    // The listing of one kind, line by line; -1 in rc when not listed.
    std::vector<std::string> List(uint32_t kind, intptr_t *rc = nullptr) {
        // Print only appends, so text from an earlier listing has to go first.
        f.printed.clear();
        KdiListing l{kind, &Print};
        intptr_t r = lib.KdiGetList(KDI_LIST_OBJECTS, &l);
        if (rc) *rc = r;
        std::vector<std::string> lines;
        std::istringstream in(f.printed);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // getline accepts a last line without its newline, so the raw text is checked for it.
        EXPECT_TRUE(f.printed.empty() || f.printed.back() == '\n') << f.printed;
        return lines;
    }

    intptr_t Select(const char *name) {
        // The request takes its data through a non-const pointer, hence the cast.
        return lib.KdiGetList(KDI_LIST_SELECT_TASK, const_cast<char *>(name));
    }

    // A register as the debugger reads it: the value, or -1 for an unknown one.
    int64_t Reg(uint32_t reg) {
        KdiRegisterValue v{};
        // A failed read is reported with the register number, and the test goes on.
        EXPECT_EQ(lib.KdiTaskRegisterRead(reg, &v), 0u) << reg;
        return v.dnStatus == KDI_RS_DEFINED ? (int64_t)Get(v.dvValue) : -1;
    }

    uint32_t WriteReg(uint32_t reg, uint64_t value) {
        KdiRegisterValue v{};
        Put(&v.dvValue, value);
        return lib.KdiTaskRegisterWrite(reg, v);
    }

    std::string NameOf(uint32_t request, uint32_t size = 64) {
        // The fill shows which characters the library left unwritten. The buffer has one byte more
        // than the size it is told.
        std::vector<char> buf(size + 1, '#');
        KdiTaskName n{buf.data(), size};
        if (lib.KdiGetList(request, &n) != 0) return "<none>";
        return buf.data();
    }
};

} // namespace kdifake
