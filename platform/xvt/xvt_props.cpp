// The one parser of the custom controls' property strings. Numbers are read
// digit by digit with their range checked before every step, so a value
// that would overflow is refused rather than wrapped.
#include "platform/xvt/xvt_props.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Every refusal goes through here. The property text is cut at 200 characters so that the reason
// after it still fits in the buffer.
void Bad(const char *prop, const char *why) {
    char msg[400];
    snprintf(msg, sizeof msg, "Property \"%.200s\" ignored: %s", prop, why);
    xvt_errmsg_report(SEV_WARNING, XVT_MSG_BAD_PROPERTY, msg);
}

// The value without one pair of surrounding double quotes.
std::string Unquote(const char *value) {
    size_t n = strlen(value);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Only the outer pair goes: "a"b" becomes a"b.
    if (n >= 2 && value[0] == '"' && value[n - 1] == '"')
        return std::string(value + 1, n - 2);
    return value;
}

// Reads digits from *p into *out, refusing anything past hi.
bool Digits(const char **p, long hi, long *out) {
    // Works on a copy of the position, so after a refusal neither *p nor *out has changed. The
    // caller checks what follows the last digit.
    const char *s = *p;
    if (!isdigit((unsigned char)*s))
        return false;
    long v = 0;
    for (; isdigit((unsigned char)*s); s++) {
        int d = *s - '0';
        // Tested before the multiplication so that v cannot overflow. With hi 255 and v 25, a next
        // digit 5 gives (255 - 5) / 10 = 25 and passes, while a 6 gives 24 and is refused.
        if (v > (hi - d) / 10)
            return false;
        v = v * 10 + d;
    }
    *p = s;
    *out = v;
    return true;
}

// Leaves *out alone when the value is neither word, so the caller's default survives.
bool Bool(const char *prop, const char *value, bool *out) {
    std::string v = Unquote(value);
    if (!strcasecmp(v.c_str(), "TRUE")) {
        *out = true;
        return true;
    }
    if (!strcasecmp(v.c_str(), "FALSE")) {
        *out = false;
        return true;
    }
    Bad(prop, "TRUE or FALSE expected");
    return false;
}

bool Coord(const char *prop, const char *value, short *out) {
    long v;
    // The lower limit 0 also rules out a minus sign, and the upper one lets the value fit a short
    // without loss.
    if (!xvt_props_number(prop, value, 0, 32767, &v))
        return false;
    *out = (short)v;
    return true;
}

bool Size(const char *prop, const char *value, XvtProps *out) {
    std::string v = Unquote(value);
    // Succeeds without touching the fields, so a size from an earlier SIZE in the same list stays
    // in force.
    if (!strcasecmp(v.c_str(), "AUTO"))
        return true;  // the control's own size
    const char *s = v.c_str();
    long w, h;
    // For "37x43" the digits stop at the x with w = 37; the second read must then end exactly at
    // the end of the text.
    if (!Digits(&s, 32767, &w) || (*s != 'x' && *s != 'X')) {
        Bad(prop, "WIDTHxHEIGHT expected, each 1 to 32767");
        return false;
    }
    s++;
    // Digits checks only the upper limit, so a zero width or height is caught here.
    if (!Digits(&s, 32767, &h) || *s || w < 1 || h < 1) {
        Bad(prop, "WIDTHxHEIGHT expected, each 1 to 32767");
        return false;
    }
    // Written only once both numbers are good, so a bad SIZE never leaves half a size behind.
    out->hasSize = true;
    out->width = (short)w;
    out->height = (short)h;
    return true;
}

struct ColorName {
    const char *name;
    COLOR color;
};
// Used in both directions by xvt_props_color: from a name to its colour word, and from an r,g,b
// triple back to the standard word.
const ColorName kColors[] = {
    {"RED", COLOR_RED},       {"GREEN", COLOR_GREEN},   {"BLUE", COLOR_BLUE},     {"CYAN", COLOR_CYAN},
    {"MAGENTA", COLOR_MAGENTA}, {"YELLOW", COLOR_YELLOW}, {"BLACK", COLOR_BLACK},   {"DKGRAY", COLOR_DKGRAY},
    {"GRAY", COLOR_GRAY},     {"LTGRAY", COLOR_LTGRAY}, {"WHITE", COLOR_WHITE},
};

// One "NAME=VALUE" or bare "NAME".
void ParseOne(const char *prop, XvtProps *out) {
    if (!prop)
        return;
    // Splits at the first '=', so the value may contain more of them. Blanks are trimmed around
    // the name only: "SIZE= 37x37" is refused because its value starts with a blank.
    const char *eq = strchr(prop, '=');
    std::string name = eq ? std::string(prop, (size_t)(eq - prop)) : std::string(prop);
    while (!name.empty() && isspace((unsigned char)name.back()))
        name.pop_back();
    size_t lead = 0;
    while (lead < name.size() && isspace((unsigned char)name[lead]))
        lead++;
    name.erase(0, lead);
    const char *value = eq ? eq + 1 : nullptr;
    const char *n = name.c_str();

    // Pairs a name with the member it sets, so a new flag needs only a new table row.
    struct Flag {
        const char *name;
        bool XvtProps::*field;
    };
    static const Flag kFlags[] = {
        {"INVISIBLE", &XvtProps::invisible},     {"NOBORDER", &XvtProps::noBorder},
        {"EMPTY", &XvtProps::empty},             {"PLAIN", &XvtProps::plain},
        {"HORIZONTAL", &XvtProps::horizontal},   {"VERTICAL", &XvtProps::vertical},
        {"AUTOSIZED", &XvtProps::autosized},     {"NOHORZSCROLL", &XvtProps::noHorzScroll},
        {"NOVERTSCROLL", &XvtProps::noVertScroll},
    };
    for (const Flag &f : kFlags) {
        if (strcasecmp(n, f.name))
            continue;
        // A bare flag means true, and "NOBORDER=FALSE" turns it off again. With a bad value Bool
        // has already reported it and the field keeps what it had.
        bool b = true;
        if (!value || Bool(prop, value, &b))
            out->*f.field = b;
        return;
    }
    if (!value)
        return;  // a bare word of another control
    struct Coordinate {
        const char *name;
        short XvtProps::*field;
    };
    static const Coordinate kCoords[] = {
        {"LEFT_OFFSET", &XvtProps::leftOffset},
        {"LEFT_START", &XvtProps::leftStart},
        {"TOP_OFFSET", &XvtProps::topOffset},
        {"FIELD_OFFSET", &XvtProps::fieldOffset},
    };
    for (const Coordinate &c : kCoords) {
        if (!strcasecmp(n, c.name)) {
            // The result can be dropped: on failure Coord has reported the value and left the
            // field as it was.
            Coord(prop, value, &(out->*c.field));
            return;
        }
    }
    if (!strcasecmp(n, "HEIGHT")) {
        // Read into a local first, so that hasHeight and barHeight change together or not at all.
        short h;
        if (Coord(prop, value, &h)) {
            out->hasHeight = true;
            out->barHeight = h;
        }
    } else if (!strcasecmp(n, "SIZE")) {
        Size(prop, value, out);
    } else if (!strcasecmp(n, "STATE")) {
        std::string v = Unquote(value);
        if (!strcasecmp(v.c_str(), "PUSH"))
            out->state = XVT_STATE_PUSH;
        else if (!strcasecmp(v.c_str(), "TOGGLE"))
            out->state = XVT_STATE_TOGGLE;
        else
            Bad(prop, "PUSH or TOGGLE expected");
    } else if (!strcasecmp(n, "TEXT_COLOR")) {
        // The old flag is kept on failure: a bad second TEXT_COLOR does not cancel a good first
        // one, whose colour is also still in place.
        out->hasTextColor = xvt_props_color(prop, value, &out->textColor) || out->hasTextColor;
    } else if (!strcasecmp(n, "FILL_COLOR")) {
        out->hasFillColor = xvt_props_color(prop, value, &out->fillColor) || out->hasFillColor;
    } else if (!strcasecmp(n, "BACK_COLOR")) {
        out->hasBackColor = xvt_props_color(prop, value, &out->backColor) || out->hasBackColor;
    } else if (!strcasecmp(n, "DEFAULT_TEXT")) {
        // The flag tells an empty default text, DEFAULT_TEXT="", from a property that was not
        // given.
        out->hasDefaultText = true;
        out->defaultText = Unquote(value);
    }
}

}  // namespace

bool xvt_props_number(const char *prop, const char *value, long lo, long hi, long *out) {
    // A null value is read as an empty one, which has no digits and so is refused with the usual
    // message.
    std::string v = Unquote(value ? value : "");
    const char *s = v.c_str();
    bool neg = false;
    // The sign is taken only when the range reaches below zero; otherwise it stays in the text and
    // Digits refuses it.
    if (*s == '-' && lo < 0) {
        neg = true;
        s++;
    }
    long n;
    char why[80];
    snprintf(why, sizeof why, "a number from %ld to %ld expected", lo, hi);
    // A negative number is read as its magnitude against -lo.
    if (!Digits(&s, neg ? -lo : hi, &n) || *s) {
        Bad(prop, why);
        return false;
    }
    if (neg)
        n = -n;
    // The digits were held against one limit only. In the range 5 to 10 a 3 gets this far and is
    // refused here.
    if (n < lo || n > hi) {
        Bad(prop, why);
        return false;
    }
    *out = n;
    return true;
}

bool xvt_props_color(const char *prop, const char *value, COLOR *out) {
    std::string v = Unquote(value ? value : "");
    // Names are tried first; whatever matches none of them must be three numbers.
    for (const ColorName &c : kColors) {
        if (!strcasecmp(v.c_str(), c.name)) {
            *out = c.color;
            return true;
        }
    }
    const char *s = v.c_str();
    long rgb[3];
    // Blanks are allowed around each number, as in "255, 0, 0", and a comma is demanded after the
    // first two only.
    for (int i = 0; i < 3; i++) {
        while (*s == ' ')
            s++;
        if (!Digits(&s, 255, &rgb[i])) {
            Bad(prop, "r,g,b (each 0 to 255) or a colour name expected");
            return false;
        }
        while (*s == ' ')
            s++;
        if (i < 2 && *s++ != ',') {
            Bad(prop, "r,g,b (each 0 to 255) or a colour name expected");
            return false;
        }
    }
    // Anything after the third number, such as a fourth one, spoils the whole value.
    if (*s) {
        Bad(prop, "r,g,b (each 0 to 255) or a colour name expected");
        return false;
    }
    COLOR c = XVT_MAKE_COLOR(rgb[0], rgb[1], rgb[2]);
    // A triple equal to the rgb part of a standard colour is replaced by that colour's own word,
    // so both spellings give the same COLOR.
    for (const ColorName &k : kColors) {
        if (XVT_COLOR_RGB(k.color) == c) {
            c = k.color;
            break;
        }
    }
    *out = c;
    return true;
}

// The result is reset before the list is looked at, so an empty or null list yields plain
// defaults. Entries are applied in order, and a later valid one overrides an earlier one.
void xvt_props_parse(const char *const *props, int count, bool withTitle, XvtProps *out) {
    if (!out)
        return;
    *out = XvtProps{};
    if (!props || count <= 0)
        return;
    int i = 0;
    if (withTitle) {
        // A null title becomes an empty string; null entries further on are skipped by ParseOne.
        out->title = props[0] ? props[0] : "";
        i = 1;
    }
    for (; i < count; i++)
        ParseOne(props[i], out);
}

// Cuts the text at blanks outside quotes and hands each piece to ParseOne. DEFAULT_TEXT="a b"
// PLAIN gives two pieces. The quotes stay in the piece, since Unquote removes them later.
void xvt_props_parse_text(const char *text, XvtProps *out) {
    if (!out)
        return;
    *out = XvtProps{};
    if (!text)
        return;
    std::string cur;
    bool quoted = false;
    for (const char *p = text;; p++) {
        if (*p == '"')
            quoted = !quoted;
        // The terminating zero takes this branch too, even inside an open quote, so the last piece
        // is parsed before the loop ends. An unclosed quote makes the rest of the text one piece.
        if (!*p || (!quoted && isspace((unsigned char)*p))) {
            if (!cur.empty())
                ParseOne(cur.c_str(), out);
            cur.clear();
            if (!*p)
                break;
            continue;
        }
        cur += *p;
    }
}
