// Wildcard matching (see wildcard.h).
//
// Every element but '*' matches exactly one character, so a star never needs
// more than one back-tracking point: on a mismatch the text run of the last
// star grows by one and matching resumes behind that star. This gives the
// same answers as trying every split recursively, in time proportional to
// text length times pattern length, however many stars a pattern holds.
#include "support/wildcard.h"

int wi_ismagic(const char *text)
{
    if (!text)
        return 0;
    for (; *text; text++)
        if (*text == '*' || *text == '?' || *text == '[')
            return 1;
    return 0;
}

enum SetResult { SET_NO, SET_YES, SET_UNCLOSED };

// Matches c against the set that starts just after '['; *end is set behind
// the closing ']'. Bytes are compared as signed values in ranges.
static SetResult match_set(const char *p, signed char c, const char **end)
{
    bool negate = *p == '^';
    if (negate)
        p++;
    bool found = false;
    do {
        if (!*p)
            return SET_UNCLOSED;
        signed char lo = static_cast<signed char>(*p++);
        signed char hi = lo;
        if (p[0] == '-' && p[1] != ']' && p[1] != '\0') {
            hi = static_cast<signed char>(p[1]);
            p += 2;
        }
        if (lo <= c && c <= hi)
            found = true;
    } while (*p != ']');
    *end = p + 1;
    return found != negate ? SET_YES : SET_NO;
}

int wi_match(const char *text, const char *pattern)
{
    if (!text || !pattern)
        return 0;
    const char *t = text, *p = pattern;
    const char *star_p = nullptr, *star_t = nullptr;
    for (;;) {
        if (*p == '*') {
            while (*p == '*')
                p++;
            star_p = p;
            star_t = t;
            continue;
        }
        bool ok = false;
        const char *next = p + 1;
        if (*t) {
            if (*p == '?') {
                ok = true;
            } else if (*p == '[') {
                SetResult r = match_set(p + 1, static_cast<signed char>(*t), &next);
                if (r == SET_UNCLOSED)
                    return 0;
                ok = r == SET_YES;
            } else {
                ok = *p && *p == *t;
            }
        } else if (!*p) {
            return 1;
        } else if (*p == '[') {
            // A set never matches the end, but an unclosed one fails outright;
            // either way no later split can help once the text is used up.
            return 0;
        }
        if (ok) {
            p = next;
            t++;
            continue;
        }
        if (!star_p || !*star_t)
            return 0;
        p = star_p;
        t = ++star_t;
    }
}
