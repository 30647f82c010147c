// What the command dialogs share: bounded reads of their fields, the refusal
// of file names that would end the command they go into, the filling of
// a field or a text-edit pane, and the handler of the simplest dialogs.
#include <string>

#include "gui/dialogs/cmd_dlgs.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_tx.h"

namespace cmd_dlgs {

std::string PaneText(TXEDIT tx) {
    std::string text;
    // Paragraphs are separated by '\n', but the lines within one are joined directly, so a
    // paragraph shown on several lines comes back as one.
    int pars = xvt_tx_get_num_pars(tx);
    for (int par = 0; par < pars; par++) {
        if (par > 0)
            text += '\n';
        int lines = xvt_tx_get_num_par_lines(tx, par);
        for (int line = 0; line < lines; line++) {
            int len = 0;
            const char *p = xvt_tx_lock_line(tx, par, line, &len);
            if (p && len > 0)
                text.append(p, (size_t)len);
            xvt_tx_unlock_line(tx);
        }
    }
    return text;
}

bool ReadText(WINDOW dlg, int id, std::string *out) {
    TXEDIT tx = xvt_tx_get_tx(dlg, id);
    if (tx != BAD_TXEDIT) {
        *out = PaneText(tx);
        return true;
    }
    // Other controls hold their text as the title, of which up to 4095 characters fit. On failure
    // *out keeps its old value.
    char buf[4096] = "";
    WINDOW c = xvt_win_get_ctl(dlg, id);
    if (!c || !xvt_vobj_get_title(c, buf, sizeof buf))
        return false;
    *out = buf;
    return true;
}

// The limit itself is allowed: with 19, a text of 19 characters passes and one of 20 is refused. A
// refusal posts its own message and leaves *out alone. A field that cannot be read counts as
// empty.
bool ReadBounded(WINDOW dlg, int id, size_t limit, std::string *out) {
    std::string text;
    ReadText(dlg, id, &text);
    if (text.size() > limit) {
        xvt_dm_post_error("%s", text_too_long_message(limit).c_str());
        return false;
    }
    *out = text;
    return true;
}

bool FileNameFitsCommand(const std::string &name) {
    if (name.find_first_of(";}\r\n") == std::string::npos)
        return true;
    xvt_dm_post_error("%s", unsafe_file_name_message(name).c_str());
    return false;
}

void SetText(WINDOW dlg, int id, const std::string &text) {
    TXEDIT tx = xvt_tx_get_tx(dlg, id);
    if (tx != BAD_TXEDIT) {
        xvt_tx_clear(tx);
        size_t start = 0;
        // The reverse of PaneText: each line becomes a paragraph, and empty text still adds one
        // empty paragraph.
        for (;;) {
            size_t end = text.find('\n', start);
            xvt_tx_add_par(tx, -1, text.substr(start, end == std::string::npos ? end : end - start).c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return;
    }
    if (WINDOW c = xvt_win_get_ctl(dlg, id))
        xvt_vobj_set_title(c, text.c_str());
}

// control may destroy dlg, so nothing here uses the window after that call.
long Dispatch(WINDOW dlg, EVENT *ev, void (*create)(WINDOW), void (*control)(WINDOW, int)) {
    switch (ev->type) {
    case E_CREATE:
        create(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        control(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace cmd_dlgs

std::string text_too_long_message(size_t limit) {
    return "The text is too long: at most " + std::to_string(limit) + " characters are allowed.";
}

std::string unsafe_file_name_message(const std::string &name) {
    // Line ends are shown as blanks so that the name does not break the message into several
    // lines.
    std::string shown;
    for (char c : name)
        shown += c == '\n' || c == '\r' ? ' ' : c;
    return "The file name \"" + shown + "\" cannot be used: it holds ';', '}' or a line end.";
}
