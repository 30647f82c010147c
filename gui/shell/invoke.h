// Opening dialogs and windows by resource id: the one entry through which
// the shell opens any of them.
#pragma once

// Opens the dialog or window of resource id rid with the caller's argument
// and answers what its opener answers: as a rule the new window (as a
// long), for a modal dialog its result; 0 for none.
long invoke(int rid, void *arg);
