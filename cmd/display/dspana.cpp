// The trace-analysis screens of a bus-state trace: a menu, the
// set-up editor, the display set-up and the trace listing
// in the pop-up windows 20 to 23, talking to the target model's trace hooks
// (which do nothing for this target). No command reaches DspAna; every text
// is written with a bound.
#include "cmd/display/dspana.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/display/dspint.h"
#include "cmd/shell_hooks.h"
#include "expr/coerce.h"
#include "target/nht.h"
#include "expr/parser.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "cpu/glue.h"

// The position in this table is the choice number that the rest of the code works with: 0 to 3
// trigger, 4 and 5 the or-lines, 6 to 9 store, 10 to 14 prestore, 15 to 20 count, 21 trigger
// position and 22 blank. AnaResetSpec gives each line a contiguous run of these, and NoOperands,
// IsRangeChoice, FormatFor and AnaSendSpec test the bare numbers, so moving an entry means
// changing all of them.
const char *const SpecQualif[23] = {
    " Find anystate",    " Find state",        " Find range",         " Find not range",
    "  --disabled--",    " Or state",          " Store anystate",     " Store state",
    " Store range",      " Store not range",   " Prestore off",       " Prestore anystate",
    " Prestore state",   " Prestore range",    " Prestore not range", " Count time",
    " Count state",      " Count off",         " Count anystate",     " Count range",
    " Count not range",  " Trigger position",  " ",
};
const char *const TrigPos[3] = {"Start", "Center", "End"};
const char *const AnaMenu[ANA_MENU_ITEMS] = {"  Modify", "  Begin", "  Halt", "  Display",
                                             "  Reset"};
const char *const SpecMesg[10] = {
    " Enter address expression",
    " Enter data expression",
    " Enter status expression or SPACE for status labels",
    " Enter occurrence count expression",
    " Enter range (e.g.: <address expression>..<address expression>)",
    " Select trigger specification choice",
    " Select store specification choice",
    " Select prestore specification choice",
    " Select count specification choice",
    " Select trigger position choice",
};
const char *const DSWLine[3] = {" Number of states available :", " First state to display     :",
                                " Last  state to display     :"};
const char *const TSMesg[4] = {"", "Trace halted", "Trace complete", "Trace running"};
const int16_t SpecNextLine[ANA_SPEC_LINES] = {6, 2, 3, 4, 6, 6, 8, 8, 10, 10, 12, 12, 0};
const int16_t SpecPrevLine[ANA_SPEC_LINES] = {12, 0, 1, 2, 3, 4, 0, 6, 6, 8, 8, 10, 10};
// The column widths (22, 15, 10, 10) match what SpecLineFmt prints: a 22-wide choice, then
// operands 13, 8 and 8 wide with a blank on either side.
const char kAnaHeader[] =
    "                      |    Address    |   Data   |  Status  |  Count\n";
const char kAnaSeparator[] =
    "----------------------+---------------+----------+----------+----------\n";

// SpecEditor changes these tables, AnaSpecLineText draws from them and AnaSendSpec turns them into
// target calls. The operand arrays share the index of SpecLine. DspAna has AnaResetSpec fill them
// before its first menu.
AnaSpecLine SpecLine[ANA_SPEC_LINES];
int16_t SpecMaxCol[ANA_SPEC_LINES];
AnaValue SpecAddr[ANA_SPEC_LINES], SpecData[ANA_SPEC_LINES], SpecStat[ANA_SPEC_LINES];
int16_t SpecStatLabel[ANA_SPEC_LINES];
AnaValue SpecRange[ANA_SPEC_LINES][2];
AnaValue SpecCount;
int16_t TposId;
char TracePattern[4][80];
// Entry 0 is the number of states, 1 the first and 2 the last state to display. For a bound k the
// other one is therefore 3 - k.
AnaValue DSWInfo[3];
int16_t TSId;
long MinStateId, MaxStateId, NrStates;
// Set when a trace is started from the menu and cleared once AnaDisplaySpec has fetched it, so a
// nonzero value means that the listing has to be fetched again.
int16_t ATraceFilled;

namespace {

// Indexed by a line's fmt. Each field takes width, precision and text, with both numbers equal, so
// a short text is padded and a long one cut and the columns stay aligned.
const char *const SpecLineFmt[4] = {
    "%-*.*s",
    "%-*.*s| %*.*s | %*.*s | %*.*s",
    "%-*.*s| %*.*s | %*.*s | %*.*s | %*.*s",
    "%-*.*s| %*.*s",
};

// Status labels an emulator's trace support would fill; none here.
const char *const StatTitle[1] = {""};

// Later calls of DspAna skip the reset, so a set-up survives leaving the screens.
bool fAnaFirstCall = true;
int16_t iAnaMenu;
int iTimer;

// Whether a value counts is told by set, not by value, because 0 is a valid number.
void ClearValue(AnaValue &v) {
    v.text[0] = '\0';
    v.value = 0;
    v.set = 0;
}

// A text too long for the field is cut, while value still holds the whole number.
void SetValueText(AnaValue &v, const char *text, int32_t value) {
    snprintf(v.text, sizeof v.text, "%s", text);
    v.value = value;
    v.set = 1;
}

// Choices without operands show the choice text alone, 72 wide.
bool NoOperands(int choice) {
    switch (choice) {
    case 0: case 4: case 6: case 10: case 11: case 15: case 17: case 18: return true;
    default: return false;
    }
}

// These choices make AnaSendSpec send a range as well and write an r into the pattern. Each "not
// range" choice is the number after its plain one.
bool IsRangeChoice(int choice) {
    switch (choice) {
    case 2: case 3: case 8: case 9: case 13: case 14: case 19: case 20: return true;
    default: return false;
    }
}

// The line format that goes with a choice of line i.
int16_t FormatFor(int i, int choice) {
    if (choice == 21)
        return 3;
    if (choice == 22 || NoOperands(choice))
        return 0;
    return i == 0 ? 2 : 1;
}

// Label number 0 stands for no label. With the single entry in StatTitle no number passes both
// tests, so the typed status text is what is shown.
const char *StatusText(int i) {
    if (SpecStatLabel[i] > 0 && SpecStatLabel[i] < static_cast<int>(sizeof StatTitle / sizeof *StatTitle))
        return StatTitle[SpecStatLabel[i]];
    return SpecStat[i].text;
}

// Reads one key of window w: a back-end code, or the typed character.
int ReadKey(int w, char *c) {
    // A read that stores no character thus leaves key 0, which matches none of the callers' letter
    // tests, and the code alone decides.
    c[0] = '\0';
    return WWGetStr(vrgDspWin[w].ww, "", c, 1, 0, 1);
}

void WriteSpecScreen(void) {
    int w = DSP_ANASPEC;
    WWClear(vrgDspWin[w].ww);
    shell_hooks.XXClear(&vrgDspWin[w].out);
    DspPrint(w, kAnaHeader, 0);
    DspPrint(w, kAnaSeparator, 0);
    char buf[160];
    for (int i = 0; i < ANA_SPEC_LINES; i++) {
        AnaSpecLineText(i, buf, sizeof buf);
        // The two header lines take rows 0 and 1, so line i of the set-up stands on row i + 2.
        WWOverwrite(vrgDspWin[w].ww, i + 2, 0, buf, 0);
    }
}

// The editor: moves between lines and fields and cycles the choices.
void SpecEditor(void) {
    int line = 0, col = 0;
    WriteSpecScreen();
    for (;;) {
        char c[2] = {0, 0};
        int code = ReadKey(DSP_ANASPEC, c);
        // A completed line becomes '\n', which none of the character tests below matches, so it
        // falls through to the branch that reads a value.
        int key = code == WW_KEY_LINE ? '\n' : static_cast<unsigned char>(c[0]);
        if (key == 'q' || key == 'Q' || code == 6 || code == 66 || code == 85)
            break;
        if (key == '\t' || code == 67 || code == 74) {
            // With SpecMaxCol 3, three steps from the choice visit fields 1, 2 and 3, and the
            // fourth goes to column 0 of the next line.
            if (++col > SpecMaxCol[line]) {
                col = 0;
                line = SpecNextLine[line];
            }
        } else if (key == 8 || code == 65 || code == 73) {
            // Stepping back from the choice lands on the last field of the previous line, so this
            // retraces the forward path.
            if (--col < 0) {
                line = SpecPrevLine[line];
                col = SpecMaxCol[line];
            }
        } else if (key == '+' || code == 69 || code == 72) {
            line = SpecNextLine[line];
            col = 0;
        } else if (key == '-' || code == 63 || code == 71) {
            line = SpecPrevLine[line];
            col = 0;
        } else if (key == ' ') {
            AnaSpecLine &l = SpecLine[line];
            if (col == 0 && l.n > 1) {
                l.cur = static_cast<int16_t>(l.first + (l.cur - l.first + 1) % l.n);
                l.fmt = FormatFor(line, l.cur);
                // The number of reachable fields follows the format. The cursor is in column 0
                // here, so a smaller limit cannot leave it beyond the last field.
                SpecMaxCol[line] = static_cast<int16_t>(l.fmt == 0 ? 0 : l.fmt == 3 ? 1 : 3);
            } else if (line == 12 && col == 1) {
                TposId = static_cast<int16_t>((TposId + 1) % 3);
            }
        } else if (code == WW_KEY_LINE && col > 0) {
            // A value typed on the bottom line.
            char text[ANA_VALUE_CHARS + 1] = "";
            WWClearLLine(vrgDspWin[DSP_ANASPEC].ww);
            WWWriteLLine(vrgDspWin[DSP_ANASPEC].ww, SpecMesg[col - 1]);
            WWGetStr(vrgDspWin[DSP_ANASPEC].ww, "", text, sizeof text, 0, 0);
            AnaValue *val = col == 1 ? &SpecAddr[line] : col == 2 ? &SpecData[line]
                                                                  : col == 3 ? &SpecStat[line]
                                                                             : &SpecCount;
            // A refused text leaves the field's earlier value as it was.
            if (!ExprParse(text, val))
                WWWriteLLine(vrgDspWin[DSP_ANASPEC].ww, " Invalid syntax specified ");
        }
        WriteSpecScreen();
    }
    // The target hears of the set-up once, when a quit key has ended the loop. Until then the
    // edits change the tables alone.
    AnaSendSpec();
}

// The display set-up drawn anew: its fill's output goes to its window, as
// under the update machinery.
void ShowDspSpec(void) {
    // The routing is saved because a call may come while another window is being filled; that fill
    // must go on writing to its own window.
    int16_t savedFlag = vfWinUpdate, savedWin = vWinUpdate;
    vfWinUpdate = 1;
    vWinUpdate = DSP_DSPSPEC;
    DspFillDspSpec(DSP_DSPSPEC);
    vfWinUpdate = savedFlag;
    vWinUpdate = savedWin;
    WWRefresh(vrgDspWin[DSP_DSPSPEC].ww);
}

// The bottom line of window w says text.
void SayOnBottomLine(int w, const char *text) {
    WWClearLLine(vrgDspWin[w].ww);
    WWWriteLLine(vrgDspWin[w].ww, text);
}

// A state number: decimal digits with an optional sign and blanks around.
bool StateNumber(const char *text, long *value) {
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // make a good number look out of range.
    errno = 0;
    long v = strtol(text, &end, 10);
    // Refuses a text without digits, such as an empty one, and a number that does not fit a long.
    // With the check for trailing characters, "12 " is taken and "12x" is not; value is written on
    // success alone.
    if (end == text || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        end++;
    if (*end)
        return false;
    *value = v;
    return true;
}

enum StateEntry { STATE_OK, STATE_INVALID, STATE_TOO_MANY };

// Checks the bound k (1 first, 2 last) typed as text against the states
// there are and the other bound; an empty text keeps a bound that is set.
StateEntry CheckState(int k, const char *text, long *value) {
    const AnaValue &other = DSWInfo[3 - k];
    // A kept bound skips the test against MinStateId and MaxStateId but still has to fit the other
    // bound below.
    if (!*text && DSWInfo[k].set) {
        *value = DSWInfo[k].value;
    } else if (!StateNumber(text, value) || *value < MinStateId || *value > MaxStateId) {
        return STATE_INVALID;
    }
    // With the other bound unset there is no span to measure, so the limits of the trace are
    // enough.
    if (!other.set)
        return STATE_OK;
    // The span is last minus first whichever bound was typed, so a negative one means that the
    // last state comes before the first.
    long span = k == 1 ? other.value - *value : *value - other.value;
    if (span < 0)
        return STATE_INVALID;
    // Both ends are shown, so a span of n covers n + 1 states. With cLinesAtrace 100, states 10 to
    // 109 (span 99) pass and 10 to 110 (span 100) are too many.
    return span >= cLinesAtrace ? STATE_TOO_MANY : STATE_OK;
}

// Reads the bound k on the bottom line of the display set-up, its prompt
// giving the states it may be: within cLinesAtrace - 1 states of the other
// bound when that one is set. 1 when it was taken.
int ReadStateBound(int k) {
    const AnaValue &other = DSWInfo[3 - k];
    long lo = MinStateId, hi = MaxStateId;
    if (other.set) {
        // With cLinesAtrace 100 and a last state of 500, the first may be 401 to 500, cut further
        // to the states there are. These limits are just for the prompt; CheckState decides, so
        // both must follow the same rule.
        long reach = cLinesAtrace > 0 ? cLinesAtrace - 1 : 0;
        if (k == 1) {
            lo = std::max(lo, other.value - reach);
            hi = std::min(hi, static_cast<long>(other.value));
        } else {
            lo = std::max(lo, static_cast<long>(other.value));
            hi = std::min(hi, other.value + reach);
        }
    }
    char prompt[128];
    snprintf(prompt, sizeof prompt,
             k == 1 ? " Enter first state to display (min. %ld max. %ld)"
                    : " Enter last state to display (min. %ld max. %ld)",
             lo, hi);
    SayOnBottomLine(DSP_DSPSPEC, prompt);
    char text[ANA_VALUE_CHARS + 1] = "";
    WWGetStr(vrgDspWin[DSP_DSPSPEC].ww, "", text, sizeof text, 0, 0);
    long value = 0;
    switch (CheckState(k, text, &value)) {
    case STATE_INVALID:
        SayOnBottomLine(DSP_DSPSPEC, " Invalid state specified ");
        return 0;
    case STATE_TOO_MANY:
        snprintf(prompt, sizeof prompt, " Sorry, can fetch no more than %d states ", static_cast<int>(cLinesAtrace));
        SayOnBottomLine(DSP_DSPSPEC, prompt);
        return 0;
    default:
        break;
    }
    // The number is written out anew, so blanks or a plus sign that were typed do not reach the
    // display.
    char number[24];
    snprintf(number, sizeof number, "%ld", value);
    SetValueText(DSWInfo[k], number, static_cast<int32_t>(value));
    return 1;
}

}  // namespace

int AnaDisplaySpec(void) {
    if (ATraceFilled)
        TSId = static_cast<int16_t>(GetStatus(TSId));
    char number[24];
    snprintf(number, sizeof number, "%ld", NrStates);
    SetValueText(DSWInfo[0], number, static_cast<int32_t>(NrStates));
    ShowDspSpec();
    // Copies are needed because the first bound may already have been stored when the last one is
    // refused; both are then put back.
    const AnaValue first = DSWInfo[1], last = DSWInfo[2];
    // The first bound is asked for before the last, and a refusal of the first skips the second
    // question. It is checked against the last bound still held from an earlier visit, if one is
    // set.
    if (!ReadStateBound(1) || !ReadStateBound(2)) {
        // A refused entry leaves the range as it was.
        DSWInfo[1] = first;
        DSWInfo[2] = last;
        return 0;
    }
    ShowDspSpec();
    // The set flags count as well as the numbers: a bound never set holds 0, so typing state 0
    // would otherwise look like no change.
    bool changed = !first.set || !last.set || first.value != DSWInfo[1].value || last.value != DSWInfo[2].value;
    if (ATraceFilled || changed) {
        // The flag is cleared after the fetch, so a fetch that is ended by an error leaves it set
        // and the next display tries again.
        GetATrace(DSWInfo[1].value);
        ATraceFilled = 0;
    }
    AnaTraceListing();
    return 1;
}

void AnaTraceListing(void) {
    WW ww = vrgDspWin[DSP_ATRACE].ww;
    const long lines = NrStates + 2;
    const long page = vcPopUpLines > 0 ? vcPopUpLines : 1;
    // The highest line that can stand at the top with a full page below it. With 100 states and a
    // page of 20 this is 102 - 20 = 82; a listing shorter than a page gives 0 and does not scroll.
    const long bottom = std::max(0L, lines - page);
    long top = 0;
    for (;;) {
        char c[2] = {0, 0};
        int code = ReadKey(DSP_ATRACE, c);
        int key = static_cast<unsigned char>(c[0]);
        if (code == WW_KEY_STOP || code == 3 || key == 'q' || key == 'Q' || code == 6 || code == 66 ||
            code == 85)
            break;
        long to = top;
        if (key == '-' || code == 71)
            to--;
        else if (key == '+' || code == 72)
            to++;
        else if (key == 't')
            to = 0;
        else if (key == 'b')
            to = bottom;
        else if (code == 62 || code == 64 || code == 75 || code == 80)
            to -= page;
        else if (code == 70 || code == 76)
            to += page;
        else if (code == WW_KEY_LINE)
            DspClear(DSP_REFERENCE);
        // The keys above may overshoot, and the scroll uses the difference that is left after
        // clamping. From top 75 with bottom 82, a page of 20 down asks for 95, gets 82 and scrolls
        // by 7.
        to = std::clamp(to, 0L, bottom);
        if (to != top) {
            WWScroll(ww, static_cast<int>(to - top));
            top = to;
        }
        WWRefresh(ww);
    }
}

void AnaResetSpec(void) {
    for (int i = 0; i < ANA_SPEC_LINES; i++) {
        // Each line starts out as a single blank choice, and the lines that carry a condition are
        // then overwritten below. The display range in DSWInfo and the trace state are not
        // touched, so they survive a reset.
        SpecLine[i] = AnaSpecLine{22, 1, 22, 0};
        SpecMaxCol[i] = 1;
        ClearValue(SpecAddr[i]);
        ClearValue(SpecData[i]);
        ClearValue(SpecStat[i]);
        SpecStatLabel[i] = 0;
        ClearValue(SpecRange[i][0]);
        ClearValue(SpecRange[i][1]);
    }
    SpecLine[0] = AnaSpecLine{0, 4, 0, 0};
    for (int i = 1; i <= 4; i++)
        SpecLine[i] = AnaSpecLine{4, 2, 4, 0};
    SpecLine[6] = AnaSpecLine{6, 4, 6, 0};
    SpecLine[8] = AnaSpecLine{10, 5, 10, 0};
    SpecLine[10] = AnaSpecLine{15, 6, 15, 0};
    // The trigger position line starts in format 3, since its one choice is never cycled and
    // FormatFor is not asked for it.
    SpecLine[12] = AnaSpecLine{21, 1, 21, 3};
    SpecMaxCol[12] = 2;
    TposId = 0;
    SetValueText(SpecCount, "1", 1);
    for (auto &p : TracePattern)
        p[0] = '\0';
}

// A line number out of range gives an empty text. The longest results are 72 characters for a bare
// choice and 22 + 2 + 13 + 3 + 8 + 3 + 8 + 3 + 8 = 70 with all operands, so the callers' 160 bytes
// hold them.
char *AnaSpecLineText(int i, char *buf, int size) {
    if (!buf || size <= 0)
        return buf;
    buf[0] = '\0';
    if (i < 0 || i >= ANA_SPEC_LINES)
        return buf;
    const AnaSpecLine &l = SpecLine[i];
    // A choice number outside the table is shown as the blank entry 22.
    const char *choice = SpecQualif[l.cur >= 0 && l.cur < 23 ? l.cur : 22];
    int cw = NoOperands(l.cur) || l.cur == 22 ? 72 : 22;
    size_t n = static_cast<size_t>(size);
    switch (l.fmt) {
    case 1:
        snprintf(buf, n, SpecLineFmt[1], cw, cw, choice, 13, 13, SpecAddr[i].text, 8, 8,
                 SpecData[i].text, 8, 8, StatusText(i));
        break;
    case 2:
        snprintf(buf, n, SpecLineFmt[2], cw, cw, choice, 13, 13, SpecAddr[i].text, 8, 8,
                 SpecData[i].text, 8, 8, StatusText(i), 8, 8, i == 0 ? SpecCount.text : "");
        break;
    case 3:
        snprintf(buf, n, SpecLineFmt[3], cw, cw, choice, 13, 13, TrigPos[TposId % 3]);
        break;
    default:
        snprintf(buf, n, SpecLineFmt[0], cw, cw, choice);
    }
    return buf;
}

// An item number outside the menu gives a blank line of the same width, 15 characters and a line
// end.
char *AnaMenuText(int i, char *buf, int size) {
    if (buf && size > 0)
        snprintf(buf, static_cast<size_t>(size), "%-*.*s\n", 15, 15,
                 i >= 0 && i < ANA_MENU_ITEMS ? AnaMenu[i] : "");
    return buf;
}

int ExprParse(const char *text, AnaValue *val) {
    if (!val)
        return 0;
    // An empty text counts as success and marks the value as unset; it is how a field is emptied.
    if (!text || !*text) {
        val->set = 0;
        return 1;
    }
    // A point is refused before parsing, which turns away both "1.5" and a range such as "a..b".
    if (strchr(text, '.'))
        return 0;
    SER se{};
    if (!ParseExpr(text, &se, 1))
        return 0;
    unsigned bt = BtFSe(&se, 0);
    if (!IsIntegralBt(bt) && !IsNhtFBt(bt))
        return 0;
    int32_t value = 0;
    // The coercion may unwind. Caught here, it merely refuses the entry; otherwise it would reach
    // the handler in DspAna and end the screens.
    try {
        RecoveryPoint rp;
        Coerce(vseNht, &se);
        value = Int32FNht(se.val);
    } catch (const QpkUnwind &) {
        return 0;
    }
    // Stored last, so that each refusal above leaves the old value in place.
    SetValueText(*val, text, value);
    return 1;
}

void AnaSendSpec(void) {
    EmTcf(0);
    int trig = SpecLine[0].cur;
    EmTpat();
    if (IsRangeChoice(trig))
        EmTrng();
    char alt[80] = "";
    size_t len = 0;
    for (int i = 1; i <= 4; i++) {
        if (SpecLine[i].cur != 5)
            continue;
        EmTpat();
        int n = snprintf(alt + len, sizeof alt - len, len ? "| p%1d " : "p%1d ", i + 4);
        // Measured from the buffer rather than added from n, because snprintf reports the uncut
        // length.
        if (n > 0)
            len = strlen(alt);
    }
    EmTg(trig);
    // Trigger, store, prestore and count conditions: patterns 1 to 4.
    static const int kLine[4] = {0, 6, 8, 10};
    for (int k = 0; k < 4; k++) {
        int c = SpecLine[kLine[k]].cur;
        char form[40];
        // A trigger range is written as "r" or "!r" alone, while the others combine it with their
        // pattern: store choice 9 (not range, k = 1) gives "p2 ~ !r".
        bool range = IsRangeChoice(c);
        bool notRange = c == 3 || c == 9 || c == 14 || c == 20;
        if (NoOperands(c))
            snprintf(form, sizeof form, "%s", "");
        else if (range && (c == 2 || c == 3))
            snprintf(form, sizeof form, "%s", notRange ? "!r" : "r");
        else if (range)
            snprintf(form, sizeof form, notRange ? "p%d ~ !r" : "p%d ~ r", k + 1);
        else
            snprintf(form, sizeof form, "p%d", k + 1);
        // The trigger's pattern and range were already sent before EmTg, so the loop sends them
        // for the other three conditions.
        if (k > 0) {
            if (range)
                EmTrng();
            EmTpat();
        }
        if (k == 0 && alt[0])
            snprintf(TracePattern[0], sizeof TracePattern[0], "%s or %s", form, alt);
        else
            snprintf(TracePattern[k], sizeof TracePattern[k], "%s", form);
        if (k == 1)
            EmTsto(c);
        else if (k == 2)
            EmTpq(c);
        else if (k == 3)
            EmTcq(c);
    }
    EmTp(TposId);
    // A count left unset falls back to 1, the same value that a reset gives.
    if (!SpecCount.set)
        SetValueText(SpecCount, "1", 1);
}

// The text goes through Xprintf, so it reaches w while vfWinUpdate and vWinUpdate route output
// there. WriteSpecScreen draws the same lines directly and needs no routing.
void DspFillAnaSpec(int w) {
    DspClear(w);
    Xprintf("%s", kAnaHeader);
    Xprintf("%s", kAnaSeparator);
    char buf[160];
    for (int i = 0; i < ANA_SPEC_LINES; i++)
        Xprintf("%s\n", AnaSpecLineText(i, buf, sizeof buf));
}

void DspFillDspSpec(int w) {
    DspClear(w);
    for (int i = 0; i < 3; i++) {
        // The labels are exactly 29 characters long, so the numbers line up at the right of a
        // 10-wide column.
        Xprintf("%-*.*s %*.*s", 29, 29, DSWLine[i], 10, 10, DSWInfo[i].text);
        // A status outside the four messages is shown as the empty entry 0.
        if (i == 0)
            Xprintf(" [ %s ]", TSMesg[TSId >= 0 && TSId < 4 ? TSId : 0]);
        Xprintf("\n");
    }
}

void DspATraceLine(const char *text) {
    if (!text)
        return;
    // The test of the first character below keeps an empty text from being stepped past its end.
    char buf[1024];
    // A listing opened 80 columns wide at column 0 drops the first character.
    const char *t = cTraceCols == 80 && *text ? text + 1 : text;
    snprintf(buf, sizeof buf, "%s\n", t);
    DspPrint(DSP_ATRACE, buf, 0);
}

void DspTimer(int state) {
    WW ww = vrgDspWin[DSP_DSPSPEC].ww;
    if (state == 0) {
        WWClearLLine(ww);
        return;
    }
    static const char kSpin[] = "\\|/-";
    char buf[32];
    // iTimer keeps its place between calls, so successive calls show the four characters in turn.
    // Row 5 lies below the three lines that DspFillDspSpec writes.
    snprintf(buf, sizeof buf, " Reading trace (%c)", kSpin[iTimer++ % 4]);
    WWOverwrite(ww, 5, 0, buf, 0);
}

void DspAna(void) {
    if (fAnaFirstCall) {
        fAnaFirstCall = false;
        AnaResetSpec();
        GetEquates(0);
    }
    WW ww = vrgDspWin[DSP_ANALYSIS].ww;
    // The menu is printed when the flag is clear, so code that empties window 20 has to clear the
    // flag to get the menu back.
    if (!fInitAnaWin) {
        fInitAnaWin = 1;
        char buf[32];
        for (int i = 0; i < ANA_MENU_ITEMS; i++)
            DspPrint(DSP_ANALYSIS, AnaMenuText(i, buf, sizeof buf), 0);
    }
    // The null back end has no keyboard: its reads report a complete line
    // forever, so the menu would never be left.
    if (vpWWBackEnd == &WWNullBackEnd) {
        DspRedisplayAll();
        return;
    }
    // Set after the early return above, and cleared below on both ways out of the loop, the quit
    // key and an error.
    AnaSpec = 1;
    try {
        RecoveryPoint rp;
        for (;;) {
            char c[2] = {0, 0};
            int code = ReadKey(DSP_ANALYSIS, c);
            int key = static_cast<unsigned char>(c[0]);
            if (code == WW_KEY_STOP || key == 'q' || key == 'Q' || code == 6 || code == 66 ||
                code == 85)
                break;
            // The number of items is added first because % of a negative number is negative in
            // C++. With five items, going up from 0 gives (0 + 5 - 1) % 5 = 4, the last one.
            if (key == '-' || code == 71)
                iAnaMenu = static_cast<int16_t>((iAnaMenu + ANA_MENU_ITEMS - 1) % ANA_MENU_ITEMS);
            else if (key == '+' || code == 72)
                iAnaMenu = static_cast<int16_t>((iAnaMenu + 1) % ANA_MENU_ITEMS);
            else if (key == 't' || code == 62 || code == 80)
                iAnaMenu = 0;
            else if (key == 'b' || code == 68 || code == 79)
                iAnaMenu = ANA_MENU_ITEMS - 1;
            else if (code == 64 || code == 75)
                iAnaMenu = static_cast<int16_t>((iAnaMenu + ANA_MENU_ITEMS - 4) % ANA_MENU_ITEMS);
            else if (code == 70 || code == 76)
                iAnaMenu = static_cast<int16_t>((iAnaMenu + 4) % ANA_MENU_ITEMS);
            else if (code == WW_KEY_LINE) {
                // The case numbers follow the order of AnaMenu, so a new or moved item must be
                // changed in both places; the last item, the reset, is the default.
                switch (iAnaMenu) {
                case 0: SpecEditor(); break;
                // Marks the fetched listing as out of date, so the next display reads the trace
                // again even for an unchanged range.
                case 1: EmTstart(0); ATraceFilled = 1; break;
                case 2: EmThalt(0); break;
                case 3: AnaDisplaySpec(); break;
                default: EmTcf(EmReset(0)); AnaResetSpec(); break;
                }
            }
            WWHighlight(ww);
        }
    } catch (const QpkUnwind &) {
        // The error ends the screens; the windows are redrawn below.
    }
    // Reached after an error too, since the handler falls through to here.
    AnaSpec = 0;
    DspRedisplayAll();
}
