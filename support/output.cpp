// Output layer: where command output, messages and boxes go (hooks, the
// command window, the window being refilled, the output file), the capture of
// output into a growing text, and the paging state.
//
// The display layer and the output file are reached through the ground's
// hooks (support/ground.h), and only while vfWindows says the layer is up.
//
// Owns the three PrintHook pairs, the pending-prompt flag and the paging
// state. Printing never raises a user error.
#include "support/output.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/ground.h"

PrintHookFn print_hook = nullptr;
void *print_hook_data = nullptr;
PrintHookFn print_cmdwindow_hook = nullptr;
void *print_cmdwindow_hook_data = nullptr;
PrintHookFn print_uerror_hook = nullptr;
void *print_uerror_hook_data = nullptr;

int vfPromptPending = 0;
int vfMoreActive = 0;
int vcMoreLines = 24;

// vsnprintf that always leaves a terminated (possibly cut) text.
static void QPK_PRINTF(3, 0) vformat(char *buf, size_t size, const char *fmt, va_list ap) {
    if (vsnprintf(buf, size, fmt, ap) < 0)
        buf[0] = '\0';
}

// Ends a pending prompt line in window mode: window 0 is read again with no
// buffer, which emits the line end.
static void end_prompt_in_window(void) {
    vfPromptPending = 0;
    ground_hooks.end_prompt();
}

// The output file holds exactly the command window's text: nothing while a
// display window is refilled.
static void write_output_file(const char *text) {
    if (!vfWinUpdate)
        ground_hooks.output_file(text);
}

void vXprintf(const char *fmt, va_list ap) {
    if (!fmt)
        return;
    char text[4096];
    vformat(text, sizeof text, fmt, ap);
    if (print_hook) {
        print_hook(text, print_hook_data);
        return;
    }
    if (!vfWindows)
        return;
    if (!vfWinUpdate) {
        if (vfPromptPending)
            end_prompt_in_window();
        if (print_cmdwindow_hook) {
            print_cmdwindow_hook(text, print_cmdwindow_hook_data);
            return;
        }
    }
    ground_hooks.print_window(vfWinUpdate ? vWinUpdate : 0, text);
    write_output_file(text);
}

void Xprintf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vXprintf(fmt, ap);
    va_end(ap);
}

void WriteMsg(const char *fmt, ...) {
    if (vfPromptPending) {
        if (vfWindows) {
            end_prompt_in_window();
        } else {
            vfPromptPending = 0;
            WriteMsg("\\\n");
        }
    }
    if (!fmt)
        return;
    char text[1000];
    va_list ap;
    va_start(ap, fmt);
    vformat(text, sizeof text, fmt, ap);
    va_end(ap);
    if (!vfWindows)
        return;
    ground_hooks.print_window(0, text);
    write_output_file(text);
}

static void QPK_PRINTF(2, 0) show_box(int level, const char *fmt, va_list ap) {
    if (!fmt)
        return;
    char text[1000];
    vformat(text, sizeof text, fmt, ap);
    // Shown as it is: a percent sign in the finished text stays.
    ground_hooks.box(level, text);
}

void DisplayMsg(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    show_box(GROUND_BOX_NOTE, fmt, ap);
    va_end(ap);
}

void DisplayNote(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    show_box(GROUND_BOX_ERROR, fmt, ap);
    va_end(ap);
}

static const char *capture_out_of_memory(const char *text) {
    fputs("Warning: out of memory!\n", stderr);
    return text;
}

const char *print_hook_capture_output(const char *text, void *capture) {
    if (!text)
        return nullptr;
    PrintCapture *rec = static_cast<PrintCapture *>(capture);
    if (!rec)
        return text;
    size_t len = strlen(text);
    size_t nl = 0;
    if (rec->crlf && len > 0)
        for (const char *p = text; *p; p++)
            nl += *p == '\n';
    // Sizes are computed in 64 bits and must fit the record's int fields; a
    // text too large for them is refused like a failed allocation.
    if (len > INT_MAX)
        return capture_out_of_memory(text);
    const int64_t add = static_cast<int64_t>(len) + static_cast<int64_t>(nl);

    if (!rec->text) {
        int64_t size = (add + 151) * 3 / 2;
        if (size > INT_MAX)
            return capture_out_of_memory(text);
        char *buf = static_cast<char *>(malloc(static_cast<size_t>(size)));
        if (!buf)
            return capture_out_of_memory(text);
        buf[0] = '\0';
        rec->text = buf;
        rec->length = 0;
        rec->capacity = static_cast<int>(size);
    }
    if (static_cast<int64_t>(rec->length) + add + 1 > rec->capacity) {
        int64_t size = (static_cast<int64_t>(rec->capacity) + add + 1) * 3 / 2;
        if (size > INT_MAX)
            return capture_out_of_memory(text);
        char *buf = static_cast<char *>(malloc(static_cast<size_t>(size)));
        if (!buf)
            return capture_out_of_memory(text);
        memcpy(buf, rec->text, static_cast<size_t>(rec->length) + 1);
        free(rec->text);
        rec->text = buf;
        rec->capacity = static_cast<int>(size);
    }

    char *out = rec->text + rec->length;
    if (rec->crlf && nl > 0) {
        for (const char *p = text; *p; p++) {
            // Only a bare line feed gains its carriage return.
            if (*p == '\n' && (p == text || p[-1] != '\r'))
                *out++ = '\r';
            *out++ = *p;
        }
    } else {
        memcpy(out, text, len);
        out += len;
    }
    *out = '\0';
    rec->length = static_cast<int>(out - rec->text);
    return text;
}

int recompute_more(int n) {
    vcMoreLines = vfWindows ? ground_hooks.page_lines() : 24;
    return n;
}

int reset_more(int n) {
    vfMoreActive = 0;
    recompute_more(0);
    return n;
}

int set_more(int on) {
    if (!ground_hooks.more_allowed())
        vfMoreActive = 0;
    else
        vfMoreActive = on;
    recompute_more(0);
    return on;
}
