// Expression evaluation: one dialog in two modes. As the modeless evaluation
// window it evaluates an expression of the command language with a display
// format ("expr/COUNT LETTER SIZE") and shows the command's output in its
// own result list, or adds the formatted expression to the data window; as
// the modal format chooser it lets the data window's caller pick a format
// for an expression it gives.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "gui/datawin/datawin.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/outbuf.h"
#include "support/res.h"
#include "target/target.h"

// Moves a display format back and forth between a text suffix and the format, size and count
// controls. invoke_dlg143 opens the dialog with the caller's request, and Create either copies
// that into vWindowRequest for the evaluation window or keeps working on the caller's record for
// the chooser. ShowExpression takes a suffix apart into the controls, and build_eval_expression
// puts one together from them. Evaluate then closes the chooser, leaving the result in the
// request, or runs the command through evaluate_into_result_list. Both modes share vLetter and the
// re-entry flag vBusy.
WINDOW EXPRESSION_DLG;
void (*cmd_dlgs_add_data_item)(WINDOW, const char *, void *, void *, int) = ShowAddDataItem;

namespace {

using namespace cmd_dlgs;

enum {
    kOk = 1, kClose = 2, kLabel = 3, kExpr = 4, kFormats = 5, kFormatLabel = 6, kResultLabel = 7, kSizeLabel = 8,
    kCountLabel = 9, kSizes = 10, kCount = 11, kHelp = 12, kResults = 13, kSpare = 14, kAddLocal = 15, kAdd = 16,
    kBrowse = 17
};

struct Format {
    const char *text;
    char letter;
};
// The index in this table is the list row and the request's formatRow, and kTypeRow and kFractRow
// point into it. Row 0 is the fallback for unknown letters. Fractional must stay last, because
// RowCount leaves it out by ending the list one row early.
const Format kFormatRows[] = {
    {"Normal", 'n'},      {"Type", 't'},          {"Decimal", 'd'},      {"Character", 'c'},
    {"Unsigned decimal", 'u'}, {"Hexadecimal", 'x'}, {"Octal", 'o'},    {"String pointer", 's'},
    {"Binary", 'b'},      {"String array", 'a'},  {"F.P. fixed", 'f'},   {"F.P. exponential", 'e'},
    {"F.P. generic", 'g'}, {"Fractional", 'r'},
};
constexpr int kTypeRow = 1;
constexpr int kFractRow = 13;
// Row 0 stands for size 0. The order must match SizeRow, which maps a size to its row, while
// ReadSize converts the row's text back to the number.
const char *const kSizeRows[] = {"Default", "1", "2", "4", "8"};

// The row of a result list holds at most this many characters.
constexpr size_t kRowMax = 999;

// The letter that the next suffix is composed with. Choosing a format row, parsing a suffix that
// has a letter and refilling the lists all set it.
char vLetter = 'n';
// Set while an expression is added or evaluated from a button, so that a further press handled
// during that work is ignored.
bool vBusy;
// The evaluation window's own record: the caller's is used only while it opens.
ExprEvalRequest vWindowRequest;

bool FractOffered() { return vcpuTarget && vcpuTarget->cbFract > 0; }

int RowCount() { return FractOffered() ? kFractRow + 1 : kFractRow; }

// Create has to set EXPRESSION_DLG before this finds the evaluation window's own record; for the
// chooser the answer is the caller's record, kept as the window's data.
ExprEvalRequest *Request(WINDOW dlg) {
    if (dlg == EXPRESSION_DLG)
        return &vWindowRequest;
    return reinterpret_cast<ExprEvalRequest *>(xvt_vobj_get_data(dlg));
}

// The text goes through "%s" because it may contain percent signs that must not act as a format.
void ErrorBox(const std::string &text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text.c_str()); }

// The suffix's "/" (a "//" pair belongs to the expression); npos for none.
size_t SuffixStart(const std::string &e) {
    // In "a//b/4x" the pair at 1 and 2 is skipped as a unit and the result is 4. In "a/b" the
    // single slash counts as the start of a suffix.
    for (size_t i = 0; i < e.size(); i++)
        if (e[i] == '/') {
            if (i + 1 < e.size() && e[i + 1] == '/') {
                i++;
                continue;
            }
            return i;
        }
    return std::string::npos;
}

// Decimal digits from p on, their value capped; p moves past them.
int Digits(const std::string &e, size_t *p) {
    // With no digit at p the result is 0 and p does not move, so a missing count or size reads as
    // none.
    long value = 0;
    while (*p < e.size() && e[*p] >= '0' && e[*p] <= '9') {
        value = value * 10 + (e[*p] - '0');
        if (value > INT_MAX)
            value = INT_MAX;
        ++*p;
    }
    return (int)value;
}

// Longer text is cut to 127 characters and the result is always terminated; callers check the
// length beforehand where a cut would matter.
void SetExpr(ExprEvalRequest *req, const std::string &e) {
    size_t n = std::min(e.size(), sizeof req->expr - 1);
    std::memcpy(req->expr, e.data(), n);
    req->expr[n] = '\0';
}

int SizeRow(int size) {
    switch (size) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    // A size without a row of its own, such as 3, is shown as Default.
    default: return 0;
    }
}

void SelectRow(WINDOW dlg, int id, int row) {
    if (WINDOW c = xvt_win_get_ctl(dlg, id))
        xvt_list_set_sel(c, row, true);
}

int SelectedRow(WINDOW dlg, int id) {
    WINDOW c = xvt_win_get_ctl(dlg, id);
    int row = c ? xvt_list_get_sel_index(c) : -1;
    // No selection and a missing control both count as row 0, which is Normal or Default.
    return row < 0 ? 0 : row;
}

void EnableSizeAndCount(WINDOW dlg, int formatRow) {
    for (int id : {kSizeLabel, kCountLabel, kSizes, kCount})
        dlg_enable(dlg, id, formatRow != kTypeRow);
}

// Field 4 shows the request's expression and the controls its suffix.
// Shows the request's expression in the field (unless the user is typing
// there) and its suffix in the format, size and count controls.
void ShowExpression(WINDOW dlg, ExprEvalRequest *req, bool into_field = true) {
    if (into_field)
        SetText(dlg, kExpr, req->expr);
    // Must come after the field is set, because parsing cuts the suffix off req->expr. For "x/4d2"
    // the field gets the whole text, the request keeps "x", and the controls show Decimal, size 2
    // and count 4.
    parse_display_format_suffix(req, 1);
    SelectRow(dlg, kFormats, req->formatRow);
    SelectRow(dlg, kSizes, SizeRow(req->size));
    SetText(dlg, kCount, req->count > 0 ? std::to_string(req->count) : "");
    EnableSizeAndCount(dlg, req->formatRow);
}

void SelectExpression(WINDOW dlg) {
    if (WINDOW c = xvt_win_get_ctl(dlg, kExpr))
        xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
}

// The count field's number (0 when empty); false after the error box for a
// negative one.
bool ReadCount(WINDOW dlg, int *count) {
    std::string text;
    ReadText(dlg, kCount, &text);
    // Text that does not start with a number gives 0, the same as an empty field. The limits are
    // applied before the conversion to int, so a huge number cannot wrap into a small or negative
    // one.
    long n = std::strtol(text.c_str(), nullptr, 10);
    if (n < INT_MIN)
        n = INT_MIN;
    if (n > INT_MAX)
        n = INT_MAX;
    *count = (int)n;
    if (*count < 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "A number of %d values is illegal.\nLegal values are none, 1, 2, 3, ...", *count);
        ErrorBox(buf);
        return false;
    }
    return true;
}

int ReadSize(WINDOW dlg) {
    int row = SelectedRow(dlg, kSizes);
    return row > 0 && row < 5 ? std::atoi(kSizeRows[row]) : 0;
}

// Zero count and size are left out: count 4, letter x and size 2 give "/4x2", while no count,
// letter n and no size give "/n". The letter is always written.
std::string Suffix(int count, char letter, int size) {
    std::string s = "/";
    if (count)
        s += std::to_string(count);
    s += letter;
    if (size)
        s += std::to_string(size);
    return s;
}

// The typed expression with its old suffix replaced; false when it does not
// fit the request.
bool ComposeFromField(WINDOW dlg, const std::string &suffix, std::string *out) {
    std::string e;
    if (!ReadBounded(dlg, kExpr, sizeof vWindowRequest.expr - 1, &e))
        return false;
    // An empty field is a success with an empty result; callers test for that themselves.
    if (e.empty()) {
        *out = "";
        return true;
    }
    size_t at = SuffixStart(e);
    if (at != std::string::npos)
        e.resize(at);
    e += suffix;
    // The typed text was already within the limit, but the suffix can push it over: 125 characters
    // plus "/4x2" make 129, more than the 127 that fit.
    if (e.size() > sizeof vWindowRequest.expr - 1) {
        ErrorBox(text_too_long_message(sizeof vWindowRequest.expr - 1));
        return false;
    }
    *out = e;
    return true;
}

// Cuts nothing that callers have not already measured, then works from req->expr so that the
// history, the field and the request hold the same text, suffix included.
void Accept(WINDOW dlg, ExprEvalRequest *req, const std::string &e) {
    SetExpr(req, e);
    history_add_value(xvt_win_get_ctl(dlg, kExpr), req->expr, 143, kExpr);
    SetText(dlg, kExpr, req->expr);
    req->accepted = 1;
}

void AddToDataWindow(WINDOW dlg, bool local) {
    if (vBusy)
        return;
    vBusy = true;
    ExprEvalRequest *req = Request(dlg);
    int count = 0;
    if (req && ReadCount(dlg, &count)) {
        int size = ReadSize(dlg);
        // Size 4 with the normal format and no count gives "/n"; with Hexadecimal it gives "/x4",
        // and with a count of 2 it gives "/2n4".
        int row = SelectedRow(dlg, kFormats);
        // A size alone with the normal format means nothing to the data window.
        std::string suffix = Suffix(count, vLetter, size && (count || row) ? size : 0);
        std::string e;
        if (ComposeFromField(dlg, suffix, &e) && !e.empty()) {
            Accept(dlg, req, e);
            cmd_dlgs_add_data_item(nullptr, req->expr, nullptr, nullptr, local ? 1 : 0);
        }
    }
    // Reached on every path after the flag was set; an early return above would leave the buttons
    // dead.
    vBusy = false;
}

void FillLists(WINDOW dlg) {
    if (WINDOW c = xvt_win_get_ctl(dlg, kExpr))
        history_ctl_add(c, 143, kExpr);
    if (WINDOW c = xvt_win_get_ctl(dlg, kSizes)) {
        xvt_list_clear(c);
        for (const char *t : kSizeRows)
            xvt_list_add(c, -1, t);
        xvt_list_set_sel(c, 0, true);
    }
    if (WINDOW c = xvt_win_get_ctl(dlg, kFormats)) {
        xvt_list_clear(c);
        for (int i = 0; i < RowCount(); i++)
            xvt_list_add(c, -1, kFormatRows[i].text);
    }
    // The letter is reset together with the selected row, as the two have to agree.
    vLetter = 'n';
    SelectRow(dlg, kFormats, 0);
}

// The result list takes the command window's font, at most 12 points.
void ResultFont(WINDOW list) {
    WINDOW cmd = shell_hooks.XvtWinHandleFAbstractWinId(AWI_COMMAND);
    // Without a command window or its font, the list keeps the font it has. The font obtained here
    // is destroyed at the end of this function.
    XVT_FNTID font = cmd ? xvt_dwin_get_font(cmd) : nullptr;
    if (!font)
        return;
    long size = GetIntRes("desktop_fontsize");
    // A size of 9 is kept, while 14 and an unset or zero size both become 12.
    xvt_font_set_size(font, size > 0 && size < 12 ? size : 12);
    xvt_ctl_set_font(list, font);
    xvt_font_destroy(font);
}

void Create(WINDOW dlg) {
    auto *given = reinterpret_cast<ExprEvalRequest *>(xvt_vobj_get_data(dlg));
    if (!given) {
        xvt_vobj_destroy(dlg);
        return;
    }
    bool window = given->mode == EXPR_MODE_WINDOW;
    if (window) {
        vWindowRequest = *given;
        // Has to be set before Request is called below, which recognises the evaluation window by
        // this handle.
        EXPRESSION_DLG = dlg;
        if (WINDOW list = xvt_win_get_ctl(dlg, kResults))
            ResultFont(list);
        SetText(dlg, kClose, "Close");
        layout_evaluation_window(dlg);
        if (WINDOW c = xvt_win_get_ctl(dlg, kExpr))
            xvt_scr_set_focus_vobj(c);
    } else {
        for (int id : {kAddLocal, kAdd, kBrowse})
            if (WINDOW c = xvt_win_get_ctl(dlg, id))
                xvt_vobj_set_visible(c, false);
        // The chooser's expression is fixed by the caller, so its field is hidden and disabled;
        // build_eval_expression takes the text from the request instead.
        if (WINDOW c = xvt_win_get_ctl(dlg, kExpr)) {
            xvt_vobj_set_visible(c, false);
            xvt_vobj_set_enabled(c, false);
        }
        if (WINDOW label = xvt_win_get_ctl(dlg, kLabel)) {
            RCT r;
            xvt_vobj_get_outer_rect(label, &r);
            r.right = (short)(r.left + 450);
            xvt_vobj_move(label, &r);
            // Done before ShowExpression runs, so the label still shows the expression with the
            // suffix it came with.
            xvt_vobj_set_title(label, (std::string("Expression: ") + given->expr).c_str());
        }
        xvt_vobj_set_title(dlg, "Choose Expression Format");
        SetText(dlg, kOk, "OK");
        SetText(dlg, kClose, "Cancel");
        if (WINDOW c = xvt_win_get_ctl(dlg, kFormats))
            xvt_scr_set_focus_vobj(c);
    }
    ExprEvalRequest *req = Request(dlg);
    // Must precede ShowExpression: it clears the lists, selects their first rows and resets
    // vLetter, which would undo the format read from the suffix.
    FillLists(dlg);
    bool any = req->expr[0] != '\0';
    if (any) {
        // The field shows the whole text; the request keeps it without suffix.
        std::string whole = req->expr;
        ShowExpression(dlg, req);
        SetText(dlg, kExpr, whole);
    }
    if (window) {
        xvt_vobj_set_visible(dlg, true);
        if (any)
            SelectExpression(dlg);
    }
    // In the evaluation window the expression is read back from the field, so the field must have
    // been filled by now. An empty expression builds successfully but is not accepted, and nothing
    // is run.
    if (req->evaluateAtOnce && build_eval_expression(dlg, req) && req->accepted)
        evaluate_into_result_list(dlg, req);
}

void Evaluate(WINDOW dlg) {
    if (vBusy)
        return;
    ExprEvalRequest *req = Request(dlg);
    // A negative count or a text that is too long has been reported already, and the dialog stays
    // open for correction.
    if (!req || !build_eval_expression(dlg, req))
        return;
    // The chooser never runs anything: closing it hands the caller the formatted expression and
    // the accepted flag in its own record.
    if (dlg != EXPRESSION_DLG) {
        xvt_vobj_destroy(dlg);
        return;
    }
    if (req->accepted) {
        vBusy = true;
        evaluate_into_result_list(dlg, req);
        vBusy = false;
    }
}

void FieldChanged(WINDOW dlg, EVENT *ev) {
    if (ev->v.ctl.ci.v.edit.focus_change)
        return;
    std::string typed;
    // Empty or overlong text leaves the request as it was and raises no message while the user
    // types; the length is reported when the expression is composed.
    if (!ReadText(dlg, kExpr, &typed) || typed.empty() || typed.size() > sizeof vWindowRequest.expr - 1)
        return;
    ExprEvalRequest *req = Request(dlg);
    if (!req)
        return;
    SetExpr(req, typed);
    // The field keeps what was typed: writing it back would put the
    // insertion point at its start, under the user's next key.
    ShowExpression(dlg, req, false);
}

void Control(WINDOW dlg, EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kOk:
        Evaluate(dlg);
        break;
    case kClose:
        // The flag is cleared before the window goes, so the chooser's caller sees that nothing
        // was chosen.
        if (ExprEvalRequest *req = Request(dlg))
            req->accepted = 0;
        xvt_vobj_destroy(dlg);
        break;
    case kExpr:
        FieldChanged(dlg, ev);
        break;
    case kFormats: {
        int row = SelectedRow(dlg, kFormats);
        if (row < RowCount())
            vLetter = kFormatRows[row].letter;
        EnableSizeAndCount(dlg, row);
        break;
    }
    case kHelp:
        qpk_help(143);
        break;
    case kAddLocal:
    case kAdd:
        AddToDataWindow(dlg, ev->v.ctl.id == kAddLocal);
        break;
    case kBrowse: {
        // The browser's answer is a heap string released here; null leaves the field unchanged.
        char *name = cmd_dlgs_symbol_browser(xvt_vobj_get_attr(dlg, ATTR_NATIVE_WINDOW),
                                             "Select Variable to Use in Expression", 0x38, 0);
        if (name)
            SetText(dlg, kExpr, name);
        std::free(name);
        break;
    }
    // These need no action of their own: size and count are read from their controls when an
    // expression is composed.
    case kFormatLabel:
    case kSizes:
    case kCount:
    case kResults:
        break;
    default:
        dlg_unrecognized_control("D_EXPR_SETUP", DLG_ROUTE_NOTIFY);
        break;
    }
}

// Appends a collected piece to the rows being built from the output.
void AddPiece(std::string *line, std::vector<std::string> *rows, const std::string &piece) {
    for (char c : piece) {
        if (c == '\n') {
            rows->push_back(*line);
            line->clear();
            continue;
        }
        // Splits only when another character arrives, so 999 characters and a line end give one
        // row, and 1000 characters give rows of 999 and 1.
        if (line->size() >= kRowMax) {
            rows->push_back(*line);
            line->clear();
        }
        *line += c;
    }
}

}  // namespace

void parse_display_format_suffix(ExprEvalRequest *req, int parse) {
    if (!req)
        return;
    // Forces a terminator into the caller's buffer before it is read as a string.
    req->expr[sizeof req->expr - 1] = '\0';
    std::string e = req->expr;
    size_t at = SuffixStart(e);
    // Without a suffix the request's count, size and format row and vLetter all stay untouched.
    if (at == std::string::npos)
        return;
    req->expr[at] = '\0';
    if (!parse)
        return;
    size_t p = at + 1;
    int count = Digits(e, &p);
    // Digits alone, as in "x/4", set the count and clear the size but leave the format row and the
    // letter alone.
    if (p >= e.size()) {
        req->count = count;
        req->size = 0;
        return;
    }
    char c = e[p++];
    // An unknown letter falls back to row 0, Normal. This includes 'r' when the target offers no
    // fractional format, since the search ends at RowCount.
    int row = 0;
    for (int i = 1; i < RowCount(); i++)
        if (kFormatRows[i].letter == c)
            row = i;
    req->formatRow = row;
    vLetter = kFormatRows[row].letter;
    req->size = Digits(e, &p);
    req->count = count;
}

char expr_dlg_format_letter(void) { return vLetter; }

std::vector<std::string> expr_result_rows(const std::vector<std::string> &pieces) {
    std::vector<std::string> rows;
    std::string line;
    // The unfinished line carries over between pieces: "ab" followed by "c\n" gives the single row
    // "abc".
    for (const std::string &piece : pieces)
        AddPiece(&line, &rows, piece);
    return rows;
}

bool build_eval_expression(WINDOW dlg, ExprEvalRequest *req) {
    int size = ReadSize(dlg);
    int count = 0;
    if (!ReadCount(dlg, &count))
        return false;
    req->formatRow = SelectedRow(dlg, kFormats);
    std::string suffix = Suffix(count, vLetter, size);
    std::string e;
    // The window composes from what is typed in the field, the chooser from the request. With
    // "buf" in the request, Hexadecimal, count 4 and size 2, the chooser produces "buf/4x2".
    if (dlg == EXPRESSION_DLG || req->mode == EXPR_MODE_WINDOW) {
        if (!ComposeFromField(dlg, suffix, &e))
            return false;
    } else if (req->expr[0]) {
        e = req->expr;
        size_t at = SuffixStart(e);
        if (at != std::string::npos)
            e.resize(at);
        e += suffix;
        if (e.size() > sizeof req->expr - 1) {
            ErrorBox(text_too_long_message(sizeof req->expr - 1));
            return false;
        }
    }
    req->size = size;
    req->count = count;
    // Empty is reported as true with accepted cleared, so callers have to check accepted before
    // they run the expression.
    if (e.empty()) {
        req->accepted = 0;
        return true;
    }
    Accept(dlg, req, e);
    return true;
}

void evaluate_into_result_list(WINDOW dlg, ExprEvalRequest *req) {
    int visible = notify_is_visible();
    notify_set_visible(0);
    XXAddStrHookOn();
    // Copied before the command runs, so the heading row shows the text that was run even if the
    // request changes meanwhile.
    std::string line = req->expr;
    HandleWinCmdInput(dlg, line.c_str());
    // From here the collected list belongs to this function, and both ways out have to destroy it.
    SLIST collected = XXAddStrHookOff();
    notify_set_visible(visible);
    // The dialog may have gone while the command ran.
    if (!xvt_win_is_valid(dlg)) {
        if (collected)
            xvt_slist_destroy(collected);
        return;
    }
    // The texts are copied out because the list that holds them is destroyed before the rows are
    // built.
    std::vector<std::string> pieces;
    for (SLIST_ELT e = collected ? xvt_slist_get_first(collected) : nullptr; e;
         e = xvt_slist_get_next(collected, e)) {
        const char *t = xvt_slist_get(collected, e, nullptr);
        pieces.push_back(t ? t : "");
    }
    if (collected)
        xvt_slist_destroy(collected);
    if (WINDOW list = xvt_win_get_ctl(dlg, kResults)) {
        xvt_list_suspend(list);
        xvt_list_clear(list);
        xvt_list_add(list, -1, ("> " + line).c_str());
        for (const std::string &row : expr_result_rows(pieces))
            xvt_list_add(list, -1, row.c_str());
        xvt_list_resume(list);
    }
    // Passed on piece by piece as collected, not as the split rows, and after the collecting hook
    // has been switched off.
    for (const std::string &piece : pieces)
        XXAddStr(&vrgDspWin[DSP_CMD].out, piece.c_str(), 1);
}

void layout_evaluation_window(WINDOW dlg) {
    xvt_vobj_set_title(dlg, "Expression Evaluation");
    WINDOW list = xvt_win_get_ctl(dlg, kResults);
    if (!list)
        return;
    xvt_vobj_set_visible(list, true);
    RCT lr;
    xvt_vobj_get_outer_rect(list, &lr);
    if (WINDOW ok = xvt_win_get_ctl(dlg, kOk)) {
        RCT r;
        xvt_vobj_get_outer_rect(ok, &r);
        // The OK button grows by 12 each way and moves 6 to the left, so it stays centred where it
        // was. It starts 3 below the list and the other buttons 9 below: at a height of 24 it
        // covers 3 to 39 and they cover 9 to 33, which puts their middles on one line.
        short w = (short)(r.right - r.left + 12), h = (short)(r.bottom - r.top + 12);
        r.left = (short)(r.left - 6);
        r.top = (short)(lr.bottom + 3);
        r.right = (short)(r.left + w);
        r.bottom = (short)(r.top + h);
        xvt_vobj_move(ok, &r);
    }
    for (int id : {kClose, kHelp, kAddLocal, kAdd})
        if (WINDOW c = xvt_win_get_ctl(dlg, id)) {
            RCT r;
            xvt_vobj_get_outer_rect(c, &r);
            // The height is taken before top is overwritten, so the button moves without changing
            // size.
            short h = (short)(r.bottom - r.top);
            r.top = (short)(lr.bottom + 9);
            r.bottom = (short)(r.top + h);
            xvt_vobj_move(c, &r);
        }
    RCT outer, client;
    xvt_vobj_get_outer_rect(dlg, &outer);
    xvt_vobj_get_client_rect(dlg, &client);
    // Half the width that the outer rectangle has over the client one, which is the border on one
    // side; the same border is assumed at the bottom to find the client area's top.
    short frame = (short)(((outer.right - outer.left) - (client.right - client.left)) / 2);
    RCT place;
    place.left = (short)(outer.left + frame);
    place.top = (short)(outer.bottom - frame - (client.bottom - client.top));
    // The list's left margin is repeated on its right, and 46 is left below it for the buttons. A
    // list from 10 to 410 with its bottom at 300 gives a client area of 420 by 346.
    place.right = (short)(place.left + (lr.right - lr.left) + 2 * lr.left);
    place.bottom = (short)(place.top + lr.bottom + 46);
    xvt_vobj_move(dlg, &place);
}

long D_EXPR_SETUP_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        // A chooser can close while the evaluation window is open, so the handle is cleared only
        // for the window it names.
        if (dlg == EXPRESSION_DLG)
            EXPRESSION_DLG = nullptr;
        break;
    case E_CONTROL:
        Control(dlg, ev);
        break;
    case E_USER:
        if (ev->v.user.id == EXPRESSION_USER_SHOW && dlg == EXPRESSION_DLG) {
            auto *given = static_cast<ExprEvalRequest *>(ev->v.user.ptr);
            if (given && given->expr[0]) {
                given->expr[sizeof given->expr - 1] = '\0';
                std::string whole = given->expr;
                // Only the text is taken from the sender's record; a format comes in through the
                // suffix, not through its count, size or row. An empty expression skips this and
                // just raises the window.
                SetExpr(&vWindowRequest, whole);
                ShowExpression(dlg, &vWindowRequest);
                SetText(dlg, kExpr, whole);
                SelectExpression(dlg);
            }
            xvt_vobj_raise(dlg);
            if (WINDOW c = xvt_win_get_ctl(dlg, kExpr))
                xvt_scr_set_focus_vobj(c);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Returns 0 for a null request or a missing definition. For the chooser, arg must stay valid until
// the dialog has closed, because the result is written into it; the evaluation window copies it
// during creation.
long invoke_dlg143(void *arg) {
    auto *req = static_cast<ExprEvalRequest *>(arg);
    if (!req)
        return 0;
    WIN_DEF *def = xvt_res_get_dlg_def(143);
    if (!def)
        return 0;
    // The resource is modal; the evaluation window stays while the user works.
    def[0].wtype = req->mode == EXPR_MODE_WINDOW ? W_MODELESS : W_MODAL;
    WINDOW dlg = dlg_open_def(def, req->parent, DLG_BESIDE_PARENT, D_EXPR_SETUP_eh, reinterpret_cast<long>(req));
    xvt_res_free_win_def(def);
    return reinterpret_cast<long>(dlg);
}
