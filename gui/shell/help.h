// Help through the external help browser "dezazozo": started once with the
// help file and a topic on its command line, then fed further requests
// ("file;topic\n") over a pipe whose read end it was given. The topic comes
// from the GUI id (a dialog or window resource id) of the place asked from.
#pragma once

#include <string>

#include "platform/xvt/xvt.h"

// The topic of ids without a row of their own.
enum { HELP_TOPIC_DEFAULT = 11111 };

// Shows the help for the GUI id; returns id.
int qpk_help(int id);
// Help for the focused window (a cell window by its own help); returns x.
long xvt_help(long x);
// The topic of the GUI id.
int txlt_gui2topic(int id);
// The GUI id xvt_help asks for a top window of that title.
int help_gui_id_of_title(const char *title);
// The help file: "qpkstartup_etc_dir" (with a "/" when it has none at its
// end and is not empty) followed by "mfkhelp.hlp".
std::string help_file_path(void);
// The browser's process id (-1: none started) and the pipe's write end (-1:
// none), for tests.
int help_browser_pid(void);
int help_pipe_write_fd(void);
