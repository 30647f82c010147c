// A debug-instrument library for the call-back tests: every entry point of
// the interface, answering DI_OK unless its control record says otherwise,
// and calling the debugger back from inside its own calls.
//
// The unit tests drive it through cbfake_control. The program, started on
// it by the end-to-end cases, is driven by "cbfake.cfg" in the working
// directory, read at the first call, one setting a line:
//   verbose                 report the session's close and the unload
//   version <n>             the interface version answered
//   callbacks <mask>        the features' call-back mask (0x.. allowed)
//   features_fail_at <n>    that features call fails
//   error <text>            the error text
//   refuse <kind> <code>    DiGdiAddCallback's answer for that kind
//   exit_on_register <flag> <text>
//                           an exit request once DI_CB_EXITREQUEST is registered
#include "cbfake.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

CbFakeControl ctl;
bool configured;

void Defaults(void) {
    ctl = CbFakeControl{};
    ctl.version = DI_INTERFACE_VERSION;
    snprintf(ctl.errorText, sizeof ctl.errorText, "%s", "cbfake error");
}

void Configure(void) {
    if (configured)
        return;
    configured = true;
    Defaults();
    FILE *fp = fopen("cbfake.cfg", "r");
    if (!fp)
        return;
    char line[512];
    while (fgets(line, sizeof line, fp)) {
        line[strcspn(line, "\r\n")] = '\0';
        char *rest = strchr(line, ' ');
        if (rest)
            *rest++ = '\0';
        else
            rest = line + strlen(line);
        unsigned long n = strtoul(rest, nullptr, 0);
        if (!strcmp(line, "verbose")) {
            ctl.verbose = 1;
        } else if (!strcmp(line, "version")) {
            ctl.version = (DiUInt32T)n;
        } else if (!strcmp(line, "callbacks")) {
            ctl.callbackMask = (DiUInt32T)n;
        } else if (!strcmp(line, "features_fail_at")) {
            ctl.featuresFailAt = (int)n;
        } else if (!strcmp(line, "error")) {
            snprintf(ctl.errorText, sizeof ctl.errorText, "%s", rest);
        } else if (!strcmp(line, "refuse")) {
            char *end = nullptr;
            ctl.refuseKind = (DiUInt32T)strtoul(rest, &end, 0);
            ctl.refuseCode = (DiReturnT)strtoul(end, nullptr, 0);
        } else if (!strcmp(line, "exit_on_register")) {
            char *end = nullptr;
            ctl.exitOnRegister = 1;
            ctl.exitFlag = (DiUInt32T)strtoul(rest, &end, 0);
            snprintf(ctl.exitText, sizeof ctl.exitText, "%s", *end ? end + 1 : end);
        }
    }
    fclose(fp);
}

// Unmapped with the library: shows on stderr where the release happened.
struct Unloaded {
    ~Unloaded() {
        if (ctl.verbose)
            fputs("cbfake: unloaded\n", stderr);
    }
} unloaded;

// The calls a debugger that ends must not make from inside this library's
// own call (the session's close, breakpoint withdrawal, leaving an
// execution environment) are reported.
void Reentered(const char *name) {
    if (ctl.depth > 0 && ctl.verbose)
        fprintf(stderr, "cbfake: %s called from inside its own call\n", name);
}

}  // namespace

extern "C" DI_EXPORT CbFakeControl *cbfake_control(void) {
    Configure();
    return &ctl;
}

extern "C" DI_EXPORT void cbfake_reset(void) {
    configured = true;
    Defaults();
}

DiReturnT DiGdiVersion(DiUInt32T *dnGdiVersion) {
    Configure();
    if (dnGdiVersion)
        *dnGdiVersion = ctl.version;
    return DI_OK;
}

DiReturnT DiGdiOpen(DiUInt32T, DiUInt32T, DiUInt32T, char **, DiProcessEventsT) {
    Configure();
    return DI_OK;
}

DiReturnT DiGdiClose(DiBoolT) {
    ctl.closes++;
    if (ctl.depth > 0)
        ctl.closesInside++;
    Reentered("DiGdiClose");
    if (ctl.verbose)
        fputs("cbfake: session closed\n", stderr);
    return DI_OK;
}

DiReturnT DiGdiGetFeatures(DiFeaturesT *pdfFeatures) {
    Configure();
    ctl.featuresCalls++;
    if (ctl.featuresCalls == ctl.featuresFailAt)
        return DI_ERR_FATAL;
    if (pdfFeatures) {
        memset(pdfFeatures, 0, sizeof *pdfFeatures);
        pdfFeatures->szIdentification = "cbfake";
        pdfFeatures->szVersion = "1";
        pdfFeatures->dcCallbacks = ctl.callbackMask;
    }
    return DI_OK;
}

DiReturnT DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback) {
    DiUInt32T k = dcCallbackType;
    if (k == 0 || (k & (k - 1)) != 0 || k > DI_CB_COMMAND)
        return DI_ERR_PARAM;
    if (ctl.addCount < 16)
        ctl.addOrder[ctl.addCount++] = k;
    if (k == ctl.refuseKind && ctl.refuseCode != DI_OK)
        return ctl.refuseCode;
    ctl.callbacks[__builtin_ctz(k)] = Callback;
    if (k == DI_CB_EXITREQUEST && ctl.exitOnRegister) {
        auto exitRequest = reinterpret_cast<DiCbExitRequestT>(Callback);
        ctl.depth++;
        errno = ENOENT;
        // A percent sign in the finished text must stay as it is.
        exitRequest(DI_CB_EXITREQUEST, ctl.exitFlag, "%s: 100%% gone", ctl.exitText);
        ctl.depth--;
    }
    return DI_OK;
}

DiReturnT DiDirectCommand(const char *szCommand, DiUserInfoT *) {
    if (szCommand && !strcmp(szCommand, "cbfake_run")) {
        if (ctl.inside) {
            ctl.depth++;
            ctl.inside(ctl.insideData);
            ctl.depth--;
        }
        return DI_OK;
    }
    ctl.directs++;
    snprintf(ctl.lastDirect, sizeof ctl.lastDirect, "%s", szCommand ? szCommand : "(null)");
    return DI_OK;
}

DiReturnT DiErrorGetMessage(const char **pszErrorMsg) {
    if (pszErrorMsg)
        *pszErrorMsg = ctl.errorText;
    return DI_OK;
}

DiReturnT DiExecGetStatus(DiExitStatusT *pdesExitStatus) {
    if (pdesExitStatus)
        memset(pdesExitStatus, 0, sizeof *pdesExitStatus);
    return DI_OK;
}

// The rest answer DI_OK and do nothing.
DiReturnT DiGdiSetConfig(const char *) { return DI_OK; }
DiReturnT DiGdiInitIO(DiCommSetupT *) { return DI_OK; }
DiReturnT DiGdiInitRegisterMap(DiUInt32T, GdiRegisterMapEntry *, DiUInt32T) { return DI_OK; }
DiReturnT DiGdiInitMemorySpaceMap(DiUInt32T, GdiMemorySpaceMapEntry *) { return DI_OK; }
DiReturnT DiGdiCancel(void) { return DI_OK; }
DiReturnT DiGdiSynchronize(DiBoolT *) { return DI_OK; }
DiReturnT DiDirectAddMenuItem(DiUInt32T *n, DiMenuItemT **items) {
    if (n)
        *n = 0;
    if (items)
        *items = nullptr;
    return DI_OK;
}
DiReturnT DiDirectReadNoWait(DiUInt32T, char *, DiUInt32T *n) {
    if (n)
        *n = 0;
    return DI_OK;
}
DiReturnT DiMemorySetMap(DiMemoryMapT) { return DI_OK; }
DiReturnT DiMemoryGetMap(DiMemoryMapT *) { return DI_OK; }
DiReturnT DiMemorySetCpuMap(DiMemoryCpuMapT) { return DI_OK; }
DiReturnT DiMemoryGetCpuMap(DiMemoryCpuMapT *) { return DI_OK; }
DiReturnT DiMemoryDownload(DiBoolT, DiDownloadCommandT, DiDownloadFormatT, char *) { return DI_OK; }
DiReturnT DiMemoryWrite(DiAddrT, DiMemValueT *, DiUInt32T) { return DI_OK; }
DiReturnT DiMemoryRead(DiAddrT, DiMemValueT *, DiUInt32T) { return DI_OK; }
DiReturnT DiRegisterWrite(DiUInt32T, DiRegisterValueT) { return DI_OK; }
DiReturnT DiRegisterRead(DiUInt32T, DiRegisterValueT *) { return DI_OK; }
DiReturnT DiRegisterClassCreate(DiUInt32T *, DiUInt32T *, DiUInt32T) { return DI_OK; }
DiReturnT DiRegisterClassDelete(DiUInt32T) { return DI_OK; }
DiReturnT DiRegisterClassWrite(DiUInt32T, DiRegisterValueT *) { return DI_OK; }
DiReturnT DiRegisterClassRead(DiUInt32T, DiRegisterValueT *) { return DI_OK; }
DiReturnT DiBreakpointSet(DiBreakpointIdT *, DiBreakpointT) { return DI_OK; }
DiReturnT DiBreakpointClear(DiUInt32T) {
    Reentered("DiBreakpointClear");
    return DI_OK;
}
DiReturnT DiBreakpointClearAll(void) {
    Reentered("DiBreakpointClearAll");
    return DI_OK;
}
DiReturnT DiExecResetChild(void) { return DI_OK; }
DiReturnT DiExecSingleStep(DiUInt32T) { return DI_OK; }
DiReturnT DiExecContinueUntil(DiAddrT) { return DI_OK; }
DiReturnT DiExecContinue(void) { return DI_OK; }
DiReturnT DiExecContinueBackground(void) { return DI_OK; }
DiReturnT DiExecStop(void) { return DI_OK; }
DiReturnT DiCommGetAcceptableSettings(DiCommT, const char *, char ***, void *) { return DI_OK; }
DiReturnT DiTraceSwitchOn(DiBoolT) { return DI_OK; }
DiReturnT DiTraceGetInstructions(DiUInt32T, DiInstrTraceT *) { return DI_OK; }
DiReturnT DiTracePrintRawInfo(DiUInt32T, DiTraceTypeT, DiPrintRawTraceT) { return DI_OK; }
DiReturnT DiTraceGetNrOfNewFrames(DiTraceTypeT, DiUInt32T, DiTraceNewFramesT *) { return DI_OK; }
DiReturnT DiCoverageSwitchOn(DiBoolT) { return DI_OK; }
DiReturnT DiCoverageGetInfo(DiAddrT, DiUInt32T, DiUInt32T *) { return DI_OK; }
DiReturnT DiProfilingSwitchOn(DiBoolT) { return DI_OK; }
DiReturnT DiProfileGetInfo(DiProfileT *) { return DI_OK; }
DiReturnT DiStateOpen(DiUInt32T *, const char *) { return DI_OK; }
DiReturnT DiStateSave(DiUInt32T, DiUInt32T) { return DI_OK; }
DiReturnT DiStateRestore(DiUInt32T, DiUInt32T) { return DI_OK; }
DiReturnT DiStateClose(DiUInt32T, DiBoolT) { return DI_OK; }
DiReturnT DiMeeEnumExecEnv(DiExecEnvListT *) { return DI_OK; }
DiReturnT DiMeeConnect(DiUInt32T) { return DI_OK; }
DiReturnT DiMeeGetFeatures(DiUInt32T, DiFeaturesT *) { return DI_OK; }
DiReturnT DiMeeInitIO(DiUInt32T, DiCommSetupT *) { return DI_OK; }
DiReturnT DiMeeSelect(DiUInt32T) { return DI_OK; }
DiReturnT DiMeeDisconnect(DiUInt32T, DiBoolT) {
    Reentered("DiMeeDisconnect");
    return DI_OK;
}
DiReturnT DiCpuSelect(DiUInt32T) { return DI_OK; }
DiReturnT DiCpuCurrent(DiUInt32T *id) {
    if (id)
        *id = 0;
    return DI_OK;
}
DiReturnT DiProcess(void *) { return DI_OK; }
