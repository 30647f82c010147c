// Window rectangles kept as settings, and the quoting of texts that are
// stored to be read back inside double quotes.
#pragma once

struct RCT;

// Stores the rectangle as "(left,top,right,bottom)" under "<name>.rectangle".
void SetRctRes(const char *name, const RCT *rct);
// The text with its inner double quotes escaped by a backslash, for a
// setting that is read back as a quoted text; a buffer reused by each call.
const char *DqStr2Str(const char *text);
