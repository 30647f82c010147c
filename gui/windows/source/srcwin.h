// The source and disassembly window: its one state record, the services it
// reads the program through, and the entries its parts share (state and
// display entries, painting, the disassembly cache, creation, breakpoint
// markers and the external editor).
//
// The display layer's entries never draw: they change the record and
// invalidate rows; the update event paints what the record says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "target/adr.h"
#include "platform/xvt/xvt.h"

struct SymModule;
struct bp_breakpoint_t;

enum {
    SRCWIN_RID = 503,
    SRCWIN_TOOLBAR_RID = 900,
    SRCWIN_POSBAR_RID = 901,
    SRCWIN_LINE_MAX = 286,   // longest line shown
    SRCWIN_ASM_MAX = 201,    // lines kept in the disassembly cache
};

// Position-bar controls.
enum { POSBAR_LINE = 1, POSBAR_ADDRESS = 2, POSBAR_SYMBOLS = 3, POSBAR_VIEW = 4, POSBAR_STEP = 5 };

// One cached disassembly line: its address (ADRT_NONE for a source line of
// the mixed view) and what the display layer handed over with it.
struct AsmCacheNode {
    AsmCacheNode *next;
    ADRT address;
    const char *file;
    const SymModule *module;
    long line;
};

struct SrcWinState {
    int view_mode = 0;
    int window_type = 0;
    int is_open = 0;
    WINDOW window = nullptr;
    int in_event = 0;
    RCT client_rect{};
    int sel_start_line = -1, sel_start_col = -1;
    int sel_end_line = -1, sel_end_col = -1;
    int lines_in_view = 0;
    int cols_in_view = 0;
    int16_t text_top = 16;
    int16_t text_left = 0;
    int line_height = 0;
    int font_descent = 0;
    int char_width = 0;
    int first_line = 0;
    int first_col = 1;
    int view_line = 0;
    int exec_line = 0;
    const char *exec_source = nullptr;
    SymModule *view_file = nullptr;
    const char *view_source = nullptr;
    SymModule *shown_file = nullptr;
    const char *shown_source = nullptr;
    int shown_line_count = 0;
    int max_line_length = SRCWIN_LINE_MAX;
    AsmCacheNode *asm_lines = nullptr;
    AsmCacheNode *asm_last = nullptr;
    int asm_cursor = 0;
    ADRT view_address = ADRT_NONE;
    ADRT asm_exec_address = ADRT_NONE;
    int asm_first_visible = -1;
    int asm_last_index = -1;
    ADRT asm_first_address = ADRT_NONE, asm_end_address = ADRT_NONE;
    int asm_rebuilt = 0;
    WINDOW toolbar = nullptr;
    int16_t toolbar_visible = 1;
    WINDOW statbar = nullptr;
    int toolbar_height = 29;
    int marker_width = 8, marker_height = 8;
    int bp_image_id = 2101, code_image_id = 2111;
    int16_t marker_top = 0, marker_x = 3;
    int16_t coverage_display = 0;
    int16_t coverage_x = 0;
    int16_t profiling_display = 0;
    int16_t profile_x = 0;
    int profile_width = 0;
    int profile_mode = 0;
    double total_time = 0;
    const void *cached_function = nullptr;
    double function_time = 0;
    const void *cached_module = nullptr;
    double module_time = 0;
    char *window_title = nullptr;
};

extern SrcWinState src;

// How the window reads the program, the breakpoints, coverage and the
// interpreter. The defaults are the core's own calls on the current process
// record; tests put answers of their own in their place.
struct SrcWinServices {
    // The current process record's current module, source, line and
    // position address; its scratch module.
    SymModule *(*cur_module)(void);
    const char *(*cur_source)(void);
    long (*cur_line)(void);
    ADRT (*cur_address)(void);
    SymModule *(*scratch_module)(void);
    void (*set_cur_line)(long line);
    void (*set_cur_address)(ADRT adr);
    // Lines of the module's file; makes the file current; reads a line of
    // the current file (at most size bytes).
    int32_t (*num_lines)(const SymModule *module);
    int (*open_source)(SymModule *module, const char *file);
    long (*get_src_line)(long line, char *buf, int size);
    int (*line_has_code)(const SymModule *module, const char *file, int32_t line);
    ADRT (*line_address)(const SymModule *module, const char *file, int32_t line);
    const char *(*srcfile_by_address)(SymModule **module, ADRT adr);
    SymModule *(*srcline_by_address)(int32_t *line, ADRT adr);
    // Breakpoint kinds: 0 none, 1 disabled, 2 enabled.
    int (*bp_at_line)(SymModule *module, const char *file, int32_t line);
    int (*bp_at_address)(ADRT adr);
    int (*coverage_available)(void);
    int (*profiling_available)(void);
    uint32_t (*coverage_word)(ADRT adr);
    // The display layer's disassembly into display window 2.
    ADRT (*append_asm_lines)(ADRT addr, int count, int cont, int clear, DspAsmLineFn fn, int mode);
    int (*near_enough)(ADRT end, ADRT adr, int lines);
    // A command line on the command road.
    int (*command)(WINDOW win, const char *line);
};

extern SrcWinServices src_services;
// Puts the core's calls back.
void SrcWinServicesReset(void);

// --- State and display entries ---------------------------------------------------

int active_HLL_SrcWindow(void);
int active_MIX_SrcWindow(void);
int SrcwinCursorVisible(void);
void setSrcWindowType(int id);
void setSrcWindowTypeFromRes(int value);
void UpdateSrcDspType(void);
void XXExposeTxt(long line, ADRT address, int no_switch);
void XXShowSource(SymModule *module, const char *source);
void XXSetViewPosition(long line, int minimal);
void XXGetViewPosition(int *line, long *address);
const char *XXGetViewFile(void);
const char *XXGetViewSource(void);
SymModule *XXGetViewModule(void);
void XXSetExecPosition(const char *source, long line);
void XXRefreshLine(long line);
void XXMarkTxt(long line, const char *source, ADRT address, int16_t kind, int16_t on);
void ToggleSrcToolbar(WINDOW win);
void ToggleSrcCoverage(void);
void ToggleSrcProfiling(void);
int SrcCoverageDisplayOn(void);
int SrcProfilingDisplayOn(void);
void SetSrcProfilingMode(void);
void UpdateSrcToolbar(WINDOW win);
void UpdateSrcPositionBar(WINDOW win, SymModule *module, long line, ADRT address);
// The view state every view switch starts from.
void ResetSrcViewState(void);
void ClearSrcSelection(void);
int XXIsSelectedText(void);
// The title the window has for the view and the source.
const char *SrcWinTitleText(char *buf, size_t size);
// Source names are the same file: the display layer and the process record
// hand over copies of one name.
int SameSource(const char *a, const char *b);
// Row rectangles and their invalidation.
int SrcLineVisible(long line);
void InvalidateSrcLine(long line);

// --- Disassembly cache -------------------------------------------------------------

int AsmCachedLineCount(void);
AsmCacheNode *AsmNodeAtIndex(int i);
ADRT AsmAddressAtIndex(int i);
int AsmIndexOfAddress(ADRT adr);
int AsmLineVisible(int i);
void InvalidateAsmLine(WINDOW win, int i);
void ResetAsmViewState(void);
void FreeAsmCache(void);
void AppendAsmCacheLine(ADRT adr, const char *file, const SymModule *module, long line);
void DropFirstAsmLines(int n);
void FillAsmCache(WINDOW win, ADRT address, int count, int continuation, int clear);
void ShowAsmAddress(WINDOW win, ADRT address);
void ResetAsmScrollbars(WINDOW win);
void SetAsmCursor(int i, int minimal);
void XXSetAsmViewPosition(ADRT address, int minimal);
void XXSetAsmExecPosition(ADRT address);
void XXReplaceAsmLine(ADRT address);
void XXRefreshAsmLine(ADRT address);
void empty_asm_window_cache(void);
// The text of cached line i from display window 2 (null: none).
const char *AsmLineText(int i);

// --- Painting --------------------------------------------------------------------

// The shown text of source line `line` (tabs expanded, at most 286
// characters) into buf; its length.
int SrcLineText(long line, const char *raw, char *buf, size_t size);
char *srcwin_get_line_number_string(char *text, size_t size, long line);
void PaintSourceWindow(WINDOW win, const RCT *update);
void UpdateCoverageInfo(void);
void UpdateProfileInfo(void);
void set_normal_colors_font(WINDOW win, XVT_FNTID *font, DRAW_CTOOLS *tools, COLOR fore, COLOR back);
void DrawColoredLine(WINDOW win, int x1, int y1, int x2, int y2, COLOR color);
void invalidate_win(WINDOW win);
// Marker sizes and images for a line height.
void SetSrcMarkerSize(int line_height);
// Releases the paint font (the window is destroyed).
void SrcPaintRelease(void);

// --- Creation and events ---------------------------------------------------------

long invoke_win503(void *data, long show);
long win_503_eh(WINDOW win, EVENT *ev);
void CreateSrcToolbar(WINDOW win);
long do_src_user_event(WINDOW win, EVENT *ev);
// The position bar's address field: wide enough for the highest address of
// every space (11 pixels a character, 44 for the field's button and frame).
int SrcAddressFieldWidth(void);
int SrcLineHasCode(long n);
int SrcCursorSet(void);

// --- Breakpoint markers and the editor ---------------------------------------------

bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *callback, void *data);
int ExecEditSourceOk(void);
int ExecEditSource(void);
// Appends the expansion of tmpl to *out; with words, also splits it into
// at most 31 words ("%d" the line, "%s" the path, "\\c" the character c,
// white space between words; from the 31st word on white space stays in
// the last word). No word is empty.
enum { EDITOR_MAX_WORDS = 31 };
void ExpandEditorTemplate(std::string *out, std::vector<std::string> *words, const char *tmpl, const char *path,
                          long line);
void ReapChildren(int sig);
// The editor processes still running (their pids; for the reaper).
int EditorChildCount(void);
