// The two guards the ordinary SIGINT handler uses: the instrument's cancel
// and its error text. Kept apart from the other guards so that a program
// that links fakes of these two (the command interpreter's tests) does not
// pull them in twice with the rest of the guard module.
#include "calllog/gdilog.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"

int gdi_DiGdiCancel(void) {
    // Fixer calls this on every Ctrl-C, also before any library is bound:
    // then there is nothing to cancel.
    if (!DigdiEntryTable.DiGdiCancel) return DI_OK;
    gdi_TryLockInterface(1);
    DiReturnT rc = gdilog_DiGdiCancel();
    gdi_UnlockInterface();
    return rc;
}

int gdi_DiErrorGetMessage(const char **text) {
    const char *message = gdi_FetchErrorMessage();
    if (text) *text = message;
    return 0;
}
