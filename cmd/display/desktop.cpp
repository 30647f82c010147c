// Window rectangles kept as settings, and the quoting of texts that are
// stored to be read back inside double quotes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cmd/display/desktop.h"
#include "platform/xvt/xvt.h"
#include "support/res.h"

void SetRctRes(const char *name, const RCT *rct) {
    if (!name || !rct)
        return;
    char value[64];
    snprintf(value, sizeof value, "(%d,%d,%d,%d)", rct->left, rct->top, rct->right, rct->bottom);
    std::string key = std::string(name) + ".rectangle";
    SetRes(key.c_str(), value);
}

const char *DqStr2Str(const char *text) {
    if (!text || !strchr(text, '"'))
        return text;
    static std::string out;
    try {
        out.clear();
        for (size_t i = 0; text[i]; i++) {
            if (text[i] == '"' && i > 0 && text[i - 1] != '\\')
                out += '\\';
            out += text[i];
        }
    } catch (const std::bad_alloc &) {
        fputs("out of memory\n", stderr);
        out.clear();
        return "";
    }
    return out.c_str();
}
