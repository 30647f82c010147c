// The window rectangles of the desktop as settings: the screen's size they
// were stored on, and the reading back of a window's rectangle, rescaled
// when the screen's size changed since, or converted from the older four
// settings of a window (outer rectangles in a unit that depends on the
// settings' version). Storing one rectangle is the display layer's
// (SetRctRes).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/display/desktop.h"
#include "gui/shell/geometry.h"
#include "support/res.h"

namespace {

long Attr(long attr) { return xvt_vobj_get_attr(nullptr, attr); }

// One integer of a rectangle's coordinates: a 16-bit value.
bool ParseCoordinate(const char *&p, long *out) {
    while (*p == ' ' || *p == '\t')
        p++;
    char *end = nullptr;
    errno = 0;
    long v = strtol(p, &end, 10);
    if (end == p || errno || v < -32768 || v > 32767)
        return false;
    p = end;
    while (*p == ' ' || *p == '\t')
        p++;
    *out = v;
    return true;
}

// "(a,b,c,d)" as four coordinates; false for anything else.
bool ParseRectangle(const char *text, long v[4]) {
    if (!text)
        return false;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p++ != '(')
        return false;
    for (int i = 0; i < 4; i++) {
        if (!ParseCoordinate(p, &v[i]))
            return false;
        if (*p++ != (i < 3 ? ',' : ')'))
            return false;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    return *p == '\0';
}

// A whole integer setting; false when it is missing or no integer.
bool IntSetting(const std::string &name, long *out) {
    if (!ResHasValue(name.c_str()))
        return false;
    const char *p = GetRes(name.c_str());
    return p && ParseCoordinate(p, out) && *p == '\0';
}

short Short(double v) {
    if (v < -32768)
        return -32768;
    if (v > 32767)
        return 32767;
    return (short)v;
}

}  // namespace

void SetScreenRctRes(void) {
    RCT screen{0, 0, Short((double)Attr(ATTR_SCREEN_HEIGHT)), Short((double)Attr(ATTR_SCREEN_WIDTH))};
    SetRctRes("screen_window", &screen);
}

int GetRctRes(const char *base, RCT *rct) {
    if (!base || !rct)
        return -1;
    long width = Attr(ATTR_SCREEN_WIDTH), height = Attr(ATTR_SCREEN_HEIGHT);
    // Rescaled only when the stored screen had a size and it differs.
    bool rescale = false;
    double fx = 1, fy = 1;
    long screen[4];
    if (ParseRectangle(GetRes("screen_window.rectangle"), screen) && screen[2] > 0 && screen[3] > 0 &&
        (screen[2] != width || screen[3] != height)) {
        rescale = true;
        fx = (double)width / (double)screen[2];
        fy = (double)height / (double)screen[3];
    }
    std::string name(base, strnlen(base, 128));
    long v[4];  // left, top, right, bottom
    if (ParseRectangle(GetRes((name + ".rectangle").c_str()), v) && v[2] > v[0] && v[3] > v[1]) {
        rct->left = Short(rescale ? (double)v[0] * fx : (double)v[0]);
        rct->top = Short(rescale ? (double)v[1] * fy : (double)v[1]);
        rct->right = Short(rescale ? (double)v[2] * fx : (double)v[2]);
        rct->bottom = Short(rescale ? (double)v[3] * fy : (double)v[3]);
        return 0;
    }
    long top, left, bottom, right;
    if (!IntSetting(name + ".top", &top) || !IntSetting(name + ".left", &left) ||
        !IntSetting(name + ".bottom", &bottom) || !IntSetting(name + ".right", &right))
        return -1;
    const char *version = GetRes("ini_version");
    long long unit = 0;
    if (version && strcmp(version, "1.1") == 0)
        unit = 1000;
    else if (version && (strcmp(version, "1.2") == 0 || strcmp(version, "1.3") == 0))
        unit = 10000;
    if (unit) {
        top = (long)(top * (long long)height / unit);
        bottom = (long)(bottom * (long long)height / unit);
        left = (long)(left * (long long)width / unit);
        right = (long)(right * (long long)width / unit);
    }
    top += Attr(ATTR_TITLE_HEIGHT) + Attr(ATTR_FRAME_HEIGHT) - Attr(ATTR_SMALL_TITLE_HEIGHT);
    right -= Attr(ATTR_FRAME_WIDTH);
    bottom -= Attr(ATTR_FRAME_HEIGHT);
    if (right <= left || bottom <= top)
        return -1;
    rct->top = Short((double)top);
    rct->left = Short((double)left);
    rct->bottom = Short((double)bottom);
    rct->right = Short((double)right);
    return 0;
}
