// The target choices' lists: CPU names from the target configuration, the
// instrument library's execution environments and configurations.
#include "gui/shell/targetcfg.h"

#include <cstring>
#include <string>

#include "cmd/pump.h"
#include "cmd/shell_hooks.h"
#include "gui/dialogs/busy.h"
#include "gui/shell/app.h"
#include "gui/shell/services.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/res.h"

namespace {

// Reads the choices for a target from two sources: CPU names from a setting, and environments and
// configurations by questions to the instrument library. PeekGdiConfigsExecEnvs drives the library
// side: it can load the library, lists the environments, connects the wanted one, lists the
// configurations and releases the library again. The list builders need the library ready, so with
// load 0 that is up to the caller. Lists that are returned belong to the caller.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Features(DiFeaturesT *f) {
    *f = DiFeaturesT{};
    return gdi_DiGdiGetFeatures(f) == DI_OK;
}

// The environments' names in the library's order; null on failure.
SLIST EnvironmentList() {
    DiFeaturesT f;
    if (!Features(&f))
        return nullptr;
    SLIST list = xvt_slist_create();
    // A library without execution environments gives an empty list, which PeekGdiConfigsExecEnvs
    // takes as success; null is kept for failure.
    if (!list || !f.fExecEnvironments)
        return list;
    DiExecEnvListT envs{};
    if (gdi_DiMeeEnumExecEnv(&envs) != DI_OK) {
        xvt_slist_destroy(list);
        return nullptr;
    }
    for (DiUInt32T i = 0; envs.pszEnvNames && i < envs.dnNrEnvs; i++)
        if (envs.pszEnvNames[i])
            xvt_slist_add_at_elt(list, nullptr, envs.pszEnvNames[i], 0);
    return list;
}

// Connects the environment of that name unless it is the first (the one in
// use from the start) or unknown; the library not answering is fatal.
void SelectEnvironment(const char *name) {
    DiFeaturesT f;
    if (!Features(&f))
        Death("Cannot get features of Execution Environment");
    if (!f.fExecEnvironments)
        return;
    DiExecEnvListT envs{};
    if (gdi_DiMeeEnumExecEnv(&envs) != DI_OK)
        Death("Cannot get list of supported Execution Environments");
    // Signed, so that -1 can stand for "not found"; the test below then skips both that and
    // position 0. If a name occurs twice, the later position wins, since the loop does not stop at
    // a match.
    long index = -1;
    for (DiUInt32T i = 0; envs.pszEnvNames && i < envs.dnNrEnvs; i++)
        if (envs.pszEnvNames[i] && std::strcmp(envs.pszEnvNames[i], name) == 0)
            index = (long)i;
    if (index > 0 && gdi_DiMeeConnect((DiUInt32T)index) != DI_OK)
        Death("Error selecting Execution Environment \"%s\"", name);
}

// The configuration names in the record's order, up to the first missing
// one; null on failure.
SLIST ConfigurationList(const char *envName) {
    // The environment is connected before the features are read, because the configuration names
    // come from that later answer.
    if (envName)
        SelectEnvironment(envName);
    DiFeaturesT f;
    if (!Features(&f))
        return nullptr;
    SLIST list = xvt_slist_create();
    if (!list)
        return nullptr;
    for (DiUInt32T i = 0; f.pszConfig && i < f.dnNrConfig && f.pszConfig[i]; i++)
        xvt_slist_add_at_elt(list, nullptr, f.pszConfig[i], 0);
    return list;
}

}  // namespace

// Splits the setting at blanks and tabs. With "m1  m2 " and a filter holding just "m2", the word
// "m1" is passed over, "m2" is added and count ends as 1. No setting, or no word left, gives null
// and a count of 0. count must not be null.
SLIST get_target_cfg_cpu_list(SLIST filter, int *count) {
    *count = 0;
    const char *value = GetTargetConfigRes("cpu_type");
    if (!value || !*value)
        return nullptr;
    SLIST list = xvt_slist_create();
    if (!list) {
        shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Cannot create slist");
        return nullptr;
    }
    for (const char *p = value; *p;) {
        while (IsBlank(*p))
            p++;
        const char *end = p;
        while (*end && !IsBlank(*end))
            end++;
        // Blanks at the end of the setting leave an empty word here, which is skipped.
        if (end > p) {
            size_t len = (size_t)(end - p);
            // The name is cut before it is compared, so the filter must hold the cut form of a
            // long name. Case matters in the comparison.
            std::string name(p, len < TARGET_CFG_CPU_NAME_MAX ? len : (size_t)TARGET_CFG_CPU_NAME_MAX);
            if (!filter || is_present_in_slist(filter, name.c_str(), 0)) {
                xvt_slist_add_sorted(list, name.c_str(), 0, false, true);
                ++*count;
            }
        }
        p = end;
    }
    if (*count == 0) {
        xvt_slist_destroy(list);
        return nullptr;
    }
    return list;
}

int PeekGdiConfigsExecEnvs(int load, const char *envName, SLIST *envs, SLIST *configs) {
    // Cleared first, so the caller finds null rather than an old pointer when the library does not
    // load.
    if (envs)
        *envs = nullptr;
    if (configs)
        *configs = nullptr;
    if (load) {
        display_loading_GDI_dll_message("Retrieving GDI configurations");
        // GdiPrepare answers 0 when the library is ready.
        if (GdiPrepare(glob_argc, glob_argv, DllEventsZRN) != 0) {
            hide_loading_GDI_dll_message();
            return 0;
        }
    }
    if (envs)
        *envs = EnvironmentList();
    if (configs)
        *configs = ConfigurationList(envName);
    if (load) {
        // Released only after both lists are filled, since building them calls the library.
        GdiRelease();
        hide_loading_GDI_dll_message();
    }
    // Only the lists asked for count. A 0 can still leave one of the two filled, and that one is
    // still the caller's to destroy.
    return (envs && !*envs) || (configs && !*configs) ? 0 : 1;
}

void display_loading_GDI_dll_message(const char *text) {
    busy_window_open_modeless("Target Initialization");
    busy_window_set_text(text);
}

void hide_loading_GDI_dll_message(void) { busy_window_close(); }
