// Property strings of the toolkit's custom controls: "NAME=VALUE" texts
// ("SIZE=37x37", "STATE=PUSH", "HEIGHT=43", "TEXT_COLOR=255,0,0" or
// "TEXT_COLOR=red", "DEFAULT_TEXT=\"\"") and bare flags ("INVISIBLE").
// Every control reads its list through this one parser.
//
// A known property with a malformed or out-of-range value is ignored (its
// default stays) and reported to the error-message handler (attribute 706)
// as a warning with message id XVT_MSG_BAD_PROPERTY; unknown names are
// other controls' business and pass without a word.
#pragma once

#include <string>

#include "platform/xvt/xvt.h"

enum : unsigned long { XVT_MSG_BAD_PROPERTY = 706 };

// STATE: how a toggle-button control behaves when it is pressed.
enum { XVT_STATE_TOGGLE = 0, XVT_STATE_PUSH = 1 };

// The parsed list. A has_ flag says the property was given (and valid).
struct XvtProps {
    std::string title;  // the first string of a list that has a title
    bool invisible = false, noBorder = false, empty = false, plain = false;
    bool horizontal = true, vertical = false, autosized = true;
    bool noHorzScroll = false, noVertScroll = false;
    int state = XVT_STATE_TOGGLE;
    bool hasSize = false;
    short width = 0, height = 0;  // SIZE=WxH
    bool hasHeight = false;
    short barHeight = 0;          // HEIGHT
    short leftOffset = 0, leftStart = 0, topOffset = 0, fieldOffset = 0;
    bool hasTextColor = false, hasFillColor = false, hasBackColor = false;
    COLOR textColor = COLOR_BLACK, fillColor = COLOR_LTGRAY, backColor = COLOR_WHITE;
    bool hasDefaultText = false;
    std::string defaultText;
};

// Parses count strings (a negative count or a null list: none). With
// withTitle the first string is the title and is not parsed.
void xvt_props_parse(const char *const *props, int count, bool withTitle, XvtProps *out);
// The same for one text of blank-separated properties (quotes keep blanks).
void xvt_props_parse_text(const char *text, XvtProps *out);

// The single-value readers the parser is made of; false (after the 706
// message naming the whole property) when the value does not fit.
// A decimal number in lo..hi, without sign unless lo is negative.
bool xvt_props_number(const char *prop, const char *value, long lo, long hi, long *out);
// "r,g,b" (each 0..255) or one of the eleven standard colour names in any
// case; r,g,b of a standard colour gives that colour's word.
bool xvt_props_color(const char *prop, const char *value, COLOR *out);
