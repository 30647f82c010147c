// Fuzz target of the command-language tokenizer and the expression parser.
// The input is a command text: it is scanned token by token to its end, then
// parsed and evaluated as a command's expression (SeFExpr) and through
// ParseExpr, over a small symbol table (globals of every kind, a struct, an
// enum, a pointer, a function with a parameter and a local) and fake target
// memory behind the block cache. Whatever the text, the scanner and parser
// must end in their own errors, never crash, overrun, loop or leak, and
// ParseExpr must give back the interrupted command's scanner state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"
#include "instrument/bind.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symsrc.h"
#include "target/adr.h"
#include "testing/symbuild.h"

namespace {

const char *Quiet(const char *text, void *)
{
    return text;
}

// Target memory: every unit reads as a small number made from its address;
// writes are accepted and forgotten.
DiReturnT ReadMemory(DiAddrT at, DiMemValueT *units, DiUInt32T n)
{
    ADRT a = ADRTFDiAddrT(at);
    for (DiUInt32T i = 0; i < n; i++) {
        units[i] = DiMemValueT{};
        units[i].dvValue.b[7] = (uint8_t)((OffsetFAdrt(a) + i) * 7);
    }
    return DI_OK;
}

DiReturnT Stopped(DiExitStatusT *status)
{
    *status = DiExitStatusT{};
    status->dnCause = DI_WAIT_USER;
    return DI_OK;
}

bool SetUp()
{
    print_hook = print_cmdwindow_hook = print_uerror_hook = Quiet;
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    DigdiEntryTable = DigdiEntryTableT{};
    DigdiEntryTable.DiMemoryRead = ReadMemory;
    DigdiEntryTable.DiMemoryWrite = [](DiAddrT, DiMemValueT *, DiUInt32T) { return DI_OK; };
    DigdiEntryTable.DiExecGetStatus = Stopped;

    static SymBuild b;
    ADRT p = 1u << 27, x = 2u << 27;
    b.module("m.c", p | 0x100, p | 0x400);
    int tagPt = b.struct_tag("pt", 2, {{"x", 0}, {"y", 1}});
    int tagColor = b.enum_type("color", {{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}});
    b.locals[(size_t)tagColor + 1].value = 3;
    int f = b.function("f", p | 0x100, p | 0x200);
    b.line(10, 0);
    b.line(11, 4);
    b.param("a", 2);
    b.local("k", 3);
    b.function("g", p | 0x200, p | 0x300);
    b.end_module();
    b.global("i", x | 0x30);
    b.global("u", x | 0x31, btUInt);
    b.global("l", x | 0x32, btLong);
    b.global("d", x | 0x34, btDouble);
    int pt = b.global("g_pt", x | 0x40, btStruct);
    b.globals[(size_t)(-pt - 1)].tag = tagPt;
    int color = b.global("g_color", x | 0x42, btEnum);
    b.globals[(size_t)(-color - 1)].tag = tagColor + 1;
    b.symbol(stGSep, lkData, "g_ptr", x | 0x43, (uint32_t)btInt << 26 | (uint32_t)tqPtr << 9, true);
    b.label("lab", p | 0x180, true);
    b.build(v);
    v->adrPC = p | 0x104;
    v->adrFP = x | 0x800;
    v->ppdCur = b.fn(f);
    v->adrStrBufStart = v->adrStrBufNext = x | 0x1000;
    v->adrStrBufEnd = x | 0x1100;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = SetUp();
    (void)ready;
    std::string text((const char *)data, size);
    text = text.c_str();  // a command line ends at its first NUL

    // Every token to the end of the text.
    const char *p = text.c_str();
    char tok[257];
    int16_t len;
    try {
        RecoveryPoint rp;
        for (size_t n = 0; n <= text.size() + 1; n++) {
            const char *before = p;
            if (TkFStr(&p, tok, sizeof tok, &len) == tkEnd && (!*p || p == before))
                break;
            if (p < text.c_str() || p > text.c_str() + text.size())
                abort();
        }
    } catch (const QpkUnwind &) {
    }

    // As a command's expression, and through ParseExpr in its middle.
    mem_invalidate_cache();
    vsbCmd = text.c_str();
    try {
        RecoveryPoint rp;
        TkNext();
        const char *cmd = vsbCmd;
        TkCode tk = vtk;
        std::string tokText = vsbTok;
        SER r = *vseInit;
        ParseExpr(text.c_str(), &r, 1);
        if (vsbCmd != cmd || vtk != tk || tokText != vsbTok)
            abort();
        SeFExpr(&r);
    } catch (const QpkUnwind &) {
    }
    vsbCmd = nullptr;
    vtk = tkEnd;
    return 0;
}
