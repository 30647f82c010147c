// The register lists (see reglist.h). Both layouts format one snapshot of
// the registers; a register the snapshot leaves out shows as zero. Values
// show exactly as many hex digits as the register's width needs.
#include "cpu/reglist.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/output.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"
#include "support/ground.h"
#include "cpu/hooks.h"

namespace {

enum { kRegWindow = 8 };

struct Snapshot {
    RegValue r[GLUE_REGS];
};

void Take(Snapshot &s) {
    memset(&s, 0, sizeof s);
    SaveRegs(s.r);
}

uint32_t Value(const Snapshot &s, int reg) {
    return UInt32FVal(&s.r[reg].value);
}

struct Line {
    std::string text;
    void Add(const char *fmt, ...) QPK_PRINTF(2, 3) {
        char buf[128];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

int Digits(int reg) {
    int d = (GetRegisterWidth(reg) + 3) / 4;
    return d < 0 ? 0 : d > 8 ? 8 : d;
}

// The value text of a register: d digits, masked to 4*d bits.
void Val(Line &l, const Snapshot &s, int reg) {
    int d = Digits(reg);
    uint32_t mask = d >= 8 ? 0xFFFFFFFFu : (1u << (4 * d)) - 1;
    if (d == 0)
        l.Add("0");
    else
        l.Add("%0*lX", d, (unsigned long)(Value(s, reg) & mask));
}

// fmt is one of the fixed name formats ("%1s=", " %2s=", ...).
void Name(Line &l, const char *fmt, int reg) {
    char buf[64];
    int width = fmt[0] == ' ' ? fmt[2] - '0' : fmt[1] - '0';
    snprintf(buf, sizeof buf, "%s%*s=", fmt[0] == ' ' ? " " : "", width, RegNameFRegTabIdx(reg));
    l.text += buf;
}

void Item(Line &l, const Snapshot &s, const char *fmt, int reg) {
    Name(l, fmt, reg);
    Val(l, s, reg);
}

// Flags S L E U N Z V C for bits hi down to lo of a status value.
void Flags(Line &l, uint32_t status, int hi, int lo) {
    static const char letters[] = "CVZNUELS";
    for (int b = hi; b >= lo; b--)
        l.text += (char)((status >> b & 1) ? letters[b] : letters[b] + 32);
}

// Registers not hidden, "%2s=" for the first item and " %2s=" after it.
void Group(Line &l, const Snapshot &s, const int *regs, int n) {
    for (int i = 0; i < n; i++) {
        if (IsHiddenReg(regs[i]))
            continue;
        Item(l, s, l.text.empty() ? "%2s=" : " %2s=", regs[i]);
    }
}

void Print(void (*out)(const std::string &), Line &l, bool always = true) {
    if (!always && l.text.empty())
        return;
    l.text += "\n";
    out(l.text);
}

void ToWindow(const std::string &t) {
    ground_hooks.print_window(kRegWindow, t.c_str());
}

void ToOutput(const std::string &t) {
    Xprintf("%s", t.c_str());
}

int FlagBits(void) {
    int w = GetRegisterWidth(3);
    return w < 0 ? 0 : w > 8 ? 8 : w;
}

}  // namespace

void WinRegList(void) {
    Snapshot s;
    Take(s);
    uint32_t sr = Value(s, 1);
    cpu_hooks.clear_window(kRegWindow);
    Line l1, l2, l3, l4;
    Name(l1, "%1s=", 16);
    Val(l1, s, 19), l1.Add(":"), Val(l1, s, 18), l1.Add(":"), Val(l1, s, 17);
    Item(l1, s, " %3s=", 0);
    l1.Add(" ");
    Flags(l1, sr, 7, 4);
    Print(ToWindow, l1);
    Name(l2, "%1s=", 20);
    Val(l2, s, 23), l2.Add(":"), Val(l2, s, 22), l2.Add(":"), Val(l2, s, 21);
    Item(l2, s, " %3s=", 49);
    l2.Add(" ");
    Flags(l2, sr, 3, 0);
    Print(ToWindow, l2);
    Name(l3, "%1s=", 10);
    Val(l3, s, 12), l3.Add(":"), Val(l3, s, 11);
    Item(l3, s, " %2s=", 6);
    Item(l3, s, " %2s=", 5);
    Print(ToWindow, l3);
    Name(l4, "%1s=", 13);
    Val(l4, s, 15), l4.Add(":"), Val(l4, s, 14);
    Item(l4, s, " %2s=", 7);
    Name(l4, " %3s=", 2);
    l4.Add("%04lX", (unsigned long)(sr >> GetRegisterWidth(3)));
    Print(ToWindow, l4);
    for (int i = 0; i < 8; i++) {
        Line l;
        int regs[3] = {24 + i, 32 + i, 40 + i};
        Group(l, s, regs, 3);
        Print(ToWindow, l, false);
    }
    Line l13;
    Item(l13, s, "%2s=", 9);
    Item(l13, s, " %3s=", 8);
    Item(l13, s, " %3s=", 4);
    Print(ToWindow, l13);
    Line l14;
    int regs14[3] = {52, 54, 56};
    Group(l14, s, regs14, 3);
    Print(ToWindow, l14, false);
    Line l15;
    if (!IsHiddenReg(55)) {
        Item(l15, s, "%2s=", 55);
        l15.Add(" ");
    }
    Name(l15, "%3s=", 3);
    int fb = FlagBits();
    l15.Add("%02X", (unsigned)(sr & (fb >= 32 ? 0xFFFFFFFFu : (1u << fb) - 1)));
    Print(ToWindow, l15);
}

void LongWinRegList(void) {
    Snapshot s;
    Take(s);
    uint32_t sr = Value(s, 1);
    Line l1;
    Name(l1, "%1s=", 16);
    Val(l1, s, 19), l1.Add(":"), Val(l1, s, 18), l1.Add(":"), Val(l1, s, 17);
    Name(l1, " %1s=", 10);
    Val(l1, s, 12), l1.Add(":"), Val(l1, s, 11);
    Item(l1, s, " %2s=", 6);
    Item(l1, s, " %3s=", 0);
    Item(l1, s, " %3s=", 1);
    l1.Add(" ");
    Flags(l1, sr, 7, 0);
    Print(ToOutput, l1);
    Line l2;
    Name(l2, "%1s=", 20);
    Val(l2, s, 23), l2.Add(":"), Val(l2, s, 22), l2.Add(":"), Val(l2, s, 21);
    Name(l2, " %1s=", 13);
    Val(l2, s, 15), l2.Add(":"), Val(l2, s, 14);
    Item(l2, s, " %2s=", 7);
    Item(l2, s, " %3s=", 49);
    Item(l2, s, " %3s=", 9);
    Item(l2, s, " %3s=", 8);
    Print(ToOutput, l2);
    for (int base = 24; base < 48; base += 8) {
        Line l;
        int regs[8];
        for (int i = 0; i < 8; i++)
            regs[i] = base + i;
        Group(l, s, regs, 8);
        Print(ToOutput, l, false);
    }
    static const struct {
        int reg;
        const char *fmt;
    } last[] = {{52, " %2s="}, {54, " %3s="}, {56, " %2s="}, {55, " %2s="}, {4, " %3s="}, {5, " %2s="}};
    Line l6;
    for (const auto &it : last) {
        if (IsHiddenReg(it.reg))
            continue;
        Item(l6, s, l6.text.empty() ? it.fmt + 1 : it.fmt, it.reg);
    }
    Print(ToOutput, l6, false);
}

const char *DecodedStatusWord(int flag) {
    static char buf[9];
    if (flag) {
        memcpy(buf, "--------", 9);
        return buf;
    }
    RegValue r = EmGetReg(3);
    uint32_t x = UInt32FVal(&r.value);
    static const char letters[] = "SLEUNZVC";
    for (int i = 0; i < 8; i++)
        buf[i] = (char)((x >> (7 - i) & 1) ? letters[i] : letters[i] + 32);
    buf[8] = 0;
    return buf;
}
