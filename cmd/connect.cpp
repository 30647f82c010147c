// Connecting the core to the instrument library (see connect.h), and the
// defaults and limits of the communication settings.
#include "cmd/connect.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

#include "cmd/callback.h"
#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/pump.h"
#include "cpu/cpu.h"
#include "exec/applio.h"
#include "exec/fss.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "expr/display.h"
#include "expr/macro.h"
#include "expr/monitor.h"
#include "expr/mufom/mufom.h"
#include "value/se.h"
#include "expr/special.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/nt.h"
#include "support/output.h"
#include "support/res.h"
#include "cmd/os.h"
#include "support/sys.h"
#include "target/target.h"

// Brings the core up against the instrument library. InitQpkCoreAndTarget prepares the library,
// connects the call-backs, builds the core tables in a fixed order and then starts the display
// layer. Connecting reads the library's feature record, whose call-back mask selects the rows of
// the table to register, and the communication settings are put in range during the same start. A
// failing step ends in Death, or in _exit with a fatal status when the display layer does not
// start.
XA *IssMapRoot = nullptr;

// The casts bring every function to one pointer type, so the compiler no longer checks a signature
// against its kind: a function in the wrong row still compiles. An added row needs
// GDI_CALLBACK_ROWS raised with it; an entry left out of the initialiser is zeroed, and its null
// fn makes the registration loop skip it.
GdiCallbackRow vGdiCallbackTable[GDI_CALLBACK_ROWS] = {
    {DI_CB_MISCELLANEOUS, reinterpret_cast<DiCallbackFnT>(GdiMiscellaneousCallback)},
    {DI_CB_LOG, reinterpret_cast<DiCallbackFnT>(GdiCommLog)},
    {DI_CB_EXITREQUEST, reinterpret_cast<DiCallbackFnT>(GdiExitRequestCallback)},
    {DI_CB_EVAL_EXPR, reinterpret_cast<DiCallbackFnT>(GdiEvalExpression)},
    {DI_CB_ADDRTOSYMBOL, reinterpret_cast<DiCallbackFnT>(GdiAddressToSymbol)},
    {DI_CB_DEBUG, reinterpret_cast<DiCallbackFnT>(GdiDebugCallback)},
    {DI_CB_RESOURCES, reinterpret_cast<DiCallbackFnT>(GdiResourcesCallback)},
    {DI_CB_EXTERNBPSET, reinterpret_cast<DiCallbackFnT>(GdiExternBpSetCallback)},
    {DI_CB_SYNCHRONIZE, reinterpret_cast<DiCallbackFnT>(GdiSynchronizeCallback)},
    {DI_CB_FEEDBACK, reinterpret_cast<DiCallbackFnT>(GdiFeedbackCallback)},
    {DI_CB_APPLI_INPUT, reinterpret_cast<DiCallbackFnT>(applio_input_callback)},
    {DI_CB_APPLI_OUTPUT, reinterpret_cast<DiCallbackFnT>(applio_output_callback)},
    {DI_CB_COMMAND, reinterpret_cast<DiCallbackFnT>(GdiCommandCallback)},
};

static const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    // The pointer stays null when the library supplies no text, and null must not reach the "%s"
    // of Death.
    return text ? text : "no error message available";
}

static void ReadFeatures(DiFeaturesT *features) {
    // Cleared first because the caller's record may be an uninitialised local; a field the library
    // leaves alone then reads as 0.
    memset(features, 0, sizeof *features);
    if (gdi_DiGdiGetFeatures(features) != DI_OK)
        Death("%s", ErrorText());
}

// Without a loaded library there is nothing to read: a process record made
// before the session opens keeps its zeroed features, and has no target
// data to show.
PRR *get_GDI_features(PRR *prr) {
    if (!prr || !fCanDoGdiCallsNow())
        return prr;
    ReadFeatures(&prr->features);
    prr->fTargetData = 1;
    return prr;
}

PRR *GdiConnectGdiDll2Qpk(PRR *prr) {
    DiFeaturesT scratch;
    DiFeaturesT *features = prr ? &prr->features : &scratch;
    ReadFeatures(features);
    for (const GdiCallbackRow &row : vGdiCallbackTable) {
        // The kind doubles as its bit in the mask, so a call-back the library does not announce is
        // never registered.
        if (!(features->dcCallbacks & row.kind) || !row.fn)
            continue;
        // Only a fatal answer ends the program; after any other result the loop goes on with the
        // next row.
        if (gdi_DiGdiAddCallback(row.kind, row.fn) == DI_ERR_FATAL)
            Death("%s", ErrorText());
    }
    return prr;
}

void ValidateResFFeatures(void) {
    int timeout = GetIntRes("em_comm_timeout");
    if (timeout < 0)
        Xprintf("Negative timeout interval (-I) value ignored.\n");
    // A negative value gets the message and then lands in the lower branch: -5 becomes 1, as 0
    // does without a message, and 250 becomes 100.
    if (timeout > 100)
        SetIntRes("em_comm_timeout", 100);
    else if (timeout < 1)
        SetIntRes("em_comm_timeout", 1);
    const char *hs = GetRes("em_comm_serial_hshake");
    if (!hs || !*hs)
        SetRes("em_comm_serial_hshake", TransOK() ? "xon" : "none");
    const char *excl = GetRes("em_comm_excl_access");
    // Only a missing or empty text gets the default; an explicit "0" is a text and stays.
    if (!excl || !*excl)
        SetBoolRes("em_comm_excl_access", 1);
}

// The first of the root-directory settings that has a value, or null.
static const char *IosRootDir(void) {
    // The order is the priority: a "#" name wins over both plain names.
    static const char *const names[] = {"#ios_root_dir", "#fss_root_dir", "ios_root_dir", "fss_root_dir"};
    for (const char *name : names)
        if (ResHasValue(name))
            return GetRes(name);
    return nullptr;
}

void InitQpkCoreAndTarget(int argc, char **argv) {
    // Static because vmode keeps pointing at it after this function has returned.
    static DisplayMode coreMode;
    try {
        RecoveryPoint venvFixer;
        mem_invalidate_cache();
        if (GdiPrepare(argc, argv, DllEventsZRN) != 0)
            Death("Incomplete initialization - Exiting Quorvex");
        // Needs the library that GdiPrepare has just made ready, since it calls into it at once.
        GdiConnectGdiDll2Qpk(v);
        KdiSetOpenArgs(argc, argv, DllEventsZRN);
        mfm_init_mf(32, I3eLibraryError, 0, nullptr, nullptr);
        IssMapRoot = NewXA(8, 4);
        InitCpu();
        InitSe();
        InitProcessTable(1);
        vfGdiKdiSymTabOk = 1;
        ValidateResFFeatures();
        InitUDF();
        initDisassembler();
        InitSpecials();
        InitMon();
        ios_init_admin(IosRootDir());
        SetFssStatus(GetBoolRes("fss_enabled"), GetBoolRes("fss_log_all"), GetBoolRes("fss_log_error"));
        mem_init_cache();
        mem_enable_caching();
        mem_enable_cache_write_through();
        coreMode = DisplayMode{dfDecimal, 1, 1};
        vmode = &coreMode;
        ksKernelLoadModule();
        ksKernelSupportInit();
    } catch (const QpkUnwind &) {
        Death("Incomplete initialization");
    }
    vfWindows = 1;
    // An interrupt during the display start is discarded, not held back; the former handler
    // returns before the result is looked at, so the failure path runs with it too.
    SigHandler previous = set_signal(SIGINT, SIG_IGN);
    int rc = DspInit();
    set_signal(SIGINT, previous);
    if (rc < 0) {
        Xprintf("Not enough memory available to start up windows.\n");
        Xprintf("Either use the -nw (no window) option or remove\n");
        Xprintf("resident programs from memory.\n");
        // A clean exit would end with status 0: a start that failed must not.
        ShutdownQpk();
        // _exit runs no atexit handlers or static destructors, so ShutdownQpk has to come first.
        _exit(QPK_EXIT_FATAL);
    }
}
