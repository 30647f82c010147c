// The instrument session (see session.h): two stages up, GdiPrepare when the
// core starts and GdiInit from the settings-dependent set-up, and down again
// at shutdown or when the target connection changes.
#include "instrument/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/files.h"
#include "support/output.h"
#include "support/res.h"
#include "target/target.h"
#include "instrument/hooks.h"

// Loads the debug instrument library, configures it, brings up its link and execution environment,
// and keeps the register and memory-space maps it returns. Nearly all functions work on the shared
// vGdiSession, whose loaded flag records whether a library is open, and on the process record v,
// which may still be null. GdiPrepare has to succeed before GdiInit, because GdiInit calls
// straight into the library. On the way down GdiFinish comes first, since it still talks to the
// instrument, and GdiRelease then closes and unloads it. Functions that can run without v or
// without a library test for that themselves.
GdiSessionStateT vGdiSession;
int vfGdiKdiSymTabOk = 0;

namespace {

enum { kPathMax = 1024 };

// The message comes from the library itself, so callers must fetch it before Unload. The pointer
// starts as null, so a call that delivers nothing ends in the fixed text.
const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

// The flag makes a repeated call harmless: the library is closed once per successful open, and the
// error paths and the shutdown functions can all call this freely.
void Unload(void) {
    if (vGdiSession.loaded) {
        _digdi_dllclose();
        vGdiSession.loaded = 0;
    }
}

// Answers 0 when the library is open, 2 when no name is given or the file is not found, and 5 when
// the file exists but cannot be opened. GdiPrepare hands these codes on unchanged. Success here
// means only that the library is open; the version check and gdi_DiGdiOpen follow in GdiPrepare.
int GdiLoadDll(const char *name) {
    if (vGdiSession.loaded) {
        WriteMsg("A GDI DLL/shared library was still loaded - unloading\n");
        Unload();
    }
    if (!name || !*name) {
        DisplayNote("No debug instrument DLL/shared library specified");
        return 2;
    }
    if (!GdiDllExists(name)) {
        DisplayNote("Debug instrument DLL/shared library \"%s\" not found", name);
        return 2;
    }
    char path[kPathMax];
    DllPathNameFfname(name, path, sizeof path);
    if (_digdi_dllopen(path) != 0) {
        const char *text = _digdi_dllerror();
        DisplayNote("%s in: \"%s\" (maybe a sub-DLL is not found)", text ? text : "(no error message)",
                    path);
        return 5;
    }
    vGdiSession.loaded = 1;
    return 0;
}

// selectedEnv 0 is also a valid index, so it means something only while envConnected is set.
void ClearEnvironment(void) {
    vGdiSession.envs = DiExecEnvListT{};
    vGdiSession.selectedEnv = 0;
    vGdiSession.envConnected = 0;
}

// Sends one direct command with an empty response; -1 when rejected, else 1
// when the instrument replaced the response and 0 when not.
int Direct(const char *command, const char **answer) {
    DiUserInfoT info{};
    info.duiKind = DI_UI_RESPONSE;
    // The address of this array serves as a marker. After the call a different pointer, even one
    // to another empty text or null, shows that the instrument put its own response in place,
    // which a comparison of the contents could not tell.
    static const char empty[] = "";
    info.u.szResponse = empty;
    if (gdi_DiDirectCommand(command, &info) != DI_OK)
        return -1;
    *answer = info.u.szResponse ? info.u.szResponse : "";
    return info.u.szResponse != empty ? 1 : 0;
}

// Answers 0 when configured or when there is nothing to configure, and 1 on failure. It asks for
// the features into a local record instead of using v->features, so it does not depend on the
// process record.
int GdiConfigureInstrument(void) {
    DiFeaturesT features{};
    if (gdi_DiGdiGetFeatures(&features) != DI_OK)
        return 1;
    if (!features.fDirectCommands)
        return 0;
    const char *answer = nullptr;
    // An instrument that rejects this first command is taken as one without configuration items:
    // that is success, and no item is sent.
    if (Direct("post_prepare_init", &answer) < 0)
        return 0;
    int failed = 0;
    const char *count = GetTargetConfigRes("n_target_config_items");
    if (count && *count) {
        int n = GetTargetConfigIntRes("n_target_config_items");
        // Items are numbered from 0, so a count of 2 reads target_config_item.0 and
        // target_config_item.1. A missing item is still sent, as an empty command. A failed item
        // does not end the loop: the remaining items and the finalizing command still go out, and
        // the failure is reported at the end.
        for (int i = 0; i < n; i++) {
            char name[64];
            snprintf(name, sizeof name, "%s.%d", "target_config_item", i);
            const char *item = GetTargetConfigRes(name);
            if (!item)
                item = "";
            int replaced = Direct(item, &answer);
            if (replaced < 0)
                failed = 1;
            else if (check_config_item_return(item, answer, replaced))
                failed = 1;
        }
    }
    if (Direct("post_prepare_finalize", &answer) < 0)
        return 1;
    return failed;
}

bool Empty(const char *text) {
    return !text || !*text;
}

// Connects to the environment named in the settings. Without a setting nothing changes; an
// unavailable feature or an unknown name gives a warning and leaves the default, while a failing
// call for a known environment is fatal.
void SelectEnvironment(void) {
    const char *want = GetRes("gdi_execution_environment");
    if (Empty(want))
        return;
    if (!v || !v->features.fExecEnvironments) {
        WriteMsg("Warning: Only the default execution environment is available. Ignoring '-E' "
                 "option.\n");
        ClearEnvironment();
        return;
    }
    if (gdi_DiMeeEnumExecEnv(&vGdiSession.envs) != DI_OK)
        Death("Cannot get list of supported Execution Environments");
    uint32_t n = vGdiSession.envs.dnNrEnvs;
    // The count itself stands for "not found", as valid indexes end at n - 1. With three
    // environments and no match, selected stays 3 and the test below takes the default branch. If
    // a name occurs twice, the last one wins.
    uint32_t selected = n;
    for (uint32_t i = 0; i < n && vGdiSession.envs.pszEnvNames; i++) {
        const char *name = vGdiSession.envs.pszEnvNames[i];
        if (name && strcmp(name, want) == 0)
            selected = i;
    }
    vGdiSession.selectedEnv = selected;
    if (selected < n) {
        if (gdi_DiMeeConnect(selected) != DI_OK)
            Death("Could not connect to specified execution environment");
        // From here v->features describes the chosen environment instead of the instrument's
        // default, and the link set-up and breakpoint choices that follow in GdiInit read it.
        if (gdi_DiMeeGetFeatures(selected, &v->features) != DI_OK)
            Death("Could not get specified execution environment features");
        vGdiSession.envConnected = 1;
    } else {
        WriteMsg("Invalid execution environment specified. Reverting to default.\n");
        vGdiSession.envConnected = 0;
    }
}

// Needs vfGdiKdiSymTabOk to be set already when a configuration is named, because GdiGetFeatures
// answers null until then and that counts as an error here.
void ApplyFeaturesConfig(void) {
    const char *item = GetRes("gdi_features_config_item");
    if (Empty(item))
        return;
    DiFeaturesT *f = GdiGetFeatures();
    if (!f)
        InitError(1, "Cannot retrieve target features\n");
    // The name is checked only when the instrument lists its configurations. Without a list it
    // goes to the instrument unchecked, and gdi_DiGdiSetConfig decides.
    if (f->dnNrConfig && f->pszConfig) {
        bool found = false;
        for (uint32_t i = 0; i < f->dnNrConfig; i++)
            if (f->pszConfig[i] && strcmp(f->pszConfig[i], item) == 0)
                found = true;
        if (!found)
            InitError(1, "\nConfiguration \"%s\" not supported by target\n", item);
    }
    if (gdi_DiGdiSetConfig(item) != DI_OK)
        InitError(1, "\nError in setting Configuration to \"%s\"\n", item);
}

// Does nothing unless the target is running. A refused stop is followed by a reset, and only when
// both fail is it fatal; the status is then read again, and a target that still runs is merely
// reported.
void StopRunningTarget(void) {
    DiExitStatusT st{};
    if (gdi_DiExecGetStatus(&st) != DI_OK)
        Death("Cannot get target exec status");
    if (st.dnCause != DI_WAIT_RUNNING)
        return;
    Xprintf("Stopping target...");
    // The line has no newline yet, so it is flushed to be visible while the stop call is in
    // progress.
    fflush(stdout);
    if (gdi_DiExecStop() != DI_OK) {
        Xprintf(" Failed! GDI: %s\n", ErrorText());
        Xprintf("*** Could not stop target!\n");
        Xprintf("*** Trying GDI reset...");
        fflush(stdout);
        if (gdi_DiExecResetChild() != DI_OK) {
            Xprintf(" Failed!!! GDI: %s\n", ErrorText());
            Death("Could not stop nor reset target!\n");
        }
    }
    if (gdi_DiExecGetStatus(&st) != DI_OK)
        Death("Cannot get target exec status");
    Xprintf(st.dnCause != DI_WAIT_RUNNING ? " seems ok now.\n" : " still running!!!\n");
}

// Makes sure breakpoint_method holds a usable number when the instrument has hardware breakpoints;
// without them the setting is left as it is.
void SettleBreakpointMethod(void) {
    if (!v || !v->features.dnHardwareBreakpoints)
        return;
    if (ResHasValue("breakpoint_method")) {
        const char *text = GetRes("breakpoint_method");
        char *end = nullptr;
        long m = text ? strtol(text, &end, 10) : -1;
        // The whole text must be a number: "2" is kept, but "2x" leaves end at the x and is
        // replaced, as are an empty text and the value 4.
        bool number = text && *text && end && *end == 0;
        if (number && (m == 0 || m == 1 || m == 2 || m == 3 || m == 5))
            return;
    }
    SetIntRes("breakpoint_method", v->features.fSoftwareBpPreferred ? 3 : 2);
}

}  // namespace

// Resolves the name through DllPathNameFfname just as GdiLoadDll does, so both look at the same
// path.
int GdiDllExists(const char *name) {
    if (!name || !*name)
        return 0;
    char path[kPathMax];
    DllPathNameFfname(name, path, sizeof path);
    return silent_exists(path);
}

// Answers 0 when the instrument is open and configured. Otherwise the result is a code of
// GdiLoadDll, the instrument's own error code, 5 for a version mismatch or 7 for a failed
// configuration, and the library is no longer loaded.
int GdiPrepare(int argc, char **argv, DiProcessEventsT pump) {
    int rc = GdiLoadDll(GetTargetConfigRes("debug_instrument_module"));
    if (rc)
        return rc;
    DiUInt32T version = 0;
    DiReturnT r = gdi_DiGdiVersion(&version);
    if (r != DI_OK) {
        DisplayNote("Error getting GDI version: %s", ErrorText());
        Unload();
        return (int)r;
    }
    // A library of another interface version would be called with records
    // it does not know: it is refused, not used.
    if (version != DI_INTERFACE_VERSION) {
        DisplayNote("Debug Instrument DLL/shared library version: %x", (unsigned)version);
        DisplayNote("Quorvex expects version %x", (unsigned)DI_INTERFACE_VERSION);
        Unload();
        return 5;
    }
    const char *etc = GetRes("qpkstartup_etc_dir");
    SetVolatileTargetConfigRes("config_etc_dir", etc ? etc : "");
    // A negative argc would become a huge unsigned count, so it is passed as 0.
    r = gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, (DiUInt32T)(argc < 0 ? 0 : argc),
                      argv, pump);
    if (r != DI_OK) {
        // ErrorText calls into the library, so the note has to come before Unload.
        DisplayNote("GDI initialization failure: %s", ErrorText());
        Unload();
        return (int)r;
    }
    ClearEnvironment();
    vGdiSession.selectedCpu = 0;
    vGdiSession.cpuKnown = 0;
    if (GdiConfigureInstrument()) {
        DisplayNote("GDI initialization failure: Failed to configure Debug Instrument");
        Unload();
        return 7;
    }
    return 0;
}

// Strings in the result are the pointers GetRes returned, not copies, so setup is meant for prompt
// use, as in GdiInit. Members that are not assigned stay zero from the memset.
void GdiSetupCommunication(DiCommSetupT *setup) {
    memset(setup, 0, sizeof *setup);
    const char *kind = GetRes("em_comm_dlinktype");
    if (!kind)
        kind = "";
    uint32_t mask = v ? v->features.dccCommTypes : 0;
    // An instrument that lists no link kinds needs no link, so the settings are ignored, even one
    // naming a kind. Without a process record the mask is 0 as well, but then a named kind ends in
    // InitError below.
    if (v && mask == 0) {
        setup->dccType = DI_COMM_NONE;
        return;
    }
    static const struct {
        const char *name;
        uint32_t bit;
        const char *message;
    } kinds[] = {
        {"serial", 0x1, "Communication via serial link not supported"},
        {"can_bus", 0x100, "Communication via CAN bus not supported"},
        {"tcpip", 0x8, "Communication via TCP/IP IO not supported"},
        {"device_file", 0x2000, "Communication via device files not supported"},
        {"isa_bus", 0x4000, "Communication via ISA Bus not supported"},
        {"parallel", 0x8000, "Communication via parallel port not supported"},
    };
    uint32_t chosen = 0;
    bool named = false;
    for (const auto &k : kinds) {
        if (strcmp(kind, k.name) == 0) {
            named = true;
            if (!v || !(mask & k.bit))
                InitError(1, "%s", k.message);
            chosen = k.bit;
        }
    }
    bool noHandshake = false;
    // With no recognised kind in the settings, the first supported one in this order is taken. A
    // mask of 0x9 has both 0x1 and 0x8, and gives 0x1 because it comes earlier. The CAN bus is not
    // in the list, so it must be asked for by name.
    if (!named) {
        static const uint32_t order[] = {0x2000, 0x4000, 0x1, 0x8, 0x8000};
        for (uint32_t bit : order) {
            if (mask & bit) {
                chosen = bit;
                // A serial link picked this way runs without handshake, whatever
                // em_comm_serial_hshake says; the setting counts only when "serial" was named.
                noHandshake = bit == 0x1;
                break;
            }
        }
    }
    setup->dccType = (DiCommT)chosen;
    setup->fCheckConnection = 0;
    switch (chosen) {
    case 0x1: {
        setup->u.Rs232.szPortName = GetRes("em_comm_ioport");
        setup->u.Rs232.dnBaudRate = (DiUInt32T)GetIntRes("em_comm_baud");
        const char *hs = GetRes("em_comm_serial_hshake");
        DiRs232HandshakeT h = DI_RS232_NONE;
        if (!noHandshake && hs && strcmp(hs, "xon") == 0)
            h = DI_RS232_XON_XOFF;
        else if (!noHandshake && hs && strcmp(hs, "rts") == 0)
            h = DI_RS232_RTS_CTS;
        setup->u.Rs232.drhHandshake = h;
        setup->u.Rs232.dnTimeoutFactor = (DiUInt32T)GetIntRes("em_comm_timeout");
        setup->u.Rs232.fExclusiveAccess = (DiBoolT)GetBoolRes("em_comm_excl_access");
        break;
    }
    case 0x100:
        setup->u.Can.dnBaudRate = (DiUInt32T)GetIntRes("em_comm_can_baud");
        setup->u.Can.dnTargetId = (DiUInt32T)GetIntRes("em_comm_can_targ_id");
        setup->u.Can.fLongAddressing = (DiBoolT)GetBoolRes("em_comm_can_long_addr");
        setup->u.Can.dnTimeout = (DiUInt32T)GetIntRes("em_comm_can_timeout");
        setup->u.Can.dnHostInterface = (DiUInt32T)GetIntRes("em_comm_can_host_if");
        setup->u.Can.dnHostPort = (DiUInt32T)GetIntRes("em_comm_can_host_port");
        break;
    case 0x8:
        setup->u.TcpIp.szHost = GetRes("em_comm_tcphost");
        setup->u.TcpIp.szPort = GetRes("em_comm_tcpport");
        break;
    case 0x2000:
        setup->u.DeviceFile.szFileName = GetRes("em_comm_ioport");
        break;
    case 0x4000:
        setup->u.Isa.dnPortBase = (DiUInt32T)GetIntRes("em_comm_ioport");
        setup->u.Isa.dnMemBase = (DiUInt32T)GetIntRes("em_comm_membase");
        break;
    case 0x8000:
        setup->u.Parallel.szPortName = GetRes("em_comm_parallelport");
        break;
    default:
        break;
    }
}

// The order matters: the environment decides which features hold, the link set-up reads those
// features, and the configuration is applied before the link opens. Only with the link up can the
// target be stopped and the maps be exchanged.
void GdiInit(void) {
    instrument_hooks.read_features(v);
    SelectEnvironment();
    // SelectEnvironment may have overwritten v->features since the first call.
    instrument_hooks.read_features(v);
    DiCommSetupT setup;
    GdiSetupCommunication(&setup);
    ApplyFeaturesConfig();
    DiReturnT r;
    if (vGdiSession.envConnected) {
        r = gdi_DiMeeInitIO(vGdiSession.selectedEnv, &setup);
        if (r == DI_OK)
            r = gdi_DiMeeSelect(vGdiSession.selectedEnv);
    } else {
        r = gdi_DiGdiInitIO(&setup);
    }
    if (r != DI_OK)
        InitError(1, "%s", ErrorText());
    StopRunningTarget();
    GdiInitRegisterMap();
    GdiInitMemorySpaceMap();
    if (v && v->features.fDirectCommands) {
        DiUInt32T count = 0;
        DiMenuItemT *items = nullptr;
        if (gdi_DiDirectAddMenuItem(&count, &items) == DI_OK)
            instrument_hooks.add_menu_items(count, items);
    }
    SettleBreakpointMethod();
}

// Builds a new array that the caller must free. Count 0 with a null map also results when memory
// runs out, so callers cannot tell that from a target without registers.
void GdiGetRegisterMap(uint32_t *count, GdiRegisterMapEntry **map) {
    *count = 0;
    *map = nullptr;
    if (!v || !vcpuTarget || vcpuTarget->cReg == 0)
        return;
    int n = vcpuTarget->cReg;
    GdiRegisterMapEntry *m = static_cast<GdiRegisterMapEntry *>(calloc((size_t)n, sizeof *m));
    if (!m)
        return;
    uint32_t k = 0;
    int regCount = instrument_hooks.register_count();
    for (int i = 0; i < n && i < regCount; i++) {
        // Skipped registers leave no gap, so an entry's position is not its register number. If
        // register 1 of 0 to 2 is skipped, the entries carry the numbers 0 and 2 and the count is
        // 2.
        if (!instrument_hooks.is_exec_register(i))
            continue;
        const char *name = instrument_hooks.instrument_register_name(i);
        m[k].szRegName = name ? name : "";
        m[k].dnRegNumber = (DiUInt32T)i;
        m[k].fGdiSupport = 0;
        k++;
    }
    *count = k;
    *map = m;
}

// Offers the register list to the instrument, checks what comes back, and derives the lookup table
// for IsInternalRegisterIndexSupportedByGdi. It can run again: the previous map and table are
// freed first.
void GdiInitRegisterMap(void) {
    free(vGdiSession.regMap);
    vGdiSession.regMap = nullptr;
    vGdiSession.regMapCount = 0;
    uint32_t count;
    GdiRegisterMapEntry *map;
    GdiGetRegisterMap(&count, &map);
    DiReturnT r = gdi_DiGdiInitRegisterMap(count, map, 0);
    // The instrument writes into the entries: a register number it changed
    // must still name a register of the model before it indexes anything.
    char bad[128] = "";
    uint32_t regs = 0;
    // The smaller of the two counts is the limit, so an accepted number is within both the CPU
    // description and the register model.
    if (count && vcpuTarget)
        regs = (uint32_t)(vcpuTarget->cReg < instrument_hooks.register_count() ? vcpuTarget->cReg
                                                                               : instrument_hooks.register_count());
    for (uint32_t i = 0; i < count; i++)
        if (map[i].dnRegNumber >= regs) {
            snprintf(bad, sizeof bad, "the instrument gave entry %u the register number %u, of %u registers",
                     (unsigned)i, (unsigned)map[i].dnRegNumber, (unsigned)regs);
            break;
        }
    free(vGdiSession.supported);
    vGdiSession.supported = nullptr;
    vGdiSession.supportedCount = 0;
    // A map with a bad number is dropped as a whole before it reaches the session, so no later
    // reader can index with it. The error itself is raised further down, after the instrument's
    // own result has been judged.
    if (*bad) {
        free(map);
        map = nullptr;
        count = 0;
    }
    // The session takes ownership before any error is raised, so the map stays reachable for the
    // next free even if InitError does not return.
    vGdiSession.regMap = map;
    vGdiSession.regMapCount = count;
    if (r > 7)
        InitError(1, "Unknown error while specifying registers to the target: %s", ErrorText());
    // Code 5 is only a warning, and the map remains in use; other codes besides DI_OK are errors.
    if (r == 5)
        DisplayNote("Warning: specifying registers to the target: %s", ErrorText());
    else if (r != DI_OK)
        InitError(1, "Specifying registers to the target failed: %s", ErrorText());
    if (*bad)
        InitError(1, "Specifying registers to the target failed: %s", bad);
    // The table reaches up to the highest supported number. If registers 0 and 6 are supported,
    // len is 7 and entries 1 to 5 stay 0; an unsupported register 9 does not lengthen it. Starting
    // at 1 keeps the allocation from being empty.
    int len = 1;
    for (uint32_t i = 0; i < count; i++)
        if (map[i].fGdiSupport && (int)map[i].dnRegNumber + 1 > len)
            len = (int)map[i].dnRegNumber + 1;
    int *table = static_cast<int *>(calloc((size_t)len, sizeof *table));
    // Without the table, supportedCount stays 0 and each register query falls through to the
    // is_sfr_register hook.
    if (!table)
        return;
    for (uint32_t i = 0; i < count; i++)
        if (map[i].fGdiSupport)
            table[map[i].dnRegNumber] = 1;
    vGdiSession.supported = table;
    vGdiSession.supportedCount = len;
}

// Hands the memory-space list to the instrument, which marks the spaces it supports, and keeps the
// result in the session in place of the previous map.
void GdiInitMemorySpaceMap(void) {
    free(vGdiSession.spaceMap);
    vGdiSession.spaceMap = nullptr;
    vGdiSession.spaceMapCount = 0;
    int count = 0;
    GdiMemorySpaceMapEntry *map = nullptr;
    GdiGetMemorySpaceMap(&count, &map);
    DiReturnT r = gdi_DiGdiInitMemorySpaceMap((DiUInt32T)count, map);
    if (r == 5) {
        Xprintf("GdiInitMemorySpaceMap: GDI NONFATAL: %s\n", ErrorText());
    } else if (r != DI_OK) {
        free(map);
        UError("%s", ErrorText());
    }
    // Unsupported spaces are only reported; they stay in the stored map with fGdiSupport 0, so
    // readers must test that flag.
    for (int i = 0; i < count; i++)
        if (!map[i].fGdiSupport)
            Xprintf("Memory space %s not supported by GDI implementation\n",
                    map[i].szMemSpaceName ? map[i].szMemSpaceName : "");
    vGdiSession.spaceMap = map;
    vGdiSession.spaceMapCount = count;
}

// An index outside the table, negative ones included, is not refused here but left to the
// is_sfr_register hook.
int IsInternalRegisterIndexSupportedByGdi(int index) {
    if (index >= 0 && index < vGdiSession.supportedCount && vGdiSession.supported &&
        vGdiSession.supported[index])
        return 1;
    return instrument_hooks.is_sfr_register(index);
}

// Gives the caller an array of its own to free, so it survives a new GdiInitRegisterMap. The copy
// is shallow: the szRegName pointers are shared with the session's map. Count 0 and null mean no
// map or no memory.
void GdiGetRegisterMapReturnedByGdi(uint32_t *count, GdiRegisterMapEntry **map) {
    *count = 0;
    *map = nullptr;
    if (!vGdiSession.regMapCount)
        return;
    size_t bytes = vGdiSession.regMapCount * sizeof **map;
    *map = static_cast<GdiRegisterMapEntry *>(malloc(bytes));
    if (!*map)
        return;
    memcpy(*map, vGdiSession.regMap, bytes);
    *count = vGdiSession.regMapCount;
}

// Same contract as GdiGetRegisterMapReturnedByGdi: the caller frees the array, and the name
// pointers in it are shared.
void GdiGetMemorySpaceMapReturnedByGdi(int *count, GdiMemorySpaceMapEntry **map) {
    *count = 0;
    *map = nullptr;
    if (vGdiSession.spaceMapCount <= 0)
        return;
    size_t bytes = (size_t)vGdiSession.spaceMapCount * sizeof **map;
    *map = static_cast<GdiMemorySpaceMapEntry *>(malloc(bytes));
    if (!*map)
        return;
    memcpy(*map, vGdiSession.spaceMap, bytes);
    *count = vGdiSession.spaceMapCount;
}

// Breakpoints go first, while the environment is still connected. The library stays loaded;
// GdiRelease takes care of that.
void GdiFinish(void) {
    if (v && v->bpAdmin)
        instrument_hooks.remove_all_breakpoints(v->bpAdmin);
    if (v && v->features.fExecEnvironments && vGdiSession.envConnected) {
        // Cleared before the call, so a failed disconnect is not tried again by a later GdiFinish.
        vGdiSession.envConnected = 0;
        if (gdi_DiMeeDisconnect(vGdiSession.selectedEnv, 0) != DI_OK)
            UError("Error disconnecting from current execution environment");
    }
    vGdiSession.envConnected = 0;
}

void GdiRelease(void) {
    if (vGdiSession.loaded && gdi_DiGdiClose(0) != DI_OK) {
        // Unloads before reporting, so the library is gone even if UError does not return. The
        // Unload at the end then finds nothing to do.
        Unload();
        UError("GdiFinish: Error Closing GDI");
    }
    Unload();
}

// Unloads without calling gdi_DiGdiClose; GdiRelease is the one that closes the instrument first.
void GdiCloseDll(void) {
    Unload();
}

// Answers 1 when a library was loaded, the reverse of GdiLoadDll, where 0 is success. The name
// goes to the loader as given, without DllPathNameFfname. An empty name only unloads and answers 0
// without an error box.
int GdiReloadDll(const char *name) {
    Unload();
    if (!name || !*name)
        return 0;
    if (_digdi_dllopen(name) == 0) {
        vGdiSession.loaded = 1;
        return 1;
    }
    const char *text = _digdi_dllerror();
    GdiBox(GROUND_BOX_ERROR, "Cannot open GDI library: %s",
           text ? text : "(no error message)");
    return 0;
}

// Tells only that a library is loaded, not that the instrument was opened or its link set up.
int fCanDoGdiCallsNow(void) {
    return vGdiSession.loaded;
}

int link_GDI_dynamically(void) {
    return 1;
}

// The result points into the process record and is no copy, so it changes when SelectEnvironment
// reads another environment's features and must not outlive v.
DiFeaturesT *GdiGetFeatures(void) {
    if (!v || !vGdiSession.loaded)
        return nullptr;
    if (!vfGdiKdiSymTabOk)
        return nullptr;
    return &v->features;
}

void GdiPrintVersion(void) {
    const char *id = v && v->features.szIdentification ? v->features.szIdentification : "";
    const char *rev = v && v->features.szVersion ? v->features.szVersion : "";
    Xprintf("%s, GDI interface revision %s\n", id, rev);
}

int NrGdiHardwareBreakpoints(void) {
    return v ? (int)v->features.dnHardwareBreakpoints : 0;
}

int NrGdiSoftwareBreakpoints(void) {
    return v ? (int)v->features.dnSoftwareBreakpoints : 0;
}

void GdiHaltTarget(void) {
    StopRunningTarget();
}

void GdiInitRegisters(void) {}
