// Directory services of the GUI toolkit layer: a small stack of saved
// working directories and the directory the program started in. The
// settings file is read and written in the start-up directory through them.
#pragma once

// Records the current directory as the start-up directory. The program
// entry calls it once, before anything changes directory.
int xvt_fsys_record_startup_dir(void);
// The recorded start-up directory; null before it was recorded.
const char *xvt_fsys_startup_dir(void);

// Pushes the current directory; 0 when it cannot be had or the stack is
// full (the matching restore then does nothing).
int xvt_fsys_save_dir(void);
// Changes to the start-up directory; 0 when none is recorded or chdir fails.
int xvt_fsys_set_dir_startup(void);
// Pops the directory saved last and changes back to it; 0 when nothing was
// saved by the matching save or chdir fails.
int xvt_fsys_restore_dir(void);
