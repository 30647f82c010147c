// The GUI toolkit layer (XVT): the calls of the application's life cycle.
#pragma once

// Status the process exits with when the application is destroyed: 0 for a
// normal quit; the fatal exits set QPK_EXIT_FATAL (cmd/error.h) first.
extern int xvt_app_exit_status;

// Ends the application: the process exits with xvt_app_exit_status.
[[noreturn]] void xvt_app_destroy(void);
