// The display capture with its outcome: what displaying a value would print,
// with messages silenced and errors trapped, so that one element that cannot
// be shown costs only its own text.
#include <cstdlib>

#include "cmd/capture.h"
#include "gui/datawin/tma.h"
#include "support/error.h"

namespace {

struct Silent {
    int saved = gfSilentParsing;
    Silent() { gfSilentParsing = 1; }
    ~Silent() { gfSilentParsing = saved; }
    Silent(const Silent &) = delete;
    Silent &operator=(const Silent &) = delete;
};

}  // namespace

char *catch_DisplaySe_status(SER *se, const DisplayMode *mode, int *status) {
    int outcome = 0;
    char *text = nullptr;
    try {
        Silent silent;
        RecoveryPoint guard;
        text = catch_DisplaySe_output(se, mode, nullptr);
    } catch (const QpkUnwind &u) {
        outcome = u.code == UNWIND_INTERRUPT ? 2 : 1;
    }
    if (status)
        *status = outcome;
    return text;
}
