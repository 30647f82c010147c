// The trace, coverage and profiling commands: each checks that the
// instrument offers the facility, reads its few arguments and hands them to
// execution control.
#pragma once

struct CmdArgs;

void CmdSio(CmdArgs *cmd);            // "sio"
void CmdTraceSetup(CmdArgs *cmd);     // "ct"
void CmdTraceOn(CmdArgs *cmd);        // "te"
void CmdTraceOff(CmdArgs *cmd);       // "td"
void CmdCoverageOn(CmdArgs *cmd);     // "ce"
void CmdCoverageOff(CmdArgs *cmd);    // "cd"
void CmdCoveredNext(CmdArgs *cmd);    // "nC"
void CmdUncoveredNext(CmdArgs *cmd);  // "nU"
void CmdCoveredPrev(CmdArgs *cmd);    // "pC"
void CmdUncoveredPrev(CmdArgs *cmd);  // "pU"
void CmdProfilingOn(CmdArgs *cmd);    // "pe"
void CmdProfilingOff(CmdArgs *cmd);   // "pd"
void CmdProfileInfo(CmdArgs *cmd);    // "proinfo"
