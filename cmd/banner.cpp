// The identification banner: one 78-character line naming the product family,
// the product and its version, with a fixed trailer ending at column 77.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/optfile.h"
#include "cpu/cpu.h"
#include "support/version.h"
#include "target/target.h"

// Keeps a private copy of the family text and rebuilds the line from it in one static buffer, so
// each id_header call overwrites the previous result.
static char *sbFamily;
static char sbHeader[79];

static const char kTrailer[] = "(c) QPK\n";

const char *jvr_set_id_family(const char *text) {
    if (!text)
        return text;
    char *copy = strdup(text);
    if (!copy)
        return text;
    // Freed only after the copy succeeds: text may be the stored string itself, and a failed
    // strdup keeps the old family.
    free(sbFamily);
    sbFamily = copy;
    return copy;
}

// Nothing is shown in this system.
const char *id_message(const char *text) { return text; }

const char *id_header(void) {
    memset(sbHeader, ' ', 78);
    sbHeader[78] = '\0';
    size_t col = 0;
    if (sbFamily) {
        size_t len = strlen(sbFamily);
        if (len > 77)
            len = 76;
        memcpy(sbHeader, sbFamily, len);
        col = len + 1;
    }
    size_t trailerLen = strlen(kTrailer);
    size_t trailerAt = 78 - trailerLen;
    if (col < 78) {
        size_t len = strlen(id_product);
        if (len > 78 - col)
            len = 78 - col;
        memcpy(sbHeader + col, id_product, len);
        char version[40];
        int vlen = snprintf(version, sizeof version, " v%.7s r%.2s", sw_version, sw_revision);
        if (vlen < 0)
            vlen = 0;
        size_t at = col + strlen(id_product);
        size_t limit = 78 - (size_t)vlen - trailerLen;
        // A long product name loses its tail to the version: with 13 version characters and the
        // 8-character trailer, it starts at 57 at the latest.
        if (at > limit)
            at = limit;
        memcpy(sbHeader + at, version, (size_t)vlen);
    }
    // Written last, over whatever reached columns 70 to 77.
    memcpy(sbHeader + trailerAt, kTrailer, trailerLen);
    return sbHeader;
}
