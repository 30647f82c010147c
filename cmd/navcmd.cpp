// Navigation, display and search commands. Each is handed its command by
// the dispatcher with the word consumed and the count prefix evaluated,
// reads the rest of its command from the token stream (leaving the last
// token it took in vtk) and sets the default command of an empty line.
#include "cmd/navcmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/load.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "expr/stackprint.h"
#include "value/se.h"
#include "expr/token.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "target/adr.h"
#include "cpu/glue.h"
#include "target/target.h"

namespace {

const TkCode kTkRBrace = 287;

// Counts the characters without the terminating null, so CmdEnter declares its buffer one byte
// larger.
enum { CB_NAME = 1024 };

// Window numbers of the display layer that are not ordinary windows.
enum { WIN_COMMAND = 0, WIN_SOURCE = 1, WIN_MEMORY = 34 };

// Default commands of an empty command (the dispatcher's codes).
enum { DEF_NOTHING = 0, DEF_LINES = 1, DEF_NEXT = 2, DEF_PREVIOUS = 3, DEF_SCROLL = 8,
       DEF_ZOOM = 9, DEF_WIN_NEXT = 10, DEF_WIN_PREVIOUS = 11, DEF_SEARCH = 12 };

// Meant for a token that was only peeked at, so that the terminator stays in the stream for
// whoever reads the command next.
int at_command_end(TkCode tk) { return tk == tkEnd || tk == tkSemicolon || tk == kTkRBrace; }

// UError does not return: it unwinds to the command loop, so code after this call may use v
// without a test.
void need_process(void) {
    if (!v)
        UError("No process");
}

void need_symbols(const char *word) {
    if (!v || v->pid == 0)
        UError("Command '%s' not allowed while no symbols loaded", word);
}

// The value of an optional expression behind the word; def when none.
int32_t optional_count(CmdArgs *cmd, int32_t def) {
    TkCode tk = TkPeek();
    if (at_command_end(tk))
        return def;
    // Taken only once it is known that an expression follows; a terminator is left unread and the
    // default is returned above.
    TkNext();
    SER *se = SeFExpr(cmd->seSecond);
    if (!se || SymTypeFSe(se) == stNil)
        return def;
    // Coerce changes the record it is given, so it works on a copy and the expression's own record
    // keeps its type.
    SER copy = *se;
    Coerce(vseCnLong, &copy);
    return Int32FNht(copy.val);
}

// The window named by the next token (consumed); "Unknown window" when
// no window has that name.
int named_window(void) {
    TkNext();
    int w = DspWinFsb(vsbTok);
    if (w == -1)
        UError("Unknown window");
    return w;
}

// The search text is the rest of the line (";" included), kept to the
// size of vsbSearch; an empty rest keeps the previous text.
void search(char c) {
    // Checked before any text is taken, so a refused search leaves vsbSearch and the repeat
    // settings as they were.
    need_symbols(c == '/' ? "/" : "?");
    const char *rest = vsbCmd ? vsbCmd : "";
    if (*rest) {
        snprintf(vsbSearch, sizeof vsbSearch, "%s", rest);
        // Moving to the terminating null uses up the line: "/a;b" searches for "a;b", and no
        // command "b" is left to run.
        vsbCmd = rest + strlen(rest);
    }
    // Direction, step and default command are set before Find runs, so an empty line can repeat
    // the search however this one ends.
    vchSearch = c;
    vdLineStep = c == '/' ? 1 : -1;
    vcmdDef = DEF_SEARCH;
    Find(vsbSearch, c == '?');
}

// The count's record as the last displayed value in the format that follows.
void show_in_format(CmdArgs *cmd, int fValue) {
    // Callers must have checked fCount, because the count's record is copied without a test. The
    // copy goes into v->pseSpare, the same record that CmdPreviousItem steps back from.
    need_process();
    SER *last = v->pseSpare;
    if (!last)
        return;
    *last = *cmd->seCount;
    // A "}" gets past this test and goes on to GetMode; only the end of the line or ";" is refused
    // here.
    if (at_command_end(TkPeek()) && TkPeek() != kTkRBrace)
        UError("Display format required");
    GetMode(vmode);
    set_more(1);
    if (fValue) {
        DisplaySe(last, vmode, 1, 1, 1);
        vcmdDef = DEF_NEXT;
    } else {
        // "@" shows a single item whatever repeat count GetMode read, and then leaves no default
        // command; "/" keeps the count and lets an empty line go on to the next item.
        vmode->count = 1;
        DisplaySe(last, vmode, 1, 0, 0);
        vcmdDef = DEF_NOTHING;
    }
    Xprintf("\n");
}

}  // namespace

// The lower bound holds even without a module, so -5 becomes 1. The upper bound needs a positive
// cLines: with 100 lines, 250 becomes 99.
int32_t ClampLine(const SymModule *module, int32_t line) {
    if (line < 1)
        line = 1;
    if (module && module->cLines > 0 && line >= module->cLines)
        line = module->cLines - 1;
    return line;
}

// The sum is formed in 64 bits because a 32-bit one could overflow: 2147483647 plus 1 stops at
// 2147483647. The result may still lie outside the module, so CmdMoveView passes it through
// ClampLine.
int32_t MoveLine(int32_t line, int32_t delta) {
    int64_t moved = (int64_t)line + delta;
    if (moved > INT32_MAX)
        return INT32_MAX;
    if (moved < INT32_MIN)
        return INT32_MIN;
    return (int32_t)moved;
}

// Reads an optional number, then in window mode an optional window name. "-" with 5 gives a step
// of -5. The step moves v->iline in line mode or when the source window is active, and otherwise
// scrolls the active window.
void CmdMoveView(CmdArgs *cmd) {
    int back = cmd->c[0] == '-';
    int number = 1;
    if (TkPeek() == tkNumber) {
        TkNext();
        number = atoi(vsbTok);
    }
    if (vfWindows && TkPeek() == tkName) {
        int w = named_window();
        // Refused before DspActivate, so the active window stays the same after the error.
        if (w == WIN_COMMAND || w == WIN_MEMORY)
            UError("Non-activatable window");
        DspActivate(w);
    }
    vdLineStep = (int16_t)(back ? -number : number);
    if (!vfWindows || vWinActive == WIN_SOURCE) {
        need_process();
        v->iline = ClampLine(v->pfdCur, MoveLine(v->iline, vdLineStep));
        ShowPosition(vfWindows ? 0 : 12);
        vcmdDef = DEF_LINES;
    } else {
        DspScrollUp(vWinActive, vdLineStep);
        vcmdDef = DEF_SCROLL;
    }
}

void CmdSlash(CmdArgs *cmd) {
    if (cmd->fCount)
        show_in_format(cmd, 1);
    else
        search('/');
}

void CmdQuestion(CmdArgs *) { search('?'); }

void CmdAt(CmdArgs *cmd) {
    if (!cmd->fCount) {
        // Set before UError, which does not return.
        vcmdDef = DEF_NOTHING;
        UError("Unknown command `%c' (0x%X)", '@', (unsigned)'@');
    }
    show_in_format(cmd, 0);
}

void CmdPreviousItem(CmdArgs *) {
    need_process();
    GetMode(vmode);
    SER *last = v->pseSpare;
    if (!last)
        return;
    set_more(1);
    // Steps the stored record itself back by one item, so a repeated command goes on from there.
    IncFSeMode(last, vmode, -1);
    DisplaySe(last, vmode, 1, 1, 1);
    Xprintf("\n");
    vcmdDef = DEF_PREVIOUS;
}

void CmdPrintLines(CmdArgs *cmd) {
    vfHexLines = cmd->c[0] == 'P';
    need_process();
    if (cmd->fCount) {
        if (cmd->count == 0)
            UError("Illegal argument (\"0\") to 'p' command");
        v->iline = cmd->count > 0 ? cmd->count : MoveLine(v->iline, cmd->count);
        v->dLineOffset = 0;
    }
    int32_t n = optional_count(cmd, 1);
    if (n < 1)
        n = 1;
    // PrintLine takes a 16-bit count; without this limit the cast could turn a large request
    // negative.
    if (n > INT16_MAX)
        n = INT16_MAX;
    PrintLine(v->iline, (int16_t)n, 1, vfHexLines, 0);
    if (vfWindows)
        ShowPosition(0);
    vcmdDef = DEF_LINES;
}

void CmdWindowMode(CmdArgs *cmd) {
    cmd->fSkipCommonEnd = 1;
    int middle = -1;
    if (TkPeek() == tkNumber) {
        TkNext();
        middle = atoi(vsbTok);
    }
    need_process();
    SetPosition(v->adrPC);
    // Marks v->iline as it stands after SetPosition has gone to the execution address, so the two
    // calls must keep this order.
    SetMark(v->iline);
    // Resizing is skipped when line mode is left with neither number given; -1 stands for a number
    // that was not given.
    if (vfWindows || cmd->fCount || middle != -1) {
        vfWindows = 1;
        DspResize((int16_t)(cmd->fCount ? cmd->count : -1), (int16_t)middle);
        ShowPosition(0);
    }
    vfWindows = 1;
    vcmdDef = DEF_NOTHING;
}

void CmdLineMode(CmdArgs *cmd) {
    cmd->fSkipCommonEnd = 1;
    if (!vfWindows)
        UError("Windows not enabled; use WW to enable");
    vcmdDef = DEF_NOTHING;
}

// With a name in window mode this switches windows and returns; otherwise it lists lines around
// the view line, with ">" before that line. "w" lists 11 lines and "W" 21 unless a number follows.
void CmdWindowLines(CmdArgs *cmd) {
    int size = cmd->c[0] == 'w' ? 1 : 21;
    TkCode tk = TkPeek();
    if (vfWindows && tk == tkName) {
        TkNext();
        // Only the exact one-letter words step through the windows; longer words starting with
        // these letters are looked up as window names.
        if ((vsbTok[0] == 'n' || vsbTok[0] == 'p') && vsbTok[1] == '\0') {
            int next = vsbTok[0] == 'n';
            DspNext(next);
            vcmdDef = next ? DEF_WIN_NEXT : DEF_WIN_PREVIOUS;
            cmd->fSkipCommonEnd = 1;
            return;
        }
        int w = DspWinFsb(vsbTok);
        if (w == -1)
            UError("Unknown window");
        if (w == WIN_COMMAND)
            UError("Non-activatable window");
        if (w == WIN_MEMORY)
            UError("Non-operable window");
        // A scroll default left by another window is replaced, so that an empty line lists source
        // lines again.
        if (w == WIN_SOURCE && vcmdDef == DEF_SCROLL)
            vcmdDef = DEF_LINES;
        DspActivate(w);
        return;
    }
    if (!at_command_end(tk) && tk != tkNumber)
        UError("Windows not enabled; use WW to enable");
    need_process();
    if (cmd->fCount && cmd->count > 0)
        v->iline = ClampLine(v->pfdCur, cmd->count);
    v->dLineOffset = 0;
    if (!v->pfdCur || v->iline == -1) {
        vcmdDef = DEF_LINES;
        UError("Address outside range of known addresses");
    }
    // Taken after the count was applied, so the line restored at the end is the requested one. The
    // listing itself moves v->iline.
    int32_t saved = v->iline;
    if (size == 1)
        size = 11;
    int32_t n = optional_count(cmd, 0);
    if (n >= 1)
        size = n > INT16_MAX ? INT16_MAX : (int)n;
    // "p" may have left the view line anywhere in its range.
    int64_t start = (int64_t)v->iline - size / 2;
    if (start < 1)
        start = 1;
    int32_t before = (int32_t)(size / 2 < v->iline - start ? size / 2 : v->iline - start);
    if (before > 0) {
        PrintLine(start, (int16_t)before, 1, 0, 0);
        v->iline = (int32_t)(start + before);
    } else {
        v->iline = (int32_t)start;
    }
    Xprintf(">");
    int32_t left = NumLines(v->pfdCur) - v->iline + 1;
    // The rest of the window, marked line included, cut at the end of the file: with 102 lines and
    // the mark on 100, at most 3 are printed.
    int32_t count = size - before < left ? size - before : left;
    if (count > 0)
        PrintLine(v->iline, (int16_t)count, 1, 0, 0);
    v->iline = saved;
    if (vfWindows)
        ShowPosition(0);
    vcmdDef = DEF_LINES;
}

void CmdExecutionLine(CmdArgs *) {
    need_process();
    // The cached assembly window contents are dropped before the position is shown again.
    window_hooks.empty_asm_window_cache();
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowPositionManually(0x1f);
    vcmdDef = DEF_LINES;
}

void CmdEnter(CmdArgs *cmd) {
    need_process();
    if (cmd->fCount) {
        if (GdiTargetExecutionState() != 1)
            UError("Command '%s' not allowed while application is running", "e");
        OpenStack((int16_t)cmd->count);
        ShowPosition(0);
        return;
    }
    vcmdDef = DEF_LINES;
    if (at_command_end(TkPeek())) {
        PrintPos(ADRT_NONE, 23);
        return;
    }
    char name[CB_NAME + 1];
    SbFRestOfCmd(name, &vsbCmd, CB_NAME);
    // A name with a dot is never looked up as a function; it goes straight to the module and file
    // search. Without a dot a function wins over a module of the same name.
    if (!strchr(name, '.')) {
        SymProcedure *pd = sym_search_function_by_name(v, name);
        if (pd) {
            OpenIpd(pd, 1, nullptr);
            ShowPosition(0x1f);
            return;
        }
    }
    SymModule *m = sym_search_module_by_name(v, name);
    if (!m) {
        // An unknown name may still be a file that opens, so the process's scratch module record
        // is given the name and tried as a source file.
        m = &v->fdScratch;
        m->sbFile = symbld_allocate_string_to_PRR(v, name);
    }
    // Kept so that a failed open can put the current module back and leave the view on a usable
    // file.
    SymModule *kept = v->pfdCur;
    int opened = OpenIfdSource(m, name);
    if (!opened || !v->pfdCur) {
        v->pfdCur = kept;
        // A name that is no module and no file that opens names nothing.
        if (m == &v->fdScratch || !vsbFilename[0])
            UError("No such procedure or file name: %s", name);
        UError("%s", vsbFilename);
    }
    ShowPosition(0xd);
}

void CmdExamineInstruction(CmdArgs *cmd) {
    need_process();
    ADRT a;
    if (cmd->fCount) {
        SER copy = *cmd->seCount;
        // Noted before Coerce changes the type, because CopyMemSpace must be told whether the
        // count was an address to begin with.
        int isAdr = BasicTypeFSe(&copy) == btAdr;
        if (!isAdr)
            Coerce(vseCnAdr, &copy);
        a = AdrFValueSe(&copy);
        CopyMemSpace(&a, v->adrShown, isAdr ? 0 : 1);
    } else {
        a = v->adrShown;
        // With no address shown yet, the target state is read first and the execution address is
        // used.
        if (a == ADRT_NONE) {
            ReadState();
            a = v->adrPC;
        }
    }
    SetPosition(a);
    ShowPositionManually(0x5f);
}

void CmdAddressFormat(CmdArgs *) {
    TkCode tk = TkNext();
    if (tk == tkString) {
        // The format is only ever what ConvertAdrFormat makes of the text,
        // cut and terminated within vsbFmt, and kept only when it is one
        // the address printer can take.
        char made[CB_ADR_TEXT + 1];
        int changes = ConvertAdrFormat(vsbTok, made, (int)sizeof made, 'X');
        made[CB_ADR_TEXT] = '\0';
        if (!AdrFormatIsSafe(made))
            UError("Bad argument to the 'f' command");
        if (changes)
            Xprintf("using: \"%s\"\n", made);
        memcpy(vsbFmt, made, sizeof made);
    } else if (tk == tkEnd || tk == tkSemicolon) {
        // A bare command clears the format. Bad arguments raise an error before SetRes, so the
        // stored resource is unchanged then.
        vsbFmt[0] = '\0';
    } else {
        UError("Bad argument to the 'f' command");
    }
    SetRes("tdefault_adr", vsbFmt);
    vcmdDef = DEF_NOTHING;
}

void CmdCaseToggle(CmdArgs *) {
    if (!at_command_end(TkPeek()))
        UError("The 'Z' command accepts no args");
    vcaseMod = vcaseMod ? 0 : 0x20;
    // Keeps the symbol search in step with vcaseMod, where zero means case-sensitive.
    set_symbol_search_case_sensitivity(vcaseMod == 0);
    Xprintf("Searches will %sbe case sensitive\n", vcaseMod ? "NOT " : "");
    vcmdDef = DEF_NOTHING;
}

void CmdZoom(CmdArgs *) {
    if (!vfWindows)
        UError("Not in window mode");
    if (!at_command_end(TkPeek()))
        UError("The 'z' command accepts no args");
    DspZoom();
    vcmdDef = DEF_ZOOM;
}

void CmdColor(CmdArgs *cmd) {
    if (!vfWindows)
        UError("Not in window mode");
    if (TkPeek() != tkName)
        UError("Must supply 'b' or 'f'");
    TkNext();
    // Only the first letter counts, so a longer word starting with "b" or "f" is accepted too.
    if (vsbTok[0] != 'b' && vsbTok[0] != 'f')
        UError("Must supply 'b' or 'f'");
    int fForeground = vsbTok[0] == 'f';
    // The active window is the target unless a window name follows.
    int w = vWinActive;
    if (TkPeek() == tkName) {
        w = named_window();
        if (w == WIN_MEMORY)
            UError("Non-operable window");
    }
    DspSetColor(w, fForeground, cmd->count & 0xffff, !cmd->fCount);
    DspRedisplayAll();
}

void CmdTraceback(CmdArgs *cmd) {
    // Without a count 20 levels are asked for; a given count is cut to its low 16 bits.
    int16_t levels = cmd->fCount ? (int16_t)(cmd->count & 0xffff) : 20;
    StackTrace(levels, cmd->c[0] == 'T');
    vcmdDef = DEF_NOTHING;
}
