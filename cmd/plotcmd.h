// The plot buffer and graph window commands: they read their arguments and
// hand them, mostly unevaluated, to the plot library and the data-analysis
// windows. Also the reader of a plot script's argument list and the
// expander of the built-in macro "update".
#pragma once

#include <cstdint>

#include "expr/macro.h"

// --- Services of the plot library ------------------------------------------
// Each answers non-zero on success; names of buffers keep their "$".

int qel_buffer_append(const char *destination, const char *source, const char *size);
int qel_buffer_delete(const char *name);
int qel_buffer_memory_get(const char *lvalue, const char *count, const char *name);
int qel_buffer_raw_memory_get(const char *address, const char *type, const char *count,
                              const char *name, const char *interleave);
int qel_graph_window_position_window(const char *window, const char *x, const char *y,
                                     const char *width, const char *height);
int qel_graph_window_set(const char *window, const char *script, char **argv, int argc);
int qel_graph_window_set_debug_mode(const char *text);
int qel_graph_window_set_screen_script(const char *window, const char *script, char **argv,
                                       int argc, int flag);

// --- Services of the data-analysis windows ---------------------------------

int daw_add_update_command(const char *window, const char *command);
// Hands each stored refresh command to append, "; " between them; non-zero
// when the window exists.
int daw_add_update_commands(const char *window, UDFAppendFn append);
int daw_clear_update_commands(const char *window);
// The expander of a built-in macro word, or null (the expression language's
// macro expansion asks through its hooks).
UDFExpanderFn FindSingleStringArgMacroExpander(const char *word);

// --- Commands ----------------------------------------------------------------

void BufAppendCmd(int16_t fCount, int32_t count);
void BufDeleteCmd(int16_t fCount, int32_t count);
void MemGetCmd(int16_t fCount, int32_t count);
void RawMemGetCmd(int16_t fCount, int32_t count);
void GraphCmd(int16_t fCount, int32_t count);
void GraphAddUpdateCmd(int16_t fCount, int32_t count);
void GraphClearUpdatesCmd(int16_t fCount, int32_t count);
void GraphCloseCmd(int16_t fCount, int32_t count);
void GraphScreenScriptCmd(int16_t fCount, int32_t count, int flag);
void GraphPositionCmd(int16_t fCount, int32_t count);
void GraphDebugCmd(int16_t fCount, int32_t count);
// Sets or clears the update-suppression flag of the current process.
void GusCmd(int16_t fCount, int32_t count);

// Reads ", argument" repeatedly at vsbCmd: at most max arguments, stored as
// NUL-terminated texts in buf (size bytes), pointed to by argv. Returns the
// number read.
int ScriptArgsFCmd(char **argv, int max, char *buf, int size);

// The expander of "update": the window's refresh commands.
int UpdateMacroExpander(const char *window, UDFAppendFn append);

struct CmdArgs;
// Dispatcher rows: the count prefix handed on.
void CmdBufAppend(CmdArgs *cmd);
void CmdBufDelete(CmdArgs *cmd);
void CmdMemGet(CmdArgs *cmd);
void CmdRawMemGet(CmdArgs *cmd);
void CmdGraph(CmdArgs *cmd);
void CmdGraphAddUpdate(CmdArgs *cmd);
void CmdGraphClearUpdates(CmdArgs *cmd);
void CmdGraphClose(CmdArgs *cmd);
void CmdGraphm(CmdArgs *cmd);   // screen script, flag 1
void CmdGraphmn(CmdArgs *cmd);  // screen script, flag 0
void CmdGraphPosition(CmdArgs *cmd);
void CmdGraphDebug(CmdArgs *cmd);
