// The lists the target choices are made from: the CPU names the target
// configuration allows, and the execution environments and configurations
// the instrument library offers.
#pragma once

#include "platform/xvt/xvt.h"

// Names of the CPU names' list are cut to this many characters.
enum { TARGET_CFG_CPU_NAME_MAX = 255 };

// A new sorted list of the names of "cpu_type" (separated by blanks and
// tabs), each cut to 255 characters; with a filter, only the names found in
// it. *count gets the number taken. Null and 0 for no names.
SLIST get_target_cfg_cpu_list(SLIST filter, int *count);
// Fills the lists asked for (either pointer may be null) from the
// instrument library, loading and releasing it around the questions when
// load is set; with an environment name, that environment is selected
// before the configurations are read. 1 when every list asked for was
// obtained (the caller destroys them), else 0.
int PeekGdiConfigsExecEnvs(int load, const char *envName, SLIST *envs, SLIST *configs);
// The busy window "Target Initialization" with the text, and its closing.
void display_loading_GDI_dll_message(const char *text);
void hide_loading_GDI_dll_message(void);
