// The kernel-awareness library's life in the debugger: opened at target
// set-up with the call-backs, the CPU name and the instrument's maps,
// finalised once the windows exist (menu items, event 8), told every event,
// closed with its windows when the connection ends or the debugger stops.
//
// Opening and closing re-initialise the kernel support (rtos/ks.h), which
// installs the slots over the library while one is open and describes a
// kernel. The front end's module table is bound statically, so this is safe
// before start-up binds it again.
//
// A refusal of the library while it is being opened ends the program: the
// path returns through Death, so nothing reaches the library or the
// instrument after it (the library is not marked open yet, so the staged
// shutdown's close leaves it alone).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "instrument/session.h"
#include "rtos/hooks.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "rtos/ksm.h"
#include "support/error.h"
#include "support/files.h"
#include "support/ground.h"
#include "support/res.h"

namespace {

int kdi_library_open;
int kdi_reopen_allowed = 1;

struct KdiOpenArgs {
    int argc;
    char **argv;
    DiProcessEventsT pump;
};
KdiOpenArgs kdi_open_args;

// The register map as the library sees it: the supported registers, in map
// order.
void init_register_map(void) {
    uint32_t count = 0;
    GdiRegisterMapEntry *map = nullptr;
    GdiGetRegisterMapReturnedByGdi(&count, &map);
    uint32_t supported = 0;
    KdiRegisterMapEntry *entries = nullptr;
    if (map && count) {
        entries = static_cast<KdiRegisterMapEntry *>(std::calloc(count, sizeof *entries));
        if (entries)
            for (uint32_t i = 0; i < count; i++)
                if (map[i].fGdiSupport)
                    entries[supported++] = KdiRegisterMapEntry{map[i].szRegName, map[i].dnRegNumber};
    }
    if (!entries)
        supported = 0;
    uint32_t rc = vkdiEntry.pKdiInitRegisterMap ? vkdiEntry.pKdiInitRegisterMap(supported, entries) : 0;
    std::free(entries);
    std::free(map);
    if (rc != 0)
        Death("Init register map failed");
}

void init_memory_map(void) {
    int count = 0;
    GdiMemorySpaceMapEntry *map = nullptr;
    GdiGetMemorySpaceMapReturnedByGdi(&count, &map);
    uint32_t supported = 0;
    KdiMemoryMapEntry *entries = nullptr;
    if (map && count > 0) {
        entries = static_cast<KdiMemoryMapEntry *>(std::calloc((size_t)count, sizeof *entries));
        if (entries)
            for (int i = 0; i < count; i++)
                if (map[i].fGdiSupport)
                    entries[supported++] =
                        KdiMemoryMapEntry{map[i].szMemSpaceName, map[i].dnMemSpaceId, map[i].fGdiSupport};
    }
    if (!entries)
        supported = 0;
    uint32_t rc = vkdiEntry.pKdiInitMemoryMap ? vkdiEntry.pKdiInitMemoryMap(supported, entries) : 0;
    std::free(entries);
    std::free(map);
    if (rc != 0)
        Death("Init memory space map failed");
}

// Steps of a close after the library's menu items are gone; the library is
// open.
void close_library(void) {
    if (vkdiEntry.pKdiClose && vkdiEntry.pKdiClose() != 0)
        kdi_reopen_allowed = 0;
    kdi_close_all_windows();
    _ksm_dllclose();
    kdi_destroy_register_class_sizes();
    kdi_set_entry_copies(1);
    kdi_library_open = 0;
    // The kernel support over the library goes with it: no slot may reach
    // the unloaded library.
    ksKernelSupportInit();
}

}  // namespace

void KdiSetOpenArgs(int argc, char **argv, DiProcessEventsT pump) {
    kdi_open_args = KdiOpenArgs{argc, argv, pump};
}

int KdiDllLoaded(void) { return kdi_library_open; }

void kdi_open_library(const char *name) {
    if (kdi_library_open)
        Death("Trying to reopen KDI without close");
    if (!name) {
        kdi_set_entry_copies(1);
        return;
    }
    char path[1024];
    DllPathNameFfname(name, path, sizeof path);
    if (_ksm_dllopen(path) != 0) {
        const char *why = _ksm_dllerror();
        ground_hooks.box(GROUND_BOX_ERROR, why ? why : "");
        kdi_set_entry_copies(1);
        return;
    }
    kdi_set_entry_copies(0);
    if (vkdiEntry.pKdiOpen &&
        vkdiEntry.pKdiOpen(KdiVersion{0x120}, KdiVersion{0x110}, kdi_open_args.argc, kdi_open_args.argv,
                           kdi_open_args.pump) != 0)
        Death("Incomplete initialisation: KdiOpen() failed.");
    if (kdi_register_callbacks() != 0)
        Death("Setting KDI callbacks failed\n");
    const char *cpu = GetRes("cpu_type");
    if (vkdiEntry.pKdiSetCpuName && vkdiEntry.pKdiSetCpuName(cpu ? cpu : "") != 0)
        Death("Unknown CPU name");
    init_register_map();
    init_memory_map();
    kdi_library_open = 1;
    // The library may know the kernel now; a program load asks it again,
    // when the kernel's block can first be found.
    ksKernelSupportInit();
}

int kdi_register_callbacks(void) {
    if (!vkdiEntry.pKdiSetCallback)
        return 2;
    const char *version = vkdiEntry.pKdiGetKdiVersion ? vkdiEntry.pKdiGetKdiVersion() : nullptr;
    char newer[32];
    snprintf(newer, sizeof newer, "%d.%d.%d", 1, 2, 0);
    bool isNewer = strcmp(version ? version : "1.1", newer) == 0;
    int failures = 0;
    auto set = [&](uint32_t number, KdiCallbackFn fn) {
        if (vkdiEntry.pKdiSetCallback(number, fn) != 0)
            failures++;
    };
    for (uint32_t n = 0; n <= KDI_CB_NOT_AVAILABLE; n++)
        if (n != KDI_CB_EVALUATE)
            set(n, kdi_callback_table_entry(n));
    if (isNewer) {
        set(KDI_CB_COMMAND, kdi_callback_table_entry(KDI_CB_COMMAND));
        set(KDI_CB_EVALUATE, kdi_callback_table_entry(KDI_CB_EVALUATE));
        set(KDI_CB_READ_MEMORY_BLOCK, kdi_callback_table_entry(KDI_CB_READ_MEMORY_BLOCK));
        set(KDI_CB_WRITE_MEMORY_BLOCK, kdi_callback_table_entry(KDI_CB_WRITE_MEMORY_BLOCK));
    } else {
        set(KDI_CB_EVALUATE, reinterpret_cast<KdiCallbackFn>(kdi_cb_evaluate_current));
    }
    return failures ? 2 : 0;
}

void KdiFinalizeInit(void) {
    if (vkdiEntry.pKdiAddMenuItems) {
        uint32_t count = 0;
        KdiMenuItem *items = nullptr;
        if (vkdiEntry.pKdiAddMenuItems(&count, &items) == 0)
            rtos_hooks.add_menu_items((int)count, items);
    }
    if (vkdiEntry.pKdiEventOccurred)
        SendKdiEvent(KDI_EVENT_INITIALISED);
}

void SendKdiEvent(int event) {
    if (kdi_library_open && vkdiEntry.pKdiEventOccurred)
        vkdiEntry.pKdiEventOccurred((uint32_t)event);
}

void CloseKdi(void) {
    if (!kdi_library_open)
        return;
    // No menu item may call into the library once it is unloaded.
    rtos_hooks.remove_menu_items();
    close_library();
}

void KdiReInit(int fFinalize, const char *file) {
    if (kdi_library_open) {
        rtos_hooks.remove_menu_items();
        close_library();
    }
    if (!kdi_reopen_allowed)
        return;
    kdi_open_library(file);
    if (fFinalize)
        KdiFinalizeInit();
}

void DoKdiMenuItem(KdiMenuFn fn, void *data) {
    if (!kdi_library_open || rtos_hooks.inside_event_pump() || !fn)
        return;
    fn(data);
}
