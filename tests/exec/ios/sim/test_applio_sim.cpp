// A program on our simulator writes and reads DIO streams through the
// host-I/O port: the debugger's call-backs route its bytes to host files
// and terminals as the stream settings say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/connect.h"
#include "exec/applio.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "gui/datawin/datawin.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "support/res.h"
#include "target/dsp563xx_regs.h"

namespace {

// Loads small assembled programs into the simulator, runs them to a breakpoint and compares the
// bytes that reached host files and terminals, and the words the program left in X memory, with
// what is expected. The fixture opens the instrument library and connects it to the debugger; a
// test then makes its stream settings before Run, because the program's transfers take place while
// Run waits for it to stop.
enum : DiUInt32T { SP_P = 1, SP_X = 2 };

// The offset is stored with its lowest byte last: 0x300 gives b[6] = 3, b[7] = 0 and zeros before
// them.
DiAddrT At(DiUInt32T space, uint32_t offset) {
    DiAddrT a{};
    a.dnMemSpace = space;
    for (int i = 7; i >= 0; i--, offset >>= 8)
        a.dvOffset.b[i] = static_cast<DiUInt8T>(offset & 0xFF);
    return a;
}

// The same byte order as in At: 0x123456 fills b[5] to b[7] with 0x12, 0x34 and 0x56.
DiValueT Value(uint64_t x) {
    DiValueT v{};
    for (int i = 7; i >= 0; i--, x >>= 8)
        v.b[i] = static_cast<DiUInt8T>(x & 0xFF);
    return v;
}

struct ApplioSim : ::testing::Test {
    std::string old, dir;
    // TearDown runs even when an ASSERT has ended SetUp early, so it needs to know whether there
    // is a connection to close.
    bool opened = false;

    void SetUp() override {
        char *cwd = getcwd(nullptr, 0);
        old = cwd;
        free(cwd);
        char tmpl[] = "/tmp/qpk_applio_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        SetRes("load_application_file", "hostio.abs");
        ios_init_admin(nullptr);
        // The process table outlives a test, as TearDown leaves it alone; later tests take the
        // same first entry.
        if (!vrgPr) InitProcessTable(1);
        v = vrgPr[0];
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr),
                  DI_OK);
        opened = true;
        GdiConnectGdiDll2Qpk(v);
    }

    void TearDown() override {
        ios_free_all();
        terminal_close_all();
        if (opened) {
            gdi_DiGdiClose(0);
            _digdi_dllclose();
        }
        DeleteAllRes();
        // Leaves the scratch directory before it is deleted, so that the next test starts from a
        // directory that exists.
        EXPECT_EQ(chdir(old.c_str()), 0);
        std::filesystem::remove_all(dir);
    }

    // Loads an assembled program, runs it from "start" to "done".
    void Run(const char *program) {
        std::ifstream in(std::string(SIM_PROGRAM_DIR) + "/" + program + ".lod");
        ASSERT_TRUE(in.good()) << program;
        std::map<std::string, uint32_t> labels;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string kind, a, b;
            // A line holds a kind and two fields: "I" has a hexadecimal address and a label, "P"
            // and "X" a hexadecimal address and the word for that memory. Lines of other kinds are
            // skipped.
            ls >> kind >> a >> b;
            if (kind == "I") {
                labels[b] = static_cast<uint32_t>(std::stoul(a, nullptr, 16));
            } else if (kind == "P" || kind == "X") {
                DiMemValueT m{};
                m.dvValue = Value(std::stoull(b, nullptr, 16));
                ASSERT_EQ(gdi_DiMemoryWrite(At(kind == "P" ? SP_P : SP_X,
                                               static_cast<uint32_t>(std::stoul(a, nullptr, 16))),
                                            &m, 1),
                          DI_OK);
            }
        }
        DiRegisterValueT pc{};
        // The program must define both "start" and "done": looking up a missing label in the map
        // would give address 0.
        pc.dvValue = Value(labels["start"]);
        ASSERT_EQ(gdi_DiRegisterWrite(DSP_PC, pc), DI_OK);
        DiBreakpointT bp{};
        bp.dbkKind = DI_BP_CODE;
        // The breakpoint has to be set before the program continues, since reaching "done" is what
        // ends the wait below.
        bp.u.Code.daBp = At(SP_P, labels["done"]);
        bp.u.Code.dnSize = 1;
        bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
        DiBreakpointIdT id{};
        ASSERT_EQ(gdi_DiBreakpointSet(&id, bp), DI_OK);
        ASSERT_EQ(gdi_DiExecContinue(), DI_OK);
        DiExitStatusT st{};
        do
            ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
        while (st.dnCause == DI_WAIT_RUNNING);
        // Stopping for another cause than the breakpoint fails the test, with the instrument's
        // reason if it gives one.
        ASSERT_EQ(st.dnCause, static_cast<DiUInt32T>(DI_WAIT_CODEBP))
            << (st.szReason ? st.szReason : "");
    }

    std::vector<uint32_t> Words(uint32_t a, int n) {
        std::vector<uint32_t> out;
        for (int i = 0; i < n; i++) {
            DiMemValueT m{};
            EXPECT_EQ(gdi_DiMemoryRead(At(SP_X, a + static_cast<uint32_t>(i)), &m, 1), DI_OK);
            uint32_t w = 0;
            // A word is 24 bits wide and lies in the last three of the eight bytes, so 0, 0, 0x16
            // becomes 22.
            for (int k = 5; k < 8; k++)
                w = w << 8 | m.dvValue.b[k];
            out.push_back(w);
        }
        return out;
    }

    static void Put(const char *name, const std::string &text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string Slurp(const char *name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ApplioSim, StreamsBoundToFilesHoldExactlyTheProgramsBytes) {
    Put("in.txt", "a line\n");
    Put("out1.txt", "");
    Put("out2.txt", "");
    SetRes("hostio.abs&DIO0&file", "in.txt");
    SetRes("hostio.abs&DIO1&file", "out1.txt");
    SetRes("hostio.abs&DIO2&file", "out2.txt");
    Run("hostio");
    EXPECT_EQ(Slurp("out1.txt"), "hello\na line\n");
    EXPECT_EQ(Slurp("out2.txt"), "ABCDEF");
    EXPECT_EQ(Slurp("in.txt"), "a line\n");
    // The program leaves three words for a transfer, the first being its byte count: 6 for
    // "hello\n", 6 for "ABCDEF", then 7 for reading "a line\n" and 7 for writing it back.
    EXPECT_EQ(Words(0x300, 15),
              (std::vector<uint32_t>{6, 0, 0, 6, 0, 0, 7, 0, 0, 7, 0, 0, 0, 22, 0}));
}

TEST_F(ApplioSim, InputFromATerminalGivesTheProgramWhatWasTyped) {
    SetRes("hostio.abs&DIO0&terminal", "Keys");
    // Typed before the run, so the bytes are waiting when the program reads.
    terminal_feed("Keys", "ab", 2);
    Run("hostio");
    // Word 0x306 is the count of the read, here the two bytes "ab" instead of the seven of the
    // file.
    EXPECT_EQ(Words(0x306, 1), std::vector<uint32_t>{2});
    // Output without a file goes to terminals opened for it.
    EXPECT_STREQ(ios_get_terminal(1, IOS_DIO), "Terminal 1");
    EXPECT_STREQ(terminal_output("Terminal 1"), "hello\nab");
    // The window's name is asked for, not assumed, as only stream 1's is fixed by this test.
    EXPECT_STREQ(terminal_output(ios_get_terminal(2, IOS_DIO)), "ABCDEF");
}

} // namespace
