// The target configuration dialog (149): the configuration file, execution
// environment, instrument configuration item, CPU and source folders.
#pragma once

#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "support/vct.h"

// The dialog's state while it is open (one dialog at a time).
struct TcfgDialogState {
    std::vector<std::string> files;   // candidate configuration files, full paths
    std::vector<std::string> titles;  // parallel to files: "title", else the path
    std::vector<std::string> envs;    // from the last peek of the instrument
    std::vector<std::string> items;
    bool peeked = false;              // envs and items come from a successful peek
    std::vector<std::string> folders; // the source folders being edited
    vcts_t *editing = nullptr;        // the folder editor's copy
    std::string current;              // the file whose settings are loaded
    std::string opening;              // "qpkstartup_target_cfg" at the opening
    bool busy = false;
    bool connectionClosed = false;    // this dialog released the instrument
    bool reloadOnCancel = false;
};

// Asks whether the target may be initialised, then runs the dialog modally
// over parent; 0 when the answer was not Yes.
long invoke_dlg149(void *parent);
long tcfg_dialog_eh(WINDOW dlg, EVENT *ev);
TcfgDialogState &tcfg_state(void);

// Loads the file (its script lines run unless initial) and peeks the
// instrument's environments and items: 1, or 0 after a message.
int tcfg_load(WINDOW dlg, const char *file, int initial);
// Reloads the target-dependent module, fills the CPU list (8) and the
// configuration-item list (12) and selects in them.
void tcfg_fill_cpu_lists(WINDOW dlg);
// Titles of every listed file.
void tcfg_build_titles(void);
// Puts the file at the front of the list when it is not listed; selects it.
void tcfg_ensure_listed(WINDOW dlg, const char *file);
void tcfg_select_configuration(WINDOW dlg);
void tcfg_browse(WINDOW dlg);
// After the initialisation editor changed the configuration: 1 when its
// instrument library can be used (peeked anew when it changed).
int tcfg_recheck_instrument(WINDOW dlg, const char *chosen, const char *before);
void tcfg_refresh_source_folders(WINDOW dlg);
// OK: stores the choices and reconnects; 0 when the dialog stays open.
int tcfg_apply_and_connect(WINDOW dlg);
