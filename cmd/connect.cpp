// Connecting the core to the instrument library (see connect.h), and the
// defaults and limits of the communication settings.
#include "cmd/connect.h"

#include <cstring>

#include "cmd/cmd.h"
#include "cmd/error.h"
#include "cmd/output.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "support/res.h"

GdiCallbackRow vGdiCallbackTable[GDI_CALLBACK_ROWS] = {
    {DI_CB_MISCELLANEOUS, nullptr},
    {DI_CB_LOG, reinterpret_cast<DiCallbackFnT>(GdiCommLog)},
    {DI_CB_EXITREQUEST, nullptr},
    {DI_CB_EVAL_EXPR, reinterpret_cast<DiCallbackFnT>(GdiEvalExpression)},
    {DI_CB_ADDRTOSYMBOL, reinterpret_cast<DiCallbackFnT>(GdiAddressToSymbol)},
    {DI_CB_DEBUG, nullptr},
    {DI_CB_RESOURCES, nullptr},
    {DI_CB_EXTERNBPSET, nullptr},
    {DI_CB_SYNCHRONIZE, nullptr},
    {DI_CB_FEEDBACK, nullptr},
    {DI_CB_APPLI_INPUT, nullptr},
    {DI_CB_APPLI_OUTPUT, nullptr},
    {DI_CB_COMMAND, nullptr},
};

static const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

static void ReadFeatures(DiFeaturesT *features) {
    memset(features, 0, sizeof *features);
    if (gdi_DiGdiGetFeatures(features) != DI_OK)
        Death("%s", ErrorText());
}

// Without a loaded library there is nothing to read: a process record made
// before the session opens keeps its zeroed features.
PRR *get_GDI_features(PRR *prr) {
    if (!prr || !fCanDoGdiCallsNow())
        return prr;
    ReadFeatures(&prr->features);
    return prr;
}

PRR *GdiConnectGdiDll2Qpk(PRR *prr) {
    DiFeaturesT scratch;
    DiFeaturesT *features = prr ? &prr->features : &scratch;
    ReadFeatures(features);
    for (const GdiCallbackRow &row : vGdiCallbackTable) {
        if (!(features->dcCallbacks & row.kind) || !row.fn)
            continue;
        if (gdi_DiGdiAddCallback(row.kind, row.fn) == DI_ERR_FATAL)
            Death("%s", ErrorText());
    }
    return prr;
}

void ValidateResFFeatures(void) {
    int timeout = GetIntRes("em_comm_timeout");
    if (timeout < 0)
        Xprintf("Negative timeout interval (-I) value ignored.\n");
    if (timeout > 100)
        SetIntRes("em_comm_timeout", 100);
    else if (timeout < 1)
        SetIntRes("em_comm_timeout", 1);
    const char *hs = GetRes("em_comm_serial_hshake");
    if (!hs || !*hs)
        SetRes("em_comm_serial_hshake", "xon");
    const char *excl = GetRes("em_comm_excl_access");
    if (!excl || !*excl)
        SetBoolRes("em_comm_excl_access", 1);
}
