// Command dispatcher: the loop over the commands of a line, count prefixes,
// bare expressions, the empty command that repeats the previous one, and
// the table that hands each command word to its family.
//
// Owns the interpreter state that lasts between lines (vcmdDef and the
// search, step and pause state) and the word and group tables.
#include "cmd/dispatch.h"

#include <unistd.h>

#include <cctype>
#include <cstring>

#include "cmd/admit.h"
#include "cmd/args.h"
#include "cmd/bpcmd.h"
#include "cmd/cmd.h"
#include "cmd/ctlcmd.h"
#include "cmd/discmd.h"
#include "cmd/display/display.h"
#include "cmd/display/fill.h"
#include "cmd/dumpcmd.h"
#include "cmd/execcmd.h"
#include "cmd/filecmd.h"
#include "cmd/gotocmd.h"
#include "cmd/ioscmd.h"
#include "cmd/loadcmd.h"
#include "cmd/memcmd.h"
#include "cmd/navcmd.h"
#include "cmd/plotcmd.h"
#include "cmd/refreshcmd.h"
#include "cmd/setcmd.h"
#include "cmd/shellcmd.h"
#include "cmd/showcmd.h"
#include "cmd/targetcmd.h"
#include "cmd/toolcmd.h"
#include "exec/bp.h"
#include "exec/process.h"
#include "exec/run.h"
#include "expr/coerce.h"
#include "expr/display.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "instrument/bgmode.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "cmd/pump.h"
#include "support/files.h"
#include "support/output.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"

int16_t vcmdDef = 0;
char vcmdDefStr[4] = "s";
int16_t vdLineStep = 0;
int16_t vfHexLines = 0;
char vchSearch = '/';
char vsbSearch[256] = "";
int vcSecPause = 0;
const char *vsbCmdStart = nullptr;
int16_t vcchCountText = 0;



// Default commands of an empty command.
enum {
    DEF_NOTHING = 0, DEF_LINES = 1, DEF_NEXT = 2, DEF_PREVIOUS = 3, DEF_STEP_FIRST = 4,
    DEF_STEP_LAST = 7, DEF_SCROLL = 8, DEF_ZOOM = 9, DEF_WIN_NEXT = 10, DEF_WIN_PREVIOUS = 11,
    DEF_SEARCH = 12,
};

// The instruction display mode of the view address.
static const DisplayMode kmodeInst = {18, -1, 1};

void CmdUnhandledWord(CmdArgs *cmd) {
    // Its arguments are skipped at character level, so that none of them is
    // taken for the next command.
    vsbCmd = EndOfCmdList(vsbCmd, cmd->c[0] == '{' && cmd->c[1] == '\0');
}

void CmdShowState(CmdArgs *) {
    ShowState();
    vcmdDef = 0;
}

// Every first character of a command word of the admission table. The
// words themselves are found in vrgCmdWord first; a row of
// CmdUnhandledWord only takes what reaches its group without being a
// word of it (a keyword of the expression language behind a count, say).
const CmdGroup vrgCmdGroup[] = {
    {'<', CmdPlaybackFile}, {'>', CmdWrittenFile}, {'?', CmdQuestion}, {'!', CmdShell},
    {'{', CmdBlock}, {'@', CmdAt}, {'/', CmdSlash}, {'^', CmdPreviousItem},
    {'-', CmdMoveView}, {'+', CmdMoveView}, {'a', CmdAssertion}, {'A', CmdAssertionState},
    {'b', CmdBreakpoint}, {'B', CmdListBreakpoints}, {'c', CmdUnhandledWord}, {'C', CmdUnhandledWord},
    {'d', CmdDeleteBreakpoint}, {'D', CmdDeleteAllBreakpoints}, {'e', CmdUnhandledWord},
    {'f', CmdUnhandledWord}, {'F', CmdUnhandledWord}, {'g', CmdUnhandledWord},
    {'h', CmdUnhandledWord}, {'i', CmdUnhandledWord}, {'I', CmdShowState}, {'l', CmdUnhandledWord},
    {'L', CmdUnhandledWord}, {'m', CmdUnhandledWord}, {'M', CmdUnhandledWord},
    {'n', CmdUnhandledWord}, {'N', CmdUnhandledWord}, {'o', CmdUnhandledWord},
    {'p', CmdUnhandledWord}, {'P', CmdUnhandledWord}, {'q', CmdQuit}, {'Q', CmdUnhandledWord},
    {'r', CmdUnhandledWord}, {'R', CmdUnhandledWord}, {'s', CmdUnhandledWord},
    {'S', CmdUnhandledWord}, {'t', CmdUnhandledWord}, {'T', CmdUnhandledWord},
    {'u', CmdUnhandledWord}, {'v', CmdUnhandledWord}, {'w', CmdUnhandledWord},
    {'W', CmdUnhandledWord}, {'x', CmdUnhandledWord}, {'X', CmdCommDebug}, {'Y', CmdPause},
    {'z', CmdUnhandledWord}, {'Z', CmdUnhandledWord},
    {'\0', nullptr},
};

// One row per line, so that families built apart add theirs side by side.
const CmdWord vrgCmdWord[] = {
    {"set", CmdSet},
    {"unset", CmdUnset},
    {"echo", CmdEcho},
    {"save", CmdSave},
    {"opt", CmdOpt},
    {"use", CmdUse},
    {"n", CmdAddressBias},
    {"l", CmdList},
    {"if", CmdIf},
    {"N", CmdLoadSymbols},
    {"load", CmdLoad},
    {"dn", CmdDownload},
    {"dnm", CmdDownloadToSpace},
    {"g", CmdGoto},
    {"gi", CmdGotoAddress},
    {"v", CmdEditSource},
    {"CB", CmdBackground},
    {"wt", CmdWaitTarget},
    {"o", CmdTransparency},
    {"ec", CmdCpu},
    {"eC", CmdCpu},
    {"et", CmdSelectTask},
    {"di_state", CmdDiState},
    {"bena", CmdEnableBreakpoint},
    {"bdis", CmdDisableBreakpoint},
    {"dio", CmdDio},
    {"vio", CmdDio},
    {"AddDDEMenuEntry", CmdAddDDEMenuEntry},
    {"C", CmdContinue},
    {"s", CmdStep},
    {"S", CmdStep},
    {"si", CmdStep},
    {"Si", CmdStep},
    {"st", CmdStopTarget},
    {"R", CmdResetAndRun},
    {"rst", CmdResetTarget},
    {"prst", CmdResetProgram},
    {"Q", CmdQuiet},
    {"x", CmdLeaveAssertions},
    {"p", CmdPrintLines},
    {"P", CmdPrintLines},
    {"w", CmdWindowLines},
    {"W", CmdWindowLines},
    {"WW", CmdWindowMode},
    {"ww", CmdLineMode},
    {"L", CmdExecutionLine},
    {"e", CmdEnter},
    {"ei", CmdExamineInstruction},
    {"f", CmdAddressFormat},
    {"Z", CmdCaseToggle},
    {"z", CmdZoom},
    {"co", CmdColor},
    {"t", CmdTraceback},
    {"T", CmdTraceback},
    {"m", CmdMonitor},
    {"M", CmdMonitorList},
    {"break", CmdBreak},
    {"dump", CmdDump},
    {"dis", CmdDis},
    {"mcp", CmdMemCopy},
    {"mf", CmdMemFill},
    {"mF", CmdMemFillList},
    {"ms", CmdMemSearch},
    {"u", CmdUpdateInterval},
    {"ubgw", CmdUpdateBgWindows},
    {"gus", CmdGus},
    {"bufa", CmdBufAppend},
    {"bufd", CmdBufDelete},
    {"memget", CmdMemGet},
    {"rawmemget", CmdRawMemGet},
    {"graph", CmdGraph},
    {"graph_add_update", CmdGraphAddUpdate},
    {"graph_clear_updates", CmdGraphClearUpdates},
    {"graph_close", CmdGraphClose},
    {"graphm", CmdGraphm},
    {"graphmn", CmdGraphmn},
    {"graphp", CmdGraphPosition},
    {"graph_debug", CmdGraphDebug},
    {"ct", CmdTraceSetup},
    {"te", CmdTraceOn},
    {"td", CmdTraceOff},
    {"ce", CmdCoverageOn},
    {"cd", CmdCoverageOff},
    {"nC", CmdCoveredNext},
    {"nU", CmdUncoveredNext},
    {"pC", CmdCoveredPrev},
    {"pU", CmdUncoveredPrev},
    {"pe", CmdProfilingOn},
    {"pd", CmdProfilingOff},
    {"proinfo", CmdProfileInfo},
    {"sio", CmdSio},
    {"ios_open", CmdIosOpen},
    {"ios_wopen", CmdIosWopen},
    {"ios_close", CmdIosClose},
    {"ios_read", CmdIosRead},
    {"ios_readf", CmdIosReadf},
    {"ios_rewind", CmdIosRewind},
    {"ios_write", CmdIosWrite},
    {"ios_writef", CmdIosWritef},
    {"FSS", CmdFss},
    {"FSS_stdio_open", CmdFssStdioOpen},
    {"FSS_stdio_close", CmdFssStdioClose},
    {nullptr, nullptr},
};

static CmdGroupFn word_of(const char *word) {
    for (const CmdWord *w = vrgCmdWord; w->word; w++)
        if (std::strcmp(w->word, word) == 0)
            return w->fn;
    return nullptr;
}

static CmdGroupFn group_of(char c0) {
    for (const CmdGroup *g = vrgCmdGroup; g->c0; g++)
        if (g->c0 == c0)
            return g->fn;
    return nullptr;
}

// The last displayed value; null without a process record.
static SER *last_value(void) { return v ? v->pseSpare : nullptr; }

static void show_value(SER *se) {
    DisplaySe(se, vmode, 1, 1, 1);
    Xprintf("\n");
}

// The count's text is a number with a sign ("-3", "+ 2"): the parser
// computes it, yet it is as plain a constant as the number itself. Any
// other computed value (an element of an array, a sum) is shown.
static int is_signed_literal_text(void) {
    const char *p = vsbCmdStart;
    const char *end = p ? p + vcchCountText : p;
    if (!p)
        return 0;
    while (p < end && (*p == ' ' || *p == '\t'))
        p++;
    if (p == end || (*p != '-' && *p != '+'))
        return 0;
    p++;
    while (p < end && (*p == ' ' || *p == '\t'))
        p++;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        end--;
    if (p == end || !std::isdigit((unsigned char)*p))
        return 0;
    for (; p < end; p++)
        if (!std::isalnum((unsigned char)*p))
            return 0;
    return 1;
}

// A plain int or long constant (a literal, or a signed one, which the
// parser computes) is a source line.
static int is_line_number(const SER *se) {
    unsigned bt = BasicTypeFSe(se);
    if (bt != btInt && bt != btLong)
        return 0;
    int st = SymTypeFSe(se);
    return st == stLiteral || (st == stExprValue && is_signed_literal_text());
}

// A source line moves the view; anything else is shown.
static void bare_expression(CmdArgs *cmd) {
    SER *se = cmd->seCount;
    if (is_line_number(se)) {
        if (!v)
            return;
        int32_t line = cmd->count > 0 ? cmd->count : MoveLine(v->iline, cmd->count);
        line = ClampLine(v->pfdCur, line);
        if (v->pfdCur) {
            ADRT a = sym_get_adrs_of_src_line_in_srcfile(v, v->pfdCur, v->sbCurSrc, line);
            SetPosition(a);
        }
        v->iline = line;
        v->dLineOffset = 0;
        ShowPosition(vfWindows ? 0 : 12);
        vcmdDef = DEF_LINES;
        return;
    }
    set_more(1);
    SER *last = last_value();
    if (!last)
        return;
    *last = *se;
    vmode->format = 0;
    vmode->width = -1;
    vmode->count = 1;
    show_value(last);
    vcmdDef = DEF_NEXT;
}

static void require_windows(void) {
    if (!vfWindows)
        UError("Not in window mode");
}

static void step_shown_value(int n) {
    set_more(1);
    SER *last = last_value();
    if (!last)
        return;
    IncFSeMode(last, vmode, n);
    show_value(last);
}

static void default_command(CmdArgs *cmd) {
    switch (vcmdDef) {
    case DEF_LINES:
        if (!v)
            return;
        if (v->pfdCur && sym_module_has_source_lines(v->pfdCur)) {
            v->iline = ClampLine(v->pfdCur, MoveLine(v->iline, vdLineStep));
            if (vfWindows)
                ShowPosition(0);
            else if (vfHexLines)
                PrintLine(v->iline, 1, 1, vfHexLines, 0);
            return;
        }
        // Without source lines the view address is shown as an instruction.
        if (!v->pseSpare)
            return;
        *v->pseSpare = *vseCnAdr;
        SetValueAdrSe(v->pseSpare, v->adrShown);
        *vmode = kmodeInst;
        vcmdDef = DEF_NEXT;
        step_shown_value(1);
        return;
    case DEF_NEXT:
        step_shown_value(1);
        return;
    case DEF_PREVIOUS:
        step_shown_value(-1);
        return;
    case 4: case 5: case 6: case 7: {
        Xprintf("%s: ", vcmdDefStr);
        prepPrintPos("", (int)strlen(vcmdDefStr) + 2);
        PrepareExec();
        SingleStep(vcmdDef, 0);
        easePrintPos();
        ReportStepStop();
        RefreshAfterRun();
        return;
    }
    case DEF_SCROLL:
        require_windows();
        DspScrollUp(vWinActive, vdLineStep);
        return;
    case DEF_ZOOM:
        require_windows();
        DspZoom();
        return;
    case DEF_WIN_NEXT:
    case DEF_WIN_PREVIOUS:
        require_windows();
        DspNext(vcmdDef == DEF_WIN_NEXT);
        return;
    case DEF_SEARCH: {
        cmd->c[0] = vchSearch;
        cmd->c[1] = '\0';
        CmdGroupFn fn = group_of(vchSearch);
        if (fn)
            fn(cmd);
        return;
    }
    default:
        return;
    }
}

// The count record's value as a signed 32-bit number. Only a scalar (or a
// name still to be looked up) is converted: an aggregate wider than a wide
// integer cannot be, and as a bare expression it is only shown.
static int32_t count_of(CmdArgs *cmd) {
    SER *se = cmd->seSecond;
    *se = *cmd->seCount;
    if (SymTypeFSe(se) != stUnresolved && !FScalarSe(se))
        return 0;
    int fConst = IsConstSe(cmd->seCount);
    Coerce(vseNht, se);
    if (fConst)
        se->ty[0] |= tyConst;
    else
        se->ty[0] &= ~tyConst;
    Nht n;
    ValFSe(&n, se);
    return Int32FNht(n);
}

static void refuse(int kind) {
    switch (kind) {
    case CW_NOT_A_COMMAND:
        if (vtk == tkName)
            UError("Unknown name '%s'", vsbTok);
        break;  // not a name: the dispatch tells what is unknown
    case CW_RUNNING:
        UError("Command '%s' not allowed while application is running", vsbTok);
    case CW_GUI_ONLY:
        UError("Please use the Graphical User Interface equivalent of the '%s' command", vsbTok);
    case CW_NO_SYMBOLS:
        UError("Command '%s' not allowed while no symbols loaded", vsbTok);
    default:
        break;
    }
}

// One command from the current token on.
static void run_command(CmdArgs *cmd) {
    int kind = CheckCmdWord();
    if (last_value())
        *cmd->seCount = *last_value();
    if (kind == CW_NOT_A_COMMAND) {
        const char *start = vsbCmdStart ? vsbCmdStart : vsbCmd;
        SeFExpr(cmd->seCount);
        if (SymTypeFSe(cmd->seCount) != stNil) {
            long len = (vsbCmd - vcbTok) - start;
            vcchCountText = (int16_t)(len < 0 ? 0 : len > INT16_MAX ? INT16_MAX : len);
            kind = CheckCmdWord();
            cmd->count = count_of(cmd);
            cmd->fCount = 1;
        }
    }
    refuse(kind);

    for (int i = 0; i < 4; i++)
        cmd->c[i] = '\0';
    // A constant behind a count is dispatched by its quote, which no
    // command has; its text is not a word.
    if (vtk == tkString || vtk == tkChar)
        cmd->c[0] = vtk == tkString ? '"' : '\'';
    else
        for (int i = 0; i < 4 && vsbTok[i]; i++)
            cmd->c[i] = vsbTok[i];
    char c0 = cmd->c[0];
    if ((c0 == ';' || c0 == '}') && cmd->fCount) {
        if (c0 == ';')
            vsbCmdStart = vsbCmd;
        c0 = '\0';
    }
    if (vcSecPause > 0 && c0 != 'Y')
        sleep((unsigned)vcSecPause);

    switch (c0) {
    case '\0': case '\n': case '~':
        if (cmd->fCount)
            bare_expression(cmd);
        else
            default_command(cmd);
        return;
    case ';':
        vcmdDef = DEF_NOTHING;
        vsbCmdStart = vsbCmd;
        return;
    case '}':
        return;
    default:
        break;
    }
    CmdGroupFn fn = vtk == tkString || vtk == tkChar ? nullptr : word_of(vsbTok);
    if (!fn)
        fn = group_of(c0);
    if (!fn) {
        vcmdDef = DEF_NOTHING;
        UError("Unknown command `%c' (0x%X)", c0, (unsigned)(unsigned char)c0);
    }
    fn(cmd);
}

int16_t FDoCommand(const char *text) {
    if (!text)
        text = "";
    vsbCmd = text;
    vsbCmdStart = text;
    int16_t result = 0;
    TkNext();
    reset_more(0);
    for (;;) {
        CommandEventsZRN();
        if (halt_requested())
            break;
        if (vtk == tkString) {
            size_t len = strlen(vsbTok);
            int fNewline = !(len > 0 && vsbTok[len - 1] == '\n') && !vfRecord;
            Xprintf("%s%s", vsbTok, fNewline ? "\n" : "");
            vcmdDef = DEF_NOTHING;
        } else {
            SER seCount = *vseInit, seSecond = *vseInit;
            CmdArgs cmd{};
            cmd.seCount = &seCount;
            cmd.seSecond = &seSecond;
            run_command(&cmd);
            if (cmd.result)
                result = cmd.result;
            if (!cmd.fSkipCommonEnd && !bgmode_qpk_in_background_mode() && v)
                bp_admin_withdraw_breakpoints(v->bpAdmin);
            if (cmd.fEndLine)
                break;
        }
        if (TkNext() == tkEnd) {
            reset_more(0);
            break;
        }
    }
    EmFinishCommand(0);
    return result;
}
