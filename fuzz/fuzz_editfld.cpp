// Fuzz target of the edit-field control on the recording back end: the
// input is a series of 3-byte operations (kind, two values) turned into
// keys, clicks, drags, selections, texts and pastes of any bytes. After
// each one the model must hold 0 <= start <= end <= length <= capacity - 1
// and capacity <= the limit + 1, with the text terminated inside its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/shell/cell/editfld.h"
#include "gui/shell/clipboard.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

long Parent(WINDOW, EVENT *) { return 0; }

void Check(WINDOW fld) {
    EditFieldModel *m = editfld_model(fld);
    if (!m || !m->text)
        abort();
    if (m->capacity > EDITFLD_MAX_CHARS + 1 || m->capacity <= 0)
        abort();
    int n = (int)strnlen(m->text, (size_t)m->capacity);
    if (n >= m->capacity)
        abort();
    if (m->sel_start < 0 || m->sel_start > m->sel_end || m->sel_end > n)
        abort();
    if (m->first_visible < 0 || m->first_visible > n)
        abort();
}

const int kKeys[] = {8, 127, 317, 3, 328, 24, 329, 22, 330, 304, 313, 303, 314, 307, 308, 9, 13, 27, 301, 302};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = false;
    if (!started) {
        xvt_test_reset(false);
        started = true;
    }
    RCT r;
    xvt_rect_set(&r, 0, 0, 300, 100);
    WINDOW parent = xvt_win_create(W_DOC, &r, "fuzz", 0, nullptr, 0, EM_ALL, Parent, 0);
    xvt_rect_set(&r, 5, 5, 85, 25);
    const char *props[] = {"NOBORDER"};
    WINDOW fld = editfld_create(11, &r, (int)(size % 2), props, parent, 525, 0, "WINDOW", nullptr, 0);
    if (!fld)
        abort();
    EVENT size_ev{};
    size_ev.type = E_SIZE;
    xvt_win_dispatch_event(fld, &size_ev);
    for (size_t i = 0; i + 3 <= size; i += 3) {
        uint8_t kind = data[i], a = data[i + 1], b = data[i + 2];
        EVENT ev{};
        switch (kind % 8) {
        case 0:
        case 1:
            ev.type = E_CHAR;
            ev.v.chr.ch = kind % 8 == 0 ? a : kKeys[a % (sizeof kKeys / sizeof kKeys[0])];
            ev.v.chr.shift = b & 1;
            xvt_win_dispatch_event(fld, &ev);
            break;
        case 2:
            ev.type = (int)(E_MOUSE_DOWN + b % 4);
            ev.v.mouse.where = PNT{10, (short)(a - 20)};
            ev.v.mouse.button = b / 4 % 3;
            xvt_win_dispatch_event(fld, &ev);
            break;
        case 3:
            editfld_set_sel(fld, (int)a * 40 - 200, (int)b * 40 - 200);
            break;
        case 4: {
            // A text of any bytes, up to the rest of the input.
            size_t len = size - i - 3 < (size_t)a * 40 ? size - i - 3 : (size_t)a * 40;
            std::string t((const char *)data + i + 3, len);
            editfld_set_text(fld, t.c_str());
            break;
        }
        case 5: {
            // Clipboard text from "another client": any bytes, long ones repeated.
            std::string t((const char *)data + i + 3, size - i - 3);
            if (b & 1)
                while (t.size() < 6000)
                    t += t.empty() ? std::string("x") : t;
            const char *lines[] = {t.c_str(), nullptr};
            clipboard_put_text(lines, a & 1, 0);
            break;
        }
        case 6: {
            XVT_FNTID f = xvt_font_create();
            xvt_font_set_size(f, a % 40);
            xvt_font_set_style(f, b & 1);
            editfld_set_font(fld, f);
            xvt_font_destroy(f);
            break;
        }
        default:
            ev.type = E_UPDATE;
            xvt_rect_set(&ev.v.update.rct, 0, 0, 80, 20);
            xvt_win_dispatch_event(fld, &ev);
            break;
        }
        Check(fld);
        char *t = editfld_get_text(fld);
        free(t);
    }
    xvt_vobj_destroy(parent);
    return 0;
}
