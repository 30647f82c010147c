// The GUI up, for the shell's tests: the debugger's life-cycle state of a
// started GUI and the toolkit's application running (its task window has a
// handler), which is when boxes show instead of printing. Leave puts the
// state back.
#pragma once

#include "cmd/cmd.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"

struct GuiUp {
    int savedState = 0;
    void Enter() {
        savedState = qpk_state;
        qpk_state = 2;
        xvt_be_task_window()->handler = [](WINDOW, EVENT *) -> long { return 0; };
    }
    void Leave() { qpk_state = savedState; }
};
