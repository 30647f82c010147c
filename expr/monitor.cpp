// Data monitors: the table of monitor texts (an extensible array of text
// pointers, element i holding monitor i - 1) and the pass that evaluates
// and prints them all.
#include "expr/monitor.h"

#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"
#include "support/nt.h"
#include "support/output.h"
#include "expr/hooks.h"
#include "support/ground.h"

int16_t vcMon = 1;

namespace {

XA *MonRoot;

char **MonSlot(int id)
{
    return static_cast<char **>(XAItoP(MonRoot, id + 1));
}

// vfUErrorCurWin is set for the pass and cleared on every way out.
struct ErrorsStayInWindow {
    ErrorsStayInWindow() { vfUErrorCurWin = 1; }
    ~ErrorsStayInWindow() { vfUErrorCurWin = 0; }
    ErrorsStayInWindow(const ErrorsStayInWindow &) = delete;
    ErrorsStayInWindow &operator=(const ErrorsStayInWindow &) = delete;
};

void PrintMon(int id, const char *text)
{
    Xprintf("%d %s: ", id, text);
    vsbCmd = text;
    if (TkNext() == tkEnd) {
        Xprintf("?\n");
        return;
    }
    SER se = *vseInit;
    SER *r = SeFExpr(&se);
    DisplayMode mode{0, -1, 1};
    if (r && vtk == 272) {  // "/": a display format follows
        if (v && v->pseSpare)
            *v->pseSpare = se;
        GetMode(&mode);
    }
    if (!r || SymTypeFSe(&se) == stNil) {
        Xprintf("?\n");
        return;
    }
    DisplaySe(&se, &mode, 0, 1, 1);
    Xprintf("\n");
}

}  // namespace

void InitMon(void)
{
    if (!MonRoot)
        MonRoot = NewXA(8, 8);
    vcMon = 1;
}

void InsertMon(const char *text, int length)
{
    if (!text)
        text = "";
    for (int id = 0; id < vcMon - 1; id++)
        if (strcmp(*MonSlot(id), text) == 0)
            UError("Data already being monitored `%s`", text);
    size_t n = strlen(text);
    if (length >= 0 && (size_t)length < n)
        n = (size_t)length;
    if (!MonRoot)
        MonRoot = NewXA(8, 8);
    char **slot = vcMon < INT16_MAX ? MonSlot(vcMon - 1) : nullptr;
    char *copy = slot ? static_cast<char *>(malloc(n + 1)) : nullptr;
    if (!copy)
        UError("Can't monitor data: out of space");
    memcpy(copy, text, n);
    copy[n] = '\0';
    *slot = copy;
    vcMon++;
    if (vfWindows)
        expr_hooks.monitors_changed();
}

void DeleteMon(int id)
{
    if (id < 0 || id > vcMon - 2)
        UError("Unknown data monitor id '%d'", id);
    free(*MonSlot(id));
    for (int i = id; i < vcMon - 2; i++)
        *MonSlot(i) = *MonSlot(i + 1);
    *MonSlot(vcMon - 2) = nullptr;
    vcMon--;
    if (vfWindows)
        expr_hooks.monitors_changed();
}

void DeleteAllMon(void)
{
    if (vcMon > 1)
        Xprintf("Deleting monitors\n");
    while (vcMon > 1)
        DeleteMon(vcMon - 2);
}

void PrintAllMon(void)
{
    if (vcMon <= 1) {
        Xprintf("No data being monitored\n");
        return;
    }
    for (int id = 0; id < vcMon - 1; id++)
        Xprintf("%2d %s\n", id, *MonSlot(id));
}

const char *MonText(int id)
{
    return id >= 0 && id < vcMon - 1 ? *MonSlot(id) : nullptr;
}

void DoMon(void)
{
    ErrorsStayInWindow inWindow;
    // A user error clears nothing here, but an interrupted refill would;
    // the refill state the pass began in is the one to go back to.
    int16_t winUpdate = vfWinUpdate;
    for (int id = 0; id < vcMon - 1; id++) {
        const char *savedCmd = vsbCmd;
        int16_t savedDef = expr_hooks.default_command();
        try {
            RecoveryPoint rp;
            // Between monitors is a safe point for a pending Ctrl-C.
            ServiceInterruptRequest();
            PrintMon(id, *MonSlot(id));
        } catch (const QpkUnwind &u) {
            vsbCmd = savedCmd;
            expr_hooks.set_default_command(savedDef);
            if (u.code != UNWIND_USER_ERROR)
                throw;
            if (!vfWinUpdate && winUpdate)
                vfWinUpdate = winUpdate;
            if (vfWindows)
                ground_hooks.print_window(7, "\n");
            continue;
        }
        vsbCmd = savedCmd;
        expr_hooks.set_default_command(savedDef);
    }
}
