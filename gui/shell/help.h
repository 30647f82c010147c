// Help through the external help browser: the topic of a GUI id (a dialog
// or window resource id) shown on request.
#pragma once

// Shows the help for the GUI id; returns id.
int qpk_help(int id);
// Shows the help for the focused window; returns x.
long xvt_help(long x);
