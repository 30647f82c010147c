// Go to a source line or an address, search the source text, and a one-line
// prompt. The first three compose a command for the source window and hand
// it to the interpreter for their opener; what was typed is remembered for
// the next opening during the run.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "cmd/shell_hooks.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/windows/windows.h"
#include "support/util.h"

namespace {

using cmd_dlgs::Dispatch;
using cmd_dlgs::ReadBounded;
using cmd_dlgs::ReadText;

enum { kOk = 1, kCancel = 2, kHelp = 3, kField = 5, kBackward = 6, kForward = 7, kFrame = 8, kExactCase = 9 };
// The prompt has its own numbering: 3 is its label here, but the Help button in the other three
// dialogs.
enum { kPromptLabel = 3, kPromptField = 5, kPromptHelp = 6 };
// Each number is a dialog's resource id and its help topic; for the first three it is also the
// history key, together with kField.
enum { kLineRid = 133, kAddrRid = 134, kSearchRid = 135, kPromptRid = 516 };

// The fields' bounds (characters, without the terminator).
constexpr size_t kLineMax = 19;
constexpr size_t kAddrMax = 39;
constexpr size_t kSearchMax = 199;
constexpr size_t kRequestMax = 200;

// Outlives the dialogs, so the next opening can fill its field from it. text and backward together
// make up the search command.
struct SearchState {
    std::string line, addr, text;
    bool backward = false;
};
SearchState vState;

char DirectionChar() { return vState.backward ? '?' : '/'; }

WINDOW Ctl(WINDOW dlg, int id) { return xvt_win_get_ctl(dlg, id); }

WINDOW Opener(WINDOW dlg) { return reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg)); }

// Fills a combo field from its history, shows the text and selects it.
void FillField(WINDOW dlg, int rid, const std::string &text) {
    WINDOW c = Ctl(dlg, kField);
    if (!c)
        return;
    history_ctl_add(c, rid, kField);
    xvt_vobj_set_title(c, text.c_str());
    xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
}

void Remember(WINDOW dlg, int rid, const std::string &text) {
    history_add_value(Ctl(dlg, kField), text.c_str(), rid, kField);
}

void ShowSource(WINDOW opener) { shell_hooks.DisplayWindow(opener, AWI_SOURCE); }


void LineOk(WINDOW dlg) {
    std::string text;
    if (!ReadBounded(dlg, kField, kLineMax, &text))
        return;
    // Stored before the check, so even a refused entry shows up at the next opening; the history
    // takes it only once a command could be made.
    vState.line = text;
    std::string command, error;
    if (!goto_line_command(text, &command, &error)) {
        xvt_dm_post_error("%s", error.c_str());
        return;
    }
    Remember(dlg, kLineRid, text);
    // The opener is kept in the dialog's window data, so it must be read before the dialog is
    // destroyed. AddrOk and SearchOk keep the same order.
    WINDOW opener = Opener(dlg);
    xvt_vobj_destroy(dlg);
    ShowSource(opener);
    HandleWinCmdInput(opener, command.c_str());
}

void AddrOk(WINDOW dlg) {
    std::string text;
    if (!ReadBounded(dlg, kField, kAddrMax, &text))
        return;
    vState.addr = text;
    std::string command = text + " ei";
    Remember(dlg, kAddrRid, text);
    WINDOW opener = Opener(dlg);
    xvt_vobj_destroy(dlg);
    ShowSource(opener);
    HandleWinCmdInput(opener, command.c_str());
}

const int kDirections[] = {kBackward, kForward};

void SearchOk(WINDOW dlg) {
    std::string text;
    if (!ReadBounded(dlg, kField, kSearchMax, &text))
        return;
    vState.text = text;
    // Must be read while the dialog exists. vcaseMod 0 stands for exact case: a ticked box with 0
    // sends nothing, while a ticked box with 1 sends "Z", ahead of the search so that it runs in
    // the chosen mode.
    WINDOW box = Ctl(dlg, kExactCase);
    bool exact = box && xvt_ctl_is_checked(box);
    Remember(dlg, kSearchRid, text);
    WINDOW opener = Opener(dlg);
    xvt_vobj_destroy(dlg);
    // "Z" switches the case mode, so it runs only when the box disagrees.
    if (exact != (vcaseMod == 0))
        HandleWinCmdInput(opener, "Z");
    // Empty text starts no search, though the case mode has been applied by now.
    // search_command_text takes the text from vState, where it was stored above.
    if (!text.empty()) {
        ShowSource(opener);
        HandleWinCmdInput(opener, search_command_text().c_str());
    }
}

// The standard buttons of the three source dialogs; false for other ids.
bool StandardButton(WINDOW dlg, int id, int rid, void (*ok)(WINDOW)) {
    // After OK or Cancel dlg may be destroyed, so a caller must not use it once this returns true.
    // Events of the field need no action but count as handled.
    switch (id) {
    case kOk:
        ok(dlg);
        return true;
    case kCancel:
        xvt_vobj_destroy(dlg);
        return true;
    case kHelp:
        qpk_help(rid);
        return true;
    case kField:
        return true;
    default:
        return false;
    }
}

long Open(int rid, WINDOW parent, EVENT_HANDLER handler, long data) {
    return reinterpret_cast<long>(dlg_open(rid, parent, DLG_BESIDE_PARENT, handler, data));
}

}  // namespace

bool goto_line_command(const std::string &text, std::string *command, std::string *error) {
    const char *start = text.c_str();
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number. Where long has 64 bits, 19 digits can still overflow:
    // 9999999999999999999 is refused.
    errno = 0;
    long number = std::strtol(start, &end, 10);
    if (errno == ERANGE) {
        *error = "The line number " + text + " is out of range.";
        return false;
    }
    // Only white space may follow the number: "12 " passes, "12a" is refused for its a. Without
    // digits strtol stops at the start, so "abc" is refused too, while empty text yields 0. The
    // command is rebuilt from the number, so "007" becomes "7".
    for (const char *p = end; *p; p++)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\f' && *p != '\v') {
            *error = std::string("'") + *p + "' is not a digit";
            return false;
        }
    *command = std::to_string(number);
    return true;
}

// The text main gives /main forwards and ?main backwards.
std::string search_command_text(void) { return std::string(1, DirectionChar()) + vState.text; }

void search_state_reset(void) { vState = SearchState{}; }

long D_FIND_LINE_eh(WINDOW dlg, EVENT *ev) {
    return Dispatch(
        dlg, ev, [](WINDOW d) { FillField(d, kLineRid, vState.line); },
        [](WINDOW d, int id) {
            if (!StandardButton(d, id, kLineRid, LineOk))
                dlg_unrecognized_control("D_FIND_LINE", DLG_ROUTE_POST_ERROR);
        });
}

long D_FIND_ADDR_eh(WINDOW dlg, EVENT *ev) {
    return Dispatch(
        dlg, ev, [](WINDOW d) { FillField(d, kAddrRid, vState.addr); },
        [](WINDOW d, int id) {
            if (!StandardButton(d, id, kAddrRid, AddrOk))
                dlg_unrecognized_control("D_FIND_ADDR", DLG_ROUTE_POST_ERROR);
        });
}

long D_SEARCH_STR_eh(WINDOW dlg, EVENT *ev) {
    return Dispatch(
        dlg, ev,
        [](WINDOW d) {
            FillField(d, kSearchRid, vState.text);
            check_radio_buttons(d, vState.backward ? kBackward : kForward, kDirections, 2);
            // The box shows the case mode in force at each opening, not a remembered choice.
            if (WINDOW box = Ctl(d, kExactCase))
                xvt_ctl_set_checked(box, vcaseMod == 0);
            if (WINDOW c = Ctl(d, kField))
                xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
        },
        [](WINDOW d, int id) {
            if (StandardButton(d, id, kSearchRid, SearchOk) || id == kFrame)
                return;
            if (id == kBackward || id == kForward) {
                check_radio_buttons(d, id, kDirections, 2);
                // The direction is stored at the click and so survives Cancel; the case box counts
                // only when SearchOk reads it.
                vState.backward = id == kBackward;
            } else if (id == kExactCase) {
                toggle_check_button(d, id);
            } else {
                dlg_unrecognized_control("D_SEARCH_STR", DLG_ROUTE_POST_ERROR);
            }
        });
}

long D_ASSIGN_REG_eh(WINDOW dlg, EVENT *ev) {
    // The request belongs to the caller, who reads the outcome from it; the dialog writes to it
    // only on OK and Cancel.
    auto *req = reinterpret_cast<PromptRequest *>(xvt_vobj_get_data(dlg));
    switch (ev->type) {
    case E_CREATE:
        if (WINDOW label = Ctl(dlg, kPromptLabel))
            xvt_vobj_set_title(label, req && req->label ? req->label : "");
        if (WINDOW field = Ctl(dlg, kPromptField)) {
            xvt_vobj_set_title(field, req && req->buffer ? req->buffer : "");
            xvt_scr_set_focus_vobj(field);
        }
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case kOk: {
            if (!req) {
                xvt_vobj_destroy(dlg);
                break;
            }
            std::string text;
            bool read = ReadText(dlg, kPromptField, &text);
            // size includes the terminator: a buffer of 80 takes 79 characters. A longer text is
            // refused with the dialog still open and the request unchanged.
            if (read && req->buffer && req->size > 0 && text.size() > (size_t)req->size - 1) {
                xvt_dm_post_error("%s", text_too_long_message((size_t)req->size - 1).c_str());
                break;
            }
            req->ok = 1;
            // A null buffer together with ok set tells the caller that no text could be delivered.
            // Otherwise copy returns the number of characters written, which is the index for the
            // terminator it does not add.
            if (!read || !req->buffer || req->size <= 0)
                req->buffer = nullptr;
            else
                req->buffer[text.copy(req->buffer, text.size())] = '\0';
            xvt_vobj_destroy(dlg);
            break;
        }
        case kCancel:
            if (req) {
                req->label = nullptr;
                req->buffer = nullptr;
            }
            xvt_vobj_destroy(dlg);
            break;
        case kPromptHelp:
            qpk_help(kPromptRid);
            break;
        case kPromptField:
            break;
        default:
            dlg_unrecognized_control("D_ASSIGN_REG", DLG_ROUTE_POST_ERROR);
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg133(void *parent) {
    return Open(kLineRid, static_cast<WINDOW>(parent), D_FIND_LINE_eh, reinterpret_cast<long>(parent));
}

long invoke_dlg134(void *parent) {
    return Open(kAddrRid, static_cast<WINDOW>(parent), D_FIND_ADDR_eh, reinterpret_cast<long>(parent));
}

long invoke_dlg135(void *parent) {
    return Open(kSearchRid, static_cast<WINDOW>(parent), D_SEARCH_STR_eh, reinterpret_cast<long>(parent));
}

long invoke_dlg516(void *arg) {
    auto *req = static_cast<PromptRequest *>(arg);
    if (!req)
        return 0;
    // The dialog keeps only the pointer, so the request must live as long as the dialog does.
    return Open(kPromptRid, req->parent, D_ASSIGN_REG_eh, reinterpret_cast<long>(req));
}

void XXSearch(WINDOW win, XXSearchRecord *record, int ask) {
    if (record) {
        // Makes the text end inside its array even when the array was filled completely.
        record->text[sizeof record->text - 1] = '\0';
        std::string text = record->text;
        if (!text.empty())
            vState.text = text.substr(0, kRequestMax);
        // 0 keeps the last direction, 1 means backward and other values mean forward.
        if (record->direction != 0)
            vState.backward = record->direction == 1;
        // The record may be gone after this call, so its text and direction are taken over before
        // it and nothing below touches it.
        if (record->free_fn)
            record->free_fn(record);
    }
    // Without ask, a remembered text is searched for at once; otherwise the dialog opens, already
    // filled with what the record brought.
    if (vState.text.empty() || ask) {
        invoke(kSearchRid, win);
        return;
    }
    HandleWinCmdInput(win, search_command_text().c_str());
}
