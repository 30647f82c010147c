// The register window's information mark: registers that the configured
// symbolic register descriptions describe draw it in their lead, and a
// click on it asks for their bit-field window with the name and the value
// shown; other registers, and every register without a description file,
// neither draw it nor open anything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gui/datawin/reginfo.h"
#include "gui/datawin/symreg.h"
#include "tests/gui/windows/reg_testing.h"

namespace {

#ifdef SIM_LIBRARY

struct Asked {
    std::string name;
    uint64_t value;
};
std::vector<Asked> vAsked;

long FakeBitFields(void *arg) {
    auto *req = static_cast<reginfo_request_t *>(arg);
    uint64_t v = 0;
    for (uint8_t b : req->value.value)
        v = v << 8 | b;
    vAsked.push_back({req->name ? req->name : "", v});
    return 0;
}

class RegInfoMark : public RegWin {
  public:
    InvokeRow saved{};
    std::string file;
    void SetUp() override {
        RegWin::SetUp();
        // The drawing is logged from here on.
        xvt_test_reset(true);
        gui.Enter();
        char tmpl[] = "/tmp/qpk_regmark_XXXXXX.srd";
        int fd = mkstemps(tmpl, 4);
        ASSERT_GE(fd, 0);
        close(fd);
        file = tmpl;
        std::ofstream(file) << "[REGISTERS]\n@SR,24,0,RW,SR,Status register,SRD\n[END]\n"
                               "[DESCRIPTIONS]\n=SRD,1\nC,Carry,0,1\n[END]\n";
        symreg_free_all();
        InvokeRow *row = invoke_row(REGINFO_RID);
        ASSERT_NE(row, nullptr);
        saved = *row;
        row->open = FakeBitFields;
        row->open2 = nullptr;
        vAsked.clear();
    }
    void TearDown() override {
        *invoke_row(REGINFO_RID) = saved;
        DeleteVolatileTargetConfigRes("symreg_file");
        symreg_close_register_file();
        symreg_free_all();
        std::remove(file.c_str());
        RegWin::TearDown();
    }
    RegWinEntry *EntryOf(WINDOW w, int reg) {
        for (RegWinEntry *e : Entries(w))
            if (e->reg == reg)
                return e;
        return nullptr;
    }
};

TEST_F(RegInfoMark, AClickOnTheMarkOpensTheBitFieldsOfADescribedRegister) {
    int sr = Reg("SR"), pc = Reg("PC");
    struct Case {
        bool configured;
        std::vector<std::string> asked;  // names asked for by the clicks on SR and PC
    } cases[] = {{true, {"SR"}}, {false, {}}};
    for (const Case &c : cases) {
        if (c.configured)
            SetVolatileTargetConfigRes("symreg_file", file.c_str());
        else
            DeleteVolatileTargetConfigRes("symreg_file");
        StoreSet("", {sr, pc, -1});
        Put(sr, 0x300);
        WINDOW w = Open();
        RegWinEntry *s = EntryOf(w, sr), *p = EntryOf(w, pc);
        ASSERT_TRUE(s && p);
        vAsked.clear();
        xvt_test_log_take();
        EVENT up{};
        up.type = E_UPDATE;
        xvt_vobj_get_client_rect(w, &up.v.update.rct);
        Send(w, up);
        std::vector<std::string> log = xvt_test_log_take();
        size_t marks = 0;
        for (const std::string &l : log)
            marks += l.find("\"i\"") != std::string::npos;
        EXPECT_EQ(marks, c.configured ? 1u : 0u) << c.configured;
        Send(w, Mouse(s->leadRct, XVT_BUTTON_LEFT));
        Send(w, Mouse(p->leadRct, XVT_BUTTON_LEFT));
        std::vector<std::string> names;
        for (const Asked &a : vAsked)
            names.push_back(a.name);
        EXPECT_EQ(names, c.asked) << c.configured;
        if (c.configured && !vAsked.empty()) {
            EXPECT_EQ(vAsked[0].value, 0x300u);
        }
        // The value field still opens the edit field, not the window.
        vAsked.clear();
        Send(w, Mouse(s->valueRct, XVT_BUTTON_LEFT));
        EXPECT_TRUE(vAsked.empty());
        xvt_vobj_destroy(w);
    }
}

#endif

}  // namespace
