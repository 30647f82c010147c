// The source window's interaction: scrolling and keys, the selection and the
// line commands, the mouse, the popup menus and the cursor commands. What it
// asks of the program goes through one table whose defaults are the core's
// own calls; tests put answers of their own in their place.
#pragma once

#include <string>

#include "gui/windows/source/srcwin.h"

struct SrcActServices {
    // The code section holding adr: 1 with its first and last address, 0
    // when no module holds it.
    int (*code_section_range)(ADRT adr, ADRT *start, ADRT *end);
    // The start of the source line before adr (adr when none).
    ADRT (*preceding_line_start)(ADRT adr);
    // Where disassembling reaches target after count lines (ADRT_NONE: not found).
    ADRT (*backward_disassembly)(ADRT target, ADRT candidate, int count);
    // The numbers of the code breakpoints on a source line (at most max), and
    // the number of the breakpoint at an address (-1: none).
    int (*bp_numbers_at_line)(SymModule *module, const char *file, int32_t line, int *numbers, int max);
    int (*bp_number_at_address)(ADRT adr);
    // 1 when a function of that name exists.
    int (*function_exists)(const char *name);
    int (*data_bp_available)(void);
    // An address as an expression text.
    const char *(*address_text)(ADRT adr);
    // The quick watch's value of an expression that cannot change the target
    // into *text; 0 when it does not evaluate.
    int (*watch_value)(const char *expr, std::string *text);
    // Adds a data item to the current data window.
    void (*add_data_item)(const char *expr, int add);
};

extern SrcActServices src_act;
// The core's quick-watch evaluation (refuses expressions that could change
// the target) and data-window item.
int SrcCoreWatchValue(const char *expr, std::string *text);
void SrcCoreAddDataItem(const char *expr, int add);
void SrcActServicesReset(void);

// --- Scrolling and keys ------------------------------------------------------------

enum { SRC_SCROLL_END = 32000, SRC_SCROLL_START = -32000 };
void HandleSrcScroll(WINDOW win, const EVENT *ev);
void HandleSrcKey(WINDOW win, const EVENT *ev);
void ScrollSrcLines(WINDOW win, int delta);
void ScrollSrcColumns(WINDOW win, int delta);
void ScrollAsmView(WINDOW win, int delta);
void ScrollAsmLines(WINDOW win, int delta, int append);
void MoveSrcCursor(int delta);
void MoveAsmCursor(WINDOW win, int delta);
// Enter in the position bar's line (1) or address (2) field with its text.
void SrcPositionBarEnter(WINDOW win, int control, const char *text);

// --- Selection and line commands ---------------------------------------------------

// The text of line `line` of the view (source line or cache index), as the
// selection reads it, into buf; its length.
int SrcSelLineText(long line, char *buf, int size);
void InvertSrcSelection(WINDOW win);
void ClearShownSrcSelection(WINDOW win);
void InvertSrcRange(WINDOW win, PNT from, PNT to);
void CopySrcSelection(void);
void do_findfunc(WINDOW win);

// --- Mouse, popups and cursor commands ---------------------------------------------

struct SrcMouseState {
    int button_state = 2;
    int release_busy = 0;
    int press_line = -1, press_col = -1;
    int release_line = -1, release_col = -1;
    PNT press_cell{}, drag_cell{}, release_cell{};
    PNT press_point{};
    PNT hover_point{};
    PNT marker_press_cell{}, marker_release_cell{}, marker_press_point{};
    int coverage_popup_row = -1;
    int quick_watch_busy = 0;
};
extern SrcMouseState src_mouse;

// The mouse events of the window (E_MOUSE_DOWN, _UP, _MOVE, _DBL).
void SrcMouseEvent(WINDOW win, const EVENT *ev);
void HandleSrcMouse(WINDOW win, const EVENT *ev);
void HandleSrcMarkerMouse(WINDOW win, const EVENT *ev);
// The expression under a text position (null: none); kept until the next call.
const char *SrcExpressionAt(WINDOW win, int column, long line, int highlight, int allow_close_paren);
void SrcQuickWatch(WINDOW win, int column, long line);
void SrcRunPopupMenu(WINDOW win, PNT where);
void SrcCoveragePopupMenu(WINDOW win, PNT where);
void SrcProfilePopupMenu(WINDOW win, PNT where);
// Whether an expression may be evaluated under the pointer: no assignment,
// no ++ or --, no call.
int SrcWatchExpressionHarmless(const char *expr);
// The checks of a selected data expression: blanks around it stripped in
// place; an empty text, a ";", a line end or a single "/" refused with a
// message. 1 when it may be used.
int SrcDataExpressionOk(char *expr);

// --- The set-up dialog (519; 5191 has the same handler) ------------------------------

long D_SRCWIN_SETUP_eh(WINDOW dlg, EVENT *ev);
long invoke_dlg5191(void *parent);
