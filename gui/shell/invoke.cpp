// Opening dialogs and windows by resource id: the table of every id that
// invoke knows with its opener, and the guard of unattended runs (the
// setting "#timeout"), in which a modal dialog is reported in a box first;
// that box ends such a run instead of waiting for a user. Boxes go through
// the interpreter's hook table, where the shell's notify is installed.
#include "gui/shell/invoke.h"

#include "cmd/resdep.h"
#include "cpu/glue.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/openers.h"
#include "support/res.h"

namespace {

// The save-options dialog's row: it must be run directly.
const char kDirect[] = "invoke: Use direct invoke for dialog or window";

// The target's own trace dialog.
long Dlg523(void *) { return invoke_dlg523(); }

// Sorted by id.
InvokeRow vRows[] = {
    {101, invoke_dlg101, nullptr, "Modal dialog A called.", 0, 0},
    {103, invoke_dlg103, nullptr, "Modal dialog A called.", 0, 0},
    {106, invoke_dlg106, nullptr, "Modal dialog A called.", 0, 0},
    {107, invoke_dlg107, nullptr, "Modal dialog A called.", 0, 0},
    {108, invoke_dlg108, nullptr, "Modal dialog A called.", 0, 0},
    {109, invoke_dlg109, nullptr, "Modal dialog A called.", 0, 0},
    {110, invoke_dlg110, nullptr, nullptr, 0, 0},
    {113, invoke_dlg113, nullptr, "Modal dialog A called.", 0, 0},
    {114, invoke_dlg114, nullptr, "Error: Modal dialog D_EM_COMM called.", 0, 1},
    {115, invoke_dlg115, nullptr, "Modal dialog A called.", 0, 0},
    {117, invoke_dlg117, nullptr, "Modal dialog A called.", 0, 0},
    {127, invoke_dlg127, nullptr, "Modal dialog A called.", 0, 0},
    {133, invoke_dlg133, nullptr, "Modal dialog A called.", 0, 0},
    {134, invoke_dlg134, nullptr, "Modal dialog A called.", 0, 0},
    {135, invoke_dlg135, nullptr, "Modal dialog A called.", 0, 0},
    {143, invoke_dlg143, nullptr, "Modal dialog A called.", 0, 0},
    {147, invoke_dlg147, nullptr, "Modal dialog A called.", 0, 0},
    {148, invoke_dlg148, nullptr, "Modal dialog A called.", 0, 0},
    {149, invoke_dlg149, nullptr, "Error: Modal dialog D_QPKSTARTUP_OPTS called.", 0, 1},
    {151, nullptr, nullptr, kDirect, 0, 0},  // refused: run directly
    {152, nullptr, invoke_dlg152, "Modal dialog A called.", 0, 0},
    {153, invoke_dlg153, nullptr, "Modal dialog A called.", 0, 0},
    {154, invoke_dlg154, nullptr, "Modal dialog A called.", 0, 0},
    {156, invoke_dlg156, nullptr, "Modal dialog A called.", 0, 0},
    {157, invoke_D_MODVAR, nullptr, "Modal dialog A called.", 0, 0},
    {158, invoke_D_FORMTYPE, nullptr, "Modal dialog A called.", 0, 0},
    {159, invoke_dlg159, nullptr, "Modal dialog A called.", 0, 0},
    {160, invoke_dlg160, nullptr, "Modal dialog A called.", 0, 0},
    {161, invoke_dlg161, nullptr, "Modal dialog A called.", 0, 0},
    {162, invoke_dlg162, nullptr, "Modal dialog A called.", 0, 0},
    {163, invoke_dlg163, nullptr, "Modal dialog A called.", 0, 0},
    {164, invoke_dlg164, nullptr, "Modal dialog A called.", 0, 0},
    {165, invoke_dlg165, nullptr, "Modal dialog A called.", 0, 0},
    {166, invoke_dlg166, nullptr, "Modal dialog A called.", 0, 0},
    {167, invoke_dlg167, nullptr, "Modal dialog A called.", 0, 0},
    {168, invoke_dlg168, nullptr, "Modal dialog A called.", 0, 0},
    {171, invoke_dlg171, nullptr, "Modal dialog A called.", 0, 0},
    {173, invoke_dlg172, nullptr, "Modal dialog A called.", 0, 0},
    {174, invoke_dlg174, nullptr, "Modal dialog A called.", 0, 0},
    {175, invoke_dlg175, nullptr, "Modal dialog A called.", 0, 0},
    {179, invoke_dlg179, nullptr, "Modal dialog A called.", 0, 0},
    {180, invoke_dlg180, nullptr, "Modal dialog A called.", 0, 0},
    {181, invoke_dlg181, nullptr, "Modal dialog A called.", 0, 0},
    {185, invoke_dlg185, nullptr, "Modal dialog A called.", 0, 0},
    {201, invoke_dlg201, nullptr, nullptr, 0, 0},
    {300, invoke_win100, nullptr, nullptr, 0, 0},
    {301, invoke_win101, nullptr, nullptr, 0, 0},
    {302, invoke_win102, nullptr, nullptr, 0, 0},
    {303, invoke_win103, nullptr, nullptr, 0, 0},
    {304, invoke_win104, nullptr, nullptr, 0, 0},
    {305, invoke_win105, nullptr, nullptr, 0, 0},
    {306, invoke_win106, nullptr, nullptr, 0, 0},
    {307, invoke_win107, nullptr, nullptr, 0, 0},
    {308, invoke_win108, nullptr, nullptr, 0, 0},
    {309, invoke_win109, nullptr, nullptr, 0, 0},
    {310, invoke_win110, nullptr, nullptr, 0, 0},
    {311, invoke_win111, nullptr, nullptr, 0, 0},
    {312, invoke_win112, nullptr, nullptr, 0, 0},
    {503, nullptr, invoke_win503, nullptr, 1, 0},
    {505, invoke_win505, nullptr, nullptr, 0, 0},
    {509, nullptr, invoke_win509, nullptr, 1, 0},
    {510, nullptr, invoke_win510, nullptr, 1, 0},
    {511, nullptr, invoke_win511, nullptr, 1, 0},
    {512, nullptr, invoke_W_DATA, nullptr, 1, 0},
    {513, invoke_win513, nullptr, nullptr, 0, 0},
    {514, invoke_dlg514, nullptr, "Modal dialog A called.", 0, 0},
    {516, invoke_dlg516, nullptr, "Modal dialog A called.", 0, 0},
    {519, invoke_dlg519, nullptr, "Modal dialog A called.", 0, 0},
    {523, Dlg523, nullptr, "Modal dialog A called.", 0, 0},
    {526, invoke_win526, nullptr, nullptr, 0, 0},
    {527, invoke_win527, nullptr, nullptr, 0, 0},
    {528, invoke_win528, nullptr, nullptr, 0, 0},
};

}  // namespace

// Walks vRows from the top and hands out the row itself, not a copy, so a change made through the
// pointer alters what every later invoke of that id does. The id alone is the key, not the
// opener's name: 173 leads to invoke_dlg172, and 300 to invoke_win100.
InvokeRow *invoke_row(int rid) {
    for (InvokeRow &row : vRows)
        if (row.rid == rid)
            return &row;
    // An id in a gap of the table ends here: 102, for instance, lies between 101 and 103 and has
    // no row.
    return nullptr;
}

// Works in a fixed order: find the row, refuse what can't be opened, announce a modal dialog in an
// unattended run, open, then do the row's follow-up work. A result of 0 doesn't tell a refusal
// from an opener that answered 0.
long invoke(int rid, void *arg) {
    // Read afresh at every call, so a change of the setting counts from the next dialog on.
    bool unattended = ResHasValue("#timeout");
    InvokeRow *row = invoke_row(rid);
    // Must come before any use of row, which is null for an unknown id.
    if (!row) {
        shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "invoke: Unknown dialog or window");
        return 0;
    }
    // Compares the pointers, not the texts: row 151 holds kDirect itself, and a row with an equal
    // text of its own would not match. The test applies to attended runs too. Without it row 151,
    // which has neither opener, would answer 0 with no word to the user.
    if (row->guard == kDirect) {
        shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kDirect);
        return 0;
    }
    // Rows with a null guard, such as 110, 201 and the windows from 300 to 312, open without a box
    // even in an unattended run. Should notify come back, the opener below still runs.
    if (unattended && row->guard)
        shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", row->guard);
    // Remains 0 when a row has neither opener.
    long result = 0;
    // A row that had both openers set would use open2 alone, which matters when a test puts its
    // own opener into a row.
    if (row->open2)
        result = row->open2(arg, 0);
    else if (row->open)
        result = row->open(arg);
    // The result is taken for a window here, so primed may be set only where the opener answers
    // one, as in rows 503 and 509 to 512. An opener that failed with 0 is passed over.
    if (row->primed && result)
        EmitEvents(reinterpret_cast<WINDOW>(result), 0, 1);
    // Follows the opener whatever it answered, so the set-up is also redone after a result of 0.
    // Rows 114 and 149 ask for it.
    if (row->reinit)
        ReInitZrnResDep(0);
    return result;
}

// Narrows the answer to int. Where long is wider, a window handle does not survive the cast, so
// code that needs the window must call invoke itself.
int invoke_hook(int rid, void *arg) { return (int)invoke(rid, arg); }
