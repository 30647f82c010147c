// Input histories: the values entered before in a dialog's fields, most
// recent first, kept in settings from one run to the next or in memory for
// the run.
#pragma once

#include "platform/xvt/xvt.h"

// Creates the memory store of the histories when it does not exist.
void history_init_admin(void);
// A new string list of the values of the settings named key1 .. keyN, up to
// the first empty one; their number goes to *count. Null (count 0) when the
// list cannot be made.
SLIST history_get_slist_from_resource(const char *key, int n, int *count);
