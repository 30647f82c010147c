// The openers that invoke calls, one per dialog or window by resource id,
// each built by the area that owns the dialog or window. Each takes the
// caller's argument (as a rule the parent window; a few take a record) and
// answers the new window as a long, or for a modal dialog its result; 0
// when nothing was opened.
#pragma once

#include "platform/xvt/xvt.h"

// The record the file dialogs 103 and 106 are opened with: the issuing
// window and the menu id the dialog takes its mode from.
struct MenuDialogRequest {
    WINDOW win;
    int id;
};
// The record the breakpoints dialog 185 is opened with: the native handle
// of the issuing window and two words that are 0 from the menu.
struct InvokeBpDlgArg {
    long parent;
    long first, second;
};

// The dialogs (gui/dialogs/), the shell's own (gui/shell/), the data
// windows' (gui/datawin/) and the data-analysis dialogs (gui/analysis/).
long invoke_dlg101(void *arg);
long invoke_dlg103(void *arg);
long invoke_dlg106(void *arg);
long invoke_dlg107(void *arg);
long invoke_dlg108(void *arg);
long invoke_dlg109(void *arg);
long invoke_dlg110(void *arg);
long invoke_dlg113(void *arg);
long invoke_dlg114(void *arg);
long invoke_dlg115(void *arg);
long invoke_dlg117(void *arg);
long invoke_dlg127(void *arg);
long invoke_dlg133(void *arg);
long invoke_dlg134(void *arg);
long invoke_dlg135(void *arg);
long invoke_dlg143(void *arg);
long invoke_dlg147(void *arg);
long invoke_dlg148(void *arg);
long invoke_dlg149(void *arg);
long invoke_dlg153(void *arg);
long invoke_dlg154(void *arg);
long invoke_dlg156(void *arg);
long invoke_D_MODVAR(void *arg);
long invoke_D_FORMTYPE(void *arg);
long invoke_dlg159(void *arg);
long invoke_dlg160(void *arg);
long invoke_dlg161(void *arg);
long invoke_dlg162(void *arg);
long invoke_dlg163(void *arg);
long invoke_dlg164(void *arg);
long invoke_dlg165(void *arg);
long invoke_dlg166(void *arg);
long invoke_dlg167(void *arg);
long invoke_dlg168(void *arg);
long invoke_dlg171(void *arg);
long invoke_dlg172(void *arg);
long invoke_dlg174(void *arg);
long invoke_dlg175(void *arg);
long invoke_dlg179(void *arg);
long invoke_dlg180(void *arg);
long invoke_dlg181(void *arg);
long invoke_dlg185(void *arg);
long invoke_dlg201(void *arg);
long invoke_dlg514(void *arg);
long invoke_dlg516(void *arg);
long invoke_dlg519(void *arg);
// The load statistics dialog; mode 0 closes an open one first.
long invoke_dlg152(void *parent, long mode);
// The save-options dialog over the parent: form 1 the exit form, 0 the plain
// save-options form; 4 for OK (also when its resource is missing).
int invoke_dlg151(void *parent, int form);

// The windows: the thirteen kernel-object windows (300 .. 312), the colour
// and font preferences, the command window, the terminal, symbolic-register
// and register initialisation windows.
long invoke_win100(void *arg);
long invoke_win101(void *arg);
long invoke_win102(void *arg);
long invoke_win103(void *arg);
long invoke_win104(void *arg);
long invoke_win105(void *arg);
long invoke_win106(void *arg);
long invoke_win107(void *arg);
long invoke_win108(void *arg);
long invoke_win109(void *arg);
long invoke_win110(void *arg);
long invoke_win111(void *arg);
long invoke_win112(void *arg);
long invoke_win505(void *arg);
long invoke_win513(void *arg);
long invoke_win526(void *arg);
long invoke_win527(void *arg);
long invoke_win528(void *arg);
// Windows created hidden when flags is 0 (source, trace, stack, register,
// data), which EmitEvents then brings into shape.
long invoke_win503(void *arg, long flags);
long invoke_win509(void *arg, long flags);
long invoke_win510(void *arg, long flags);
long invoke_win511(void *arg, long flags);
long invoke_W_DATA(void *arg, long flags);

// Brings a window created hidden into shape: its creation, size and update
// events, then all events, and shown when show is non-zero. Returns win.
WINDOW EmitEvents(WINDOW win, long flags, int show);
