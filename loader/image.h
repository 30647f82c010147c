// Image files and the absolute file of a process record.
#pragma once

struct PRR;

// Opens prr's absolute file for reading into prr->fpAbs, sets its symbol
// file name and file time; UError when it cannot be opened.
void OpenAndGetFileInfoFPrExec(PRR *prr);
