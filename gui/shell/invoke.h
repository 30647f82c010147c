// Opening dialogs and windows by resource id: the one entry through which
// the shell opens any of them.
#pragma once

// Opens the dialog or window of resource id rid with the caller's argument
// and answers what its opener answers: as a rule the new window (as a
// long), for a modal dialog its result; 0 for a refused or unknown id
// (after an error box).
long invoke(int rid, void *arg);
// invoke as the interpreter's hook table takes it.
int invoke_hook(int rid, void *arg);

// One resource id invoke knows: its opener (one of the two), the message
// that an unattended run shows before a modal dialog (null: none), whether
// the window is created hidden and then brought into shape and shown, and
// whether the settings-dependent set-up is redone after the dialog.
struct InvokeRow {
    int rid;
    long (*open)(void *arg);
    long (*open2)(void *arg, long second);  // called with 0 as its second argument
    const char *guard;
    short primed;
    short reinit;
};
// The row of rid, null for an id invoke does not know. Tests put openers
// of their own into rows.
InvokeRow *invoke_row(int rid);
