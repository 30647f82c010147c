// The null character-window back end: no character screen exists. Every
// operation returns at once with its fixed result; handles are small heap
// blocks that hold nothing, so that a handle is never null while it lives.
#include <cstdlib>

#include "cmd/display/ww.h"

namespace {

int NullInit(void) { return 1; }
void NullFinish(void) {}
int NullIsColor(void) { return 1; }

// 100 by 100; the layer clamps it to its own limits.
void NullSize(int *lines, int *cols) {
    if (lines)
        *lines = 100;
    if (cols)
        *cols = 100;
}

WW NullOpen(int, int, int, int, WW, VW, int, int, int, int, int) {
    return static_cast<WW>(malloc(4));
}
void NullClose(WW ww) { free(ww); }
VW NullVWCreate(int) { return static_cast<VW>(malloc(4)); }
void NullVWDelete(VW vw) { free(vw); }
void NullRedisplayAll(void) {}
int NullSetBorder(WW) { return 1; }
int NullMoveResize(WW, int, int, int, int) { return 1; }
void NullAddStr(WW, const char *) {}
// A complete line, the buffer untouched.
int NullGetStr(WW, const char *, char *, int, int, int) { return WW_KEY_LINE; }
int NullASGetStr(WW, const char *, char *, int, int, int) { return WW_KEY_LINE; }
int NullScroll(WW, int) { return 1; }
int NullIsMore(void) { return 0; }
int NullOverwrite(WW, int, int, const char *, int) { return 1; }
void NullWin(WW) {}
void NullLabel(WW, const char *, char) {}
void NullSetColor(WW, char, char, int, int) {}
void NullSetEcho(WW, int) {}
int NullGetColumn(WW) { return 1; }
void NullWriteLLine(WW, const char *) {}

}  // namespace

const WWBackEnd WWNullBackEnd = {
    .Init = NullInit,
    .Finish = NullFinish,
    .IsColor = NullIsColor,
    .Size = NullSize,
    .Open = NullOpen,
    .Close = NullClose,
    .VWCreate = NullVWCreate,
    .VWDelete = NullVWDelete,
    .RedisplayAll = NullRedisplayAll,
    .SetBorder = NullSetBorder,
    .MoveResize = NullMoveResize,
    .AddStr = NullAddStr,
    .GetStr = NullGetStr,
    .ASGetStr = NullASGetStr,
    .Scroll = NullScroll,
    .IsMore = NullIsMore,
    .Overwrite = NullOverwrite,
    .Touch = NullWin,
    .Refresh = NullWin,
    .Clear = NullWin,
    .Label = NullLabel,
    .SetColor = NullSetColor,
    .SetEcho = NullSetEcho,
    .Highlight = NullWin,
    .Dump = NullWin,
    .Suspend = NullWin,
    .Resume = NullWin,
    .GetColumn = NullGetColumn,
    .SyncCursor = NullWin,
    .SyncAtColumn0 = NullWin,
    .ClearLLine = NullWin,
    .WriteLLine = NullWriteLLine,
};

const WWBackEnd *vpWWBackEnd = &WWNullBackEnd;

void WWSetBackEnd(const WWBackEnd *be) { vpWWBackEnd = be ? be : &WWNullBackEnd; }
