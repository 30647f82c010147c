// The one message service of the debugger: notes, questions, errors and
// fatal errors, formatted here and shown in a modal box of the toolkit while
// the GUI is up, printed otherwise. The formatting is printf's, one
// conversion at a time, so that a message is cut to a box's size with both
// ends of a long name kept.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/dspkit.h"
#include "cmd/os.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "support/output.h"

namespace {

// The message as the user sees it. Its size is counted as the text would be
// handed on as a format, each percent sign doubled (so that a box of the
// message's size holds either form), with room for the doubled pair that
// ends a full message.
char vShown[500];

struct Message {
    size_t j = 0;  // characters with each percent sign doubled
    size_t k = 0;  // characters in vShown

    bool full() const { return j >= NOTIFY_MESSAGE_MAX; }
    size_t room() const { return full() ? 0 : NOTIFY_MESSAGE_MAX - j; }
    void put(char c) {
        if (full() || c == '\0')
            return;
        j += c == '%' ? 2 : 1;
        vShown[k++] = c;
    }
    void put(const char *s, size_t n) {
        for (size_t i = 0; i < n && !full(); i++)
            put(s[i]);
    }
    // A string too long for the room left keeps as much of both its ends as
    // fits around "...".
    void put_shortened(const char *s) {
        size_t len = strlen(s);
        size_t left = room();
        if (len < left) {
            put(s, len);
            return;
        }
        size_t n = left >= 3 ? (left - 3) / 2 : 0;
        put(s, n);
        put("...", 3);
        put(s + len - n, n);
    }
};

enum Length { LEN_NONE, LEN_HH, LEN_H, LEN_L, LEN_LL, LEN_BIG_L, LEN_J, LEN_Z, LEN_T };

// One conversion after its '%': flags, width, precision, length, conversion.
struct Conversion {
    std::string flags;
    const char *width = nullptr;  // digits, or "*"
    size_t widthLen = 0;
    bool hasPrecision = false;
    const char *precision = nullptr;
    size_t precisionLen = 0;
    Length length = LEN_NONE;
    char conv = '\0';
    const char *end = nullptr;  // past the conversion character
};

Conversion ParseConversion(const char *p) {
    Conversion s;
    const char *q = p;
    while (*q && strchr("-+ #0'", *q))
        s.flags += *q++;
    s.width = q;
    if (*q == '*')
        q++;
    else
        while (isdigit((unsigned char)*q))
            q++;
    s.widthLen = (size_t)(q - s.width);
    if (*q == '.') {
        s.hasPrecision = true;
        s.precision = ++q;
        if (*q == '*')
            q++;
        else
            while (isdigit((unsigned char)*q))
                q++;
        s.precisionLen = (size_t)(q - s.precision);
    }
    switch (*q) {
    case 'h':
        s.length = q[1] == 'h' ? LEN_HH : LEN_H;
        q += s.length == LEN_HH ? 2 : 1;
        break;
    case 'l':
        s.length = q[1] == 'l' ? LEN_LL : LEN_L;
        q += s.length == LEN_LL ? 2 : 1;
        break;
    case 'q': s.length = LEN_LL; q++; break;
    case 'L': s.length = LEN_BIG_L; q++; break;
    case 'j': s.length = LEN_J; q++; break;
    case 'z': s.length = LEN_Z; q++; break;
    case 't': s.length = LEN_T; q++; break;
    default: break;
    }
    s.conv = *q;
    s.end = *q ? q + 1 : q;
    return s;
}

bool Known(const Conversion &s) {
    return s.conv && strchr("diDuoxXcCeEfFgGaAsSpn", s.conv);
}

const char *LengthText(Length l) {
    static const char *const texts[] = {"", "hh", "h", "l", "ll", "L", "j", "z", "t"};
    return texts[l];
}

// A conversion printf knows, with its arguments (a '*' takes an int first).
void PutConversion(Message &m, const Conversion &s, va_list &ap) {
    std::string format = "%" + s.flags;
    if (s.widthLen == 1 && *s.width == '*')
        format += std::to_string(va_arg(ap, int));
    else
        format.append(s.width, s.widthLen);
    if (s.hasPrecision) {
        if (s.precisionLen == 1 && *s.precision == '*') {
            int precision = va_arg(ap, int);
            if (precision >= 0)  // a negative precision is none
                format += "." + std::to_string(precision);
        } else {
            format += ".";
            format.append(s.precision, s.precisionLen);
        }
    }
    char conv = s.conv == 'D' ? 'd' : s.conv;
    bool wide = s.length == LEN_L || conv == 'C' || conv == 'S';
    if (conv == 'C')
        conv = 'c';
    if (conv == 'S')
        conv = 's';
    const char *length = (conv == 'c' || conv == 's') ? (wide ? "l" : "") : LengthText(s.length);
    format += length;
    format += conv;

    char out[512];
    int n = -1;
    const char *f = format.c_str();
    switch (conv) {
    case 'd':
    case 'i':
        switch (s.length) {
        case LEN_L: n = snprintf(out, sizeof out, f, va_arg(ap, long)); break;
        case LEN_LL: n = snprintf(out, sizeof out, f, va_arg(ap, long long)); break;
        case LEN_J: n = snprintf(out, sizeof out, f, va_arg(ap, intmax_t)); break;
        case LEN_Z: n = snprintf(out, sizeof out, f, va_arg(ap, ssize_t)); break;
        case LEN_T: n = snprintf(out, sizeof out, f, va_arg(ap, ptrdiff_t)); break;
        default: n = snprintf(out, sizeof out, f, va_arg(ap, int)); break;
        }
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        switch (s.length) {
        case LEN_L: n = snprintf(out, sizeof out, f, va_arg(ap, unsigned long)); break;
        case LEN_LL: n = snprintf(out, sizeof out, f, va_arg(ap, unsigned long long)); break;
        case LEN_J: n = snprintf(out, sizeof out, f, va_arg(ap, uintmax_t)); break;
        case LEN_Z: n = snprintf(out, sizeof out, f, va_arg(ap, size_t)); break;
        case LEN_T: n = snprintf(out, sizeof out, f, va_arg(ap, ptrdiff_t)); break;
        default: n = snprintf(out, sizeof out, f, va_arg(ap, unsigned)); break;
        }
        break;
    case 'c':
        if (wide)
            n = snprintf(out, sizeof out, f, va_arg(ap, wint_t));
        else
            n = snprintf(out, sizeof out, f, va_arg(ap, int));
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (s.length == LEN_BIG_L)
            n = snprintf(out, sizeof out, f, va_arg(ap, long double));
        else
            n = snprintf(out, sizeof out, f, va_arg(ap, double));
        break;
    case 's':
        if (wide) {
            const wchar_t *text = va_arg(ap, const wchar_t *);
            n = snprintf(out, sizeof out, f, text ? text : L"(null)");
        } else {
            const char *text = va_arg(ap, const char *);
            n = snprintf(out, sizeof out, f, text ? text : "(null)");
        }
        break;
    case 'p': n = snprintf(out, sizeof out, f, va_arg(ap, void *)); break;
    case 'n':
        // Takes its pointer and writes nothing through it.
        (void)va_arg(ap, void *);
        return;
    default: return;
    }
    if (n < 0)
        return;
    m.put(out, (size_t)n < sizeof out ? (size_t)n : sizeof out - 1);
}

}  // namespace

const char *notify_format_message(const char *fmt, va_list ap) {
    Message m;
    va_list args;
    va_copy(args, ap);
    for (const char *p = fmt; p && *p && !m.full();) {
        if (*p != '%') {
            m.put(*p++);
            continue;
        }
        if (p[1] == '%') {
            m.put('%');
            p += 2;
            continue;
        }
        if (p[1] == 's') {
            const char *text = va_arg(args, const char *);
            m.put_shortened(text ? text : "(null)");
            p += 2;
            continue;
        }
        Conversion s = ParseConversion(p + 1);
        if (Known(s))
            PutConversion(m, s, args);
        else
            m.put(p, (size_t)(s.end - p));  // not a conversion: as written
        p = s.end;
    }
    va_end(args);
    vShown[m.k] = '\0';
    return vShown;
}

namespace {

struct ButtonRow {
    int flag;
    const char *label;
    int answer;
};
// In the order the free slots of a question are filled.
const ButtonRow kButtons[] = {
    {NOTIFY_BTN_OK, "OK", NOTIFY_ANS_OK},          {NOTIFY_BTN_CANCEL, "Cancel", NOTIFY_ANS_CANCEL},
    {NOTIFY_BTN_YES, "Yes", NOTIFY_ANS_YES},       {NOTIFY_BTN_NO, "No", NOTIFY_ANS_NO},
    {NOTIFY_BTN_ABORT, "Abort", NOTIFY_ANS_ABORT}, {NOTIFY_BTN_RETRY, "Retry", NOTIFY_ANS_RETRY},
    {NOTIFY_BTN_IGNORE, "Ignore", NOTIFY_ANS_IGNORE},
};
const char kHitMe[] = "Hit me!";

const ButtonRow *Row(int button) {
    for (const ButtonRow &row : kButtons)
        if (row.flag == button)
            return &row;
    return nullptr;
}

// A question of up to three buttons: the default first, then the others
// offered in the table's order; stray bits make one more button.
int Ask(int buttons, int defaultButton, const char *text) {
    const char *labels[3] = {nullptr, nullptr, nullptr};
    int answers[3] = {NOTIFY_ANS_ABORT, NOTIFY_ANS_ABORT, NOTIFY_ANS_ABORT};
    int n = 0;
    unsigned offered = (unsigned)buttons & 0xffffu;
    if (defaultButton) {
        labels[n] = notify_button_label(defaultButton);
        answers[n++] = notify_answer_of_button(defaultButton);
        offered &= ~((unsigned)defaultButton & 0xffffu);
    }
    for (const ButtonRow &row : kButtons) {
        if ((offered & (unsigned)row.flag) && n < 3) {
            labels[n] = row.label;
            answers[n++] = row.answer;
        }
        offered &= ~(unsigned)row.flag;
    }
    if (offered && n < 3) {
        labels[n] = kHitMe;
        answers[n++] = NOTIFY_ANS_ABORT;
    }
    if (n == 0) {  // a box needs a button to be answered at all
        labels[n] = "OK";
        answers[n++] = NOTIFY_ANS_OK;
    }
    int kit = xvt_dm_post_ask(labels[0], labels[1], labels[2], "%s", text);
    return kit >= 0 && kit < n ? answers[kit] : NOTIFY_ANS_ABORT;
}

// The end of an unattended run after its first printed message: no success.
[[noreturn]] void EndUnattended(void) {
    ShutdownQpk();
    dspkit_exit(1);
}

}  // namespace

const char *notify_button_label(int button) {
    const ButtonRow *row = Row(button);
    return row ? row->label : kHitMe;
}

int notify_answer_of_button(int button) {
    const ButtonRow *row = Row(button);
    return row ? row->answer : NOTIFY_ANS_OK;
}

int notify(int level, int buttons, int defaultButton, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const char *text = notify_format_message(fmt, ap);
    va_end(ap);

    if (!notify_gui_is_up()) {
        // As the debugger without windows prints: with a line end, a Yes/No
        // question on a terminal read from it.
        int answer = shell_hook_defaults.notify(level, buttons, defaultButton, fmt ? "%s" : nullptr, text);
        if (notify_exits())
            EndUnattended();
        return answer;
    }
    if (notify_is_visible()) {
        switch (level) {
        case NOTIFY_NOTE:
            xvt_dm_post_note("%s", text);
            return NOTIFY_ANS_OK;
        case NOTIFY_QUESTION: return Ask(buttons, defaultButton, text);
        case NOTIFY_FATAL:
            DspBeep();
            xvt_dm_post_fatal_exit("%s", text);
        default:
            xvt_dm_post_error("%s", text);
            return NOTIFY_ANS_OK;
        }
    }
    Xprintf("%s", text);
    if (notify_exits())
        EndUnattended();
    return notify_answer_of_button(defaultButton);
}
