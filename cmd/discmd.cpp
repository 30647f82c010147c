// The "dis" command: reads the range and prints one instruction a line
// through the position printer, so labels and source lines come with them.
#include "cmd/discmd.h"

#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "exec/process.h"
#include "expr/display.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"

namespace {

enum { CCH_OPTION = 19 };
// Position-printer flags: the source line alone; the instruction with its
// label, kept as the current position.
enum { POS_FLAGS_SOURCE = 0x2e, POS_FLAGS_INSTRUCTION = 0x6e };

// Looks ahead without moving vsbCmd, so an argument left blank is reported before the expression
// parser is called on it.
int at_argument_end(void) {
    const char *p = vsbCmd;
    while (*p == ' ' || *p == '\t')
        p++;
    return *p == '\0' || *p == ',' || *p == ';';
}

// Drops the memory space bits, so that comparisons and differences work on plain offsets.
uint32_t offset_in_space(ADRT a) { return a & AdrtMaskFMemSpace(MemSpaceFAdrt(a)); }

// In mixed format the source line is printed only where an instruction starts it, at delta 0. The
// initial -1 makes a lookup that stores nothing fall through to the plain instruction.
void print_position(ADRT a) {
    if (vmode->format == dfMixed && v) {
        SymLineEntry entry{};
        int16_t delta = -1;
        sym_get_function_and_info_of_line(v, &entry, &delta, a);
        if (delta == 0) {
            if (PrintPos(a, POS_FLAGS_SOURCE))
                PrintPos(a, POS_FLAGS_INSTRUCTION);
            return;
        }
    }
    PrintPos(a, POS_FLAGS_INSTRUCTION);
}

}  // namespace

ADRT ParseDisArguments(int32_t *count, ADRT *end) {
    SetMode(vmode, "i", 1);
    vmode->width = 1;
    // UError must not return: the next statement dereferences v.
    if (!v || !v->pseSpare)
        UError("No process");
    SER *last = v->pseSpare;
    if (at_argument_end())
        UError("Bad start address");
    ADRT start = AdrFExpr(last, ",;");
    if (SymTypeFSe(last) == stNil)
        UError("Bad start address");
    // With the address alone, one instruction is printed; the end is the highest offset, so only
    // the count limits the range.
    int32_t n = 1;
    ADRT adrEnd = AdrtFMemSpaceOffset(1, AdrtMaskFMemSpace(1));

    if (FExpectChar(',', 0)) {
        SkipBlanks();
        if (*vsbCmd == '#') {
            vsbCmd++;
            // Evaluated in a fresh record, because last already holds the start address.
            SER se = *vseInit;
            if (at_argument_end())
                UError("Bad count");
            n = CountFExpr(&se, ",;");
            if (SymTypeFSe(&se) == stNil || n < 0)
                UError("Bad count");
            vmode->count = (int16_t)n;
        } else if (!at_argument_end()) {
            SER se = *vseInit;
            adrEnd = AdrFExpr(&se, ",;");
            // The end takes over the start's space before the offsets are compared.
            CopyMemSpace(&adrEnd, start, 1);
            if (SymTypeFSe(&se) == stNil || offset_in_space(adrEnd) < offset_in_space(start))
                UError("Bad end address");
            // A count in bytes, an upper bound on the instructions: 0x100 to 0x107 gives 8, and
            // the end address normally stops the listing sooner.
            n = (int32_t)(offset_in_space(adrEnd) - offset_in_space(start) + 1);
            vmode->count = (int16_t)n;
        }
        if (FExpectChar(',', 0)) {
            SkipBlanks();
            char option[CCH_OPTION + 1];
            SbFArgWord(option, (int)sizeof option, ",;");
            StripTrailingChars(option, "\t ");
            if (option[0] == 'i') {
                // The count set above is put back after SetMode, whatever that call stores.
                int16_t keep = vmode->count;
                SetMode(vmode, "I", keep);
                vmode->count = keep;
            } else if (option[0]) {
                UError("Only i expected");
            }
        }
    }
    // Only peeks, leaving the separator for the dispatcher's loop to read.
    TkCode tk = TkPeek();
    if (tk != tkEnd && tk != tkSemicolon)
        UError("Too many arguments");
    *count = n;
    *end = adrEnd;
    return adrEnd;
}

void do_dis_command_once(SER *se) { print_position(AdrFValueSe(se)); }

void DisassembleRange(SER *se, int32_t count, ADRT end) {
    // The loop reads and advances the record's value, so the address is first made that value.
    SetValueAdrSe(se, se->adr);
    CopyMemSpace(&end, se->adr, 1);
    // Whichever limit is reached first ends the listing; a count of 0 prints nothing.
    while (count > 0 && offset_in_space(AdrFValueSe(se)) <= offset_in_space(end)) {
        EventsZRN();
        ADRT at = AdrFValueSe(se);
        print_position(at);
        Xprintf("\n");
        count--;
        IncFSeMode(se, vmode, 1);
        // The last instruction of the space ends the range, not a wrap.
        if (offset_in_space(AdrFValueSe(se)) <= offset_in_space(at))
            break;
    }
}

void CmdDis(CmdArgs *) {
    int32_t count;
    ADRT end;
    ParseDisArguments(&count, &end);
    // v and its record were checked in ParseDisArguments, which must therefore come first.
    DisassembleRange(v->pseSpare, count, end);
    // With 0 here, an empty command that follows does nothing.
    vcmdDef = 0;
}
