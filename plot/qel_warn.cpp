// The plot-script warning store.
#include "plot/qel_warn.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The first stored entries are the ones in use, and stored stays at or below 8. Being static, the
// store starts zeroed and needs no setup call.
struct WarningStore {
    char *texts[QEL_MAX_WARNINGS]; // null: the copy could not be made
    int stored;
    int overflow;
};

WarningStore vws;

} // namespace

void warn(const char *format, ...)
{
    if (vws.stored >= QEL_MAX_WARNINGS) {
        // Saturate: a run that warns without end must not wrap the count.
        if (vws.overflow < 0x7fffffff)
            vws.overflow++;
        return;
    }
    char buffer[QEL_WARNING_BUFFER];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A formatting error still records a warning, with an empty text.
    if (n < 0)
        buffer[0] = '\0';
    // The slot is counted even when strdup returns null; printing then puts a substitute text in
    // its place, so the number of warnings stays right.
    vws.texts[vws.stored++] = strdup(buffer);
}

int qel_get_n_warnings()
{
    // Matches the number of callbacks made by qel_print_warnings: 3 warnings give 3, and 12 give
    // 9, eight texts and one summary.
    return vws.stored + (vws.overflow != 0 ? 1 : 0);
}

void qel_print_warnings(qel_warning_fn callback, void *user_data)
{
    if (!callback)
        return;
    for (int i = 0; i < vws.stored; i++)
        callback(vws.texts[i] ? vws.texts[i] : "<warning: lost warning due to memory shortage>",
                 user_data);
    if (vws.overflow != 0)
        callback("<warning: warning buffer overflow>", user_data);
}

void qel_clear_warnings()
{
    for (int i = 0; i < vws.stored; i++) {
        free(vws.texts[i]);
        vws.texts[i] = nullptr;
    }
    vws.stored = 0;
    vws.overflow = 0;
}
