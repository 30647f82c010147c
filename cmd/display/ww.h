// The character-window interface: the WW (window) and VW (virtual, scroll-back
// window) operations that the display layer draws through besides the GUI's
// output buffers. The operations sit in one table of functions so that a
// back end plugs in by installing its table, without touching the layer.
// Two back ends exist: the null one (every operation answers at once with a
// fixed result and draws nothing) and the terminal one of wwterm.h, where
// window 0 reads and writes the terminal.
#pragma once

// Opaque, non-null handles of a character window and a virtual window.
typedef struct WWWindow *WW;
typedef struct VWWindow *VW;

// Results of the line readers: 1 stops reading, 2 a complete line; other
// codes are special keys of a keyboard back end.
enum { WW_KEY_STOP = 1, WW_KEY_LINE = 2 };

struct WWBackEnd {
    int (*Init)(void);    // non-zero when ready
    void (*Finish)(void);
    int (*IsColor)(void); // non-zero on a colour display
    void (*Size)(int *lines, int *cols);
    // Null only when the window cannot be made.
    WW (*Open)(int lines, int cols, int row, int col, WW parent, VW vw, int s1, int s2, int s3,
               int s4, int s5);
    void (*Close)(WW ww);  // none is ignored
    VW (*VWCreate)(int lines);
    void (*VWDelete)(VW vw);  // none is ignored
    void (*RedisplayAll)(void);
    int (*SetBorder)(WW ww);
    int (*MoveResize)(WW ww, int lines, int cols, int row, int col);
    void (*AddStr)(WW ww, const char *text);
    // Reads a line into buf (size bytes) after showing prompt; one of the
    // codes above.
    int (*GetStr)(WW ww, const char *prompt, char *buf, int size, int fColor, int fKeys);
    int (*ASGetStr)(WW ww, const char *prompt, char *buf, int size, int f1, int f2);
    int (*Scroll)(WW ww, int lines);
    int (*IsMore)(void);
    int (*Overwrite)(WW ww, int line, int col, const char *text, int attr);
    void (*Touch)(WW ww);
    void (*Refresh)(WW ww);
    void (*Clear)(WW ww);
    void (*Label)(WW ww, const char *text, char where);  // 'T' top, 'B' bottom
    // which 'T'; kind 'N' normal or 'H' highlight.
    void (*SetColor)(WW ww, char which, char kind, int fg, int bg);
    void (*SetEcho)(WW ww, int on);
    void (*Highlight)(WW ww);
    void (*Dump)(WW ww);
    void (*Suspend)(WW ww);
    void (*Resume)(WW ww);
    int (*GetColumn)(WW ww);
    void (*SyncCursor)(WW ww);
    void (*SyncAtColumn0)(WW ww);
    void (*ClearLLine)(WW ww);
    void (*WriteLLine)(WW ww, const char *text);
};

// The null back end, and the table in use (the null one unless another
// was installed).
extern const WWBackEnd WWNullBackEnd;
extern const WWBackEnd *vpWWBackEnd;
// Installs a back end (null: the null back end); takes effect at the next
// DspInit.
void WWSetBackEnd(const WWBackEnd *be);

inline int WWInit(void) { return vpWWBackEnd->Init(); }
inline void WWFinish(void) { vpWWBackEnd->Finish(); }
inline int fWWIsColor(void) { return vpWWBackEnd->IsColor(); }
inline void WWSize(int *lines, int *cols) { vpWWBackEnd->Size(lines, cols); }
inline WW WWOpen(int lines, int cols, int row, int col, WW parent, VW vw, int s1, int s2, int s3,
                 int s4, int s5) {
    return vpWWBackEnd->Open(lines, cols, row, col, parent, vw, s1, s2, s3, s4, s5);
}
inline void WWClose(WW ww) { vpWWBackEnd->Close(ww); }
inline VW VWCreate(int lines) { return vpWWBackEnd->VWCreate(lines); }
inline void VWDelete(VW vw) { vpWWBackEnd->VWDelete(vw); }
inline void WWRedisplayAll(void) { vpWWBackEnd->RedisplayAll(); }
inline int WWSetBorder(WW ww) { return vpWWBackEnd->SetBorder(ww); }
inline int WWMoveResize(WW ww, int lines, int cols, int row, int col) {
    return vpWWBackEnd->MoveResize(ww, lines, cols, row, col);
}
inline void WWAddStr(WW ww, const char *text) { vpWWBackEnd->AddStr(ww, text); }
inline int WWGetStr(WW ww, const char *prompt, char *buf, int size, int fColor, int fKeys) {
    return vpWWBackEnd->GetStr(ww, prompt, buf, size, fColor, fKeys);
}
inline int WWASGetStr(WW ww, const char *prompt, char *buf, int size, int f1, int f2) {
    return vpWWBackEnd->ASGetStr(ww, prompt, buf, size, f1, f2);
}
inline int WWScroll(WW ww, int lines) { return vpWWBackEnd->Scroll(ww, lines); }
inline int fWWIsMore(void) { return vpWWBackEnd->IsMore(); }
inline int WWOverwrite(WW ww, int line, int col, const char *text, int attr) {
    return vpWWBackEnd->Overwrite(ww, line, col, text, attr);
}
inline void WWTouch(WW ww) { vpWWBackEnd->Touch(ww); }
inline void WWRefresh(WW ww) { vpWWBackEnd->Refresh(ww); }
inline void WWClear(WW ww) { vpWWBackEnd->Clear(ww); }
inline void WWLabel(WW ww, const char *text, char where) { vpWWBackEnd->Label(ww, text, where); }
inline void WWSetColor(WW ww, char which, char kind, int fg, int bg) {
    vpWWBackEnd->SetColor(ww, which, kind, fg, bg);
}
inline void WWSetEcho(WW ww, int on) { vpWWBackEnd->SetEcho(ww, on); }
inline void WWHighlight(WW ww) { vpWWBackEnd->Highlight(ww); }
inline void WWDump(WW ww) { vpWWBackEnd->Dump(ww); }
inline void WWSuspend(WW ww) { vpWWBackEnd->Suspend(ww); }
inline void WWResume(WW ww) { vpWWBackEnd->Resume(ww); }
inline int WWGetColumn(WW ww) { return vpWWBackEnd->GetColumn(ww); }
inline void WWSyncCursor(WW ww) { vpWWBackEnd->SyncCursor(ww); }
inline void WWSyncAtColumn0(WW ww) { vpWWBackEnd->SyncAtColumn0(ww); }
inline void WWClearLLine(WW ww) { vpWWBackEnd->ClearLLine(ww); }
inline void WWWriteLLine(WW ww, const char *text) { vpWWBackEnd->WriteLLine(ww, text); }
