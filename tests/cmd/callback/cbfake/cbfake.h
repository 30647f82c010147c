// The control record of the call-back tests' instrument library, shared by
// the library and the tests (which reach it through cbfake_control).
#pragma once

#include "target/di.h"

struct CbFakeControl {
    int verbose;                  // reports the session's close and the unload on stderr
    DiUInt32T version;            // what DiGdiVersion answers
    DiUInt32T callbackMask;       // the features' call-back mask
    int featuresFailAt;           // this features call (counted from 1) fails; 0: none
    int featuresCalls;
    char errorText[256];          // what DiErrorGetMessage gives
    DiUInt32T refuseKind;         // DiGdiAddCallback answers refuseCode for this kind
    DiReturnT refuseCode;
    DiUInt32T addOrder[16];       // kinds in the order they were registered
    int addCount;
    DiCallbackFnT callbacks[15];  // registered, by bit number
    // An exit request (flag, text) made from inside DiGdiAddCallback once
    // its kind is registered.
    int exitOnRegister;
    DiUInt32T exitFlag;
    char exitText[128];
    // Run from inside DiDirectCommand ("cbfake_run"), as if the instrument
    // called back while it works.
    void (*inside)(void *data);
    void *insideData;
    int depth;                    // calls of `inside` in progress
    int closes;                   // DiGdiClose calls
    int closesInside;             // of them, made while `inside` ran
    int directs;                  // other direct commands, the last one kept
    char lastDirect[1024];
};

extern "C" CbFakeControl *cbfake_control(void);
// Back to the defaults: interface version, no call-backs, nothing refused.
extern "C" void cbfake_reset(void);
