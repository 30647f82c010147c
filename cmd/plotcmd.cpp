// The plot buffer and graph window commands. The texts they read are
// handed on unevaluated (the plot library evaluates them), except the
// "@" arguments of a script, which are computed here.
#include "cmd/plotcmd.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/parser.h"
#include "value/se.h"
#include "support/error.h"

namespace {

enum { CB_TEXT = 1024, CARG_SCRIPT = 32, CB_SCRIPT_ARGS = 2048 };

const char *const kTooLong = "Argument with too many characters specified";

// A text up to "," or ";", blanks around it dropped.
char *text_argument(char *buf, int capacity) {
    SkipBlanks();
    SbFArgWord(buf, capacity, ",;");
    StripTrailingChars(buf, "\t ");
    return buf;
}

void buffer_name(char *buf) {
    SkipBlanks();
    SbFBufferName(buf, CB_TEXT, 1);
}

void quoted_window(char *buf) { SbFQuotedArg(buf, CB_TEXT); }

// Copies from vsbCmd up to a delimiter into buf at used; "too many
// characters" when it does not fit before the buffer's end.
size_t copy_to(char *buf, size_t used, int size, const char *delims) {
    const char *p = vsbCmd;
    size_t n = 0;
    while (*p && !strchr(delims, *p)) {
        if (used + n + 1 >= (size_t)size)
            UError("%s", kTooLong);
        buf[used + n++] = *p++;
    }
    buf[used + n] = '\0';
    vsbCmd = p;
    return n;
}

void put_char(char *buf, size_t *used, int size, char c) {
    if (*used + 1 >= (size_t)size)
        UError("%s", kTooLong);
    buf[(*used)++] = c;
    buf[*used] = '\0';
}

void script_command(int16_t fCount, int flag, int screen) {
    NoCountAllowed(fCount);
    char window[CB_TEXT], script[CB_TEXT];
    quoted_window(window);
    FExpectChar(',', 1);
    SbFQuotedArg(script, CB_TEXT);
    char *argv[CARG_SCRIPT];
    char args[CB_SCRIPT_ARGS];
    int argc = ScriptArgsFCmd(argv, CARG_SCRIPT, args, (int)sizeof args);
    if (screen) {
        if (!qel_graph_window_set_screen_script(window, script, argv, argc, flag))
            UError("graph window set screen script command failed");
    } else if (!qel_graph_window_set(window, script, argv, argc)) {
        UError("graph window command failed");
    }
}

}  // namespace

int ScriptArgsFCmd(char **argv, int max, char *buf, int size) {
    int argc = 0;
    size_t used = 0;
    if (size < 1)
        UError("%s", kTooLong);
    buf[0] = '\0';
    while (FExpectChar(',', 0)) {
        if (argc >= max)
            UError("Too many arguments");
        SkipBlanks();
        size_t start = used;
        buf[start] = '\0';
        if (*vsbCmd == '$') {
            vsbCmd++;
            put_char(buf, &used, size, '$');
            used += copy_to(buf, used, size, " \t,;");
            if (used - start == 1)
                used += copy_to(buf, used, size, ",;");
        } else if (*vsbCmd == '"') {
            vsbCmd++;
            put_char(buf, &used, size, '"');
            used += copy_to(buf, used, size, "\"");
            FExpectChar('"', 1);
        } else if (*vsbCmd == '@') {
            vsbCmd++;
            copy_to(buf, used, size, ",;");
            SER se = *vseInit;
            if (!ParseExpr(buf + start, &se, 1) || SymTypeFSe(&se) == stNil)
                UError("Cannot parse \"%s\"", buf + start);
            char value[64];
            snprintf(value, sizeof value, "%f", DoubleFSe(&se));
            if (used + strlen(value) + 1 >= (size_t)size)
                UError("%s", kTooLong);
            strcpy(buf + start, value);
            used = start + strlen(value);
        } else {
            used += copy_to(buf, used, size, ",;");
        }
        SkipBlanks();
        if (used == start)
            UError("Argument expected\n");
        argv[argc++] = buf + start;
        used++;  // past the argument's NUL
        if (used >= (size_t)size)
            UError("%s", kTooLong);
        buf[used] = '\0';
    }
    return argc;
}

void BufAppendCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char destination[CB_TEXT], source[CB_TEXT], size[CB_TEXT];
    buffer_name(destination);
    FExpectChar(',', 1);
    buffer_name(source);
    const char *sizeText = nullptr;
    if (FExpectChar(',', 0))
        sizeText = text_argument(size, CB_TEXT);
    if (!qel_buffer_append(destination, source, sizeText))
        UError("buffer append failed");
}

void BufDeleteCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char name[CB_TEXT];
    buffer_name(name);
    if (!qel_buffer_delete(name))
        UError("buffer delete failed");
}

void MemGetCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char lvalue[CB_TEXT], count[CB_TEXT], name[CB_TEXT];
    text_argument(lvalue, CB_TEXT);
    FExpectChar(',', 1);
    text_argument(count, CB_TEXT);
    FExpectChar(',', 1);
    buffer_name(name);
    if (!qel_buffer_memory_get(lvalue, count, name))
        UError("memget command failed");
}

void RawMemGetCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char address[CB_TEXT], type[CB_TEXT], count[CB_TEXT], name[CB_TEXT], interleave[CB_TEXT];
    text_argument(address, CB_TEXT);
    FExpectChar(',', 1);
    text_argument(type, CB_TEXT);
    FExpectChar(',', 1);
    text_argument(count, CB_TEXT);
    FExpectChar(',', 1);
    buffer_name(name);
    const char *interleaveText = nullptr;
    if (FExpectChar(',', 0))
        interleaveText = text_argument(interleave, CB_TEXT);
    if (!qel_buffer_raw_memory_get(address, type, count, name, interleaveText))
        UError("rawmemget command failed");
}

void GraphCmd(int16_t fCount, int32_t) { script_command(fCount, 0, 0); }

void GraphScreenScriptCmd(int16_t fCount, int32_t, int flag) { script_command(fCount, flag, 1); }

void GraphAddUpdateCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char window[CB_TEXT];
    quoted_window(window);
    FExpectChar(',', 1);
    SkipBlanks();
    // The refresh command is the whole rest of the line; none of it runs now.
    const char *rest = vsbCmd;
    if (!daw_add_update_command(window, rest))
        UError("graph_add_update window command failed");
    vsbCmd = rest + strlen(rest);
}

void GraphClearUpdatesCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char window[CB_TEXT];
    quoted_window(window);
    if (!daw_clear_update_commands(window))
        UError("graph_clear_updates window command failed");
}

void GraphCloseCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char window[CB_TEXT];
    quoted_window(window);
    analysis_hooks.sgw_close_window(window);
}

void GraphPositionCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char window[CB_TEXT], x[CB_TEXT], y[CB_TEXT], width[CB_TEXT], height[CB_TEXT];
    quoted_window(window);
    FExpectChar(',', 1);
    text_argument(x, CB_TEXT);
    FExpectChar(',', 1);
    text_argument(y, CB_TEXT);
    FExpectChar(',', 1);
    text_argument(width, CB_TEXT);
    FExpectChar(',', 1);
    text_argument(height, CB_TEXT);
    if (!qel_graph_window_position_window(window, x, y, width, height))
        UError("position graph window command failed");
}

void GraphDebugCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    char text[CB_TEXT];
    text_argument(text, CB_TEXT);
    if (!qel_graph_window_set_debug_mode(text))
        UError("graph set debug mode command failed");
}

void GusCmd(int16_t fCount, int32_t) {
    NoCountAllowed(fCount);
    SkipBlanks();
    char word[CB_TEXT];
    SbFArgWord(word, CB_TEXT, ",; \t");
    int on;
    if (strcasecmp(word, "on") == 0 || strcmp(word, "1") == 0)
        on = 1;
    else if (strcasecmp(word, "off") == 0 || strcmp(word, "0") == 0)
        on = 0;
    else
        UError("gus invalid option \"%s\"", word);
    if (!v)
        UError("No process");
    if (on)
        v->flags |= PR_FLAG_UPDATE_SUPPRESS;
    else
        v->flags &= ~PR_FLAG_UPDATE_SUPPRESS;
}

int UpdateMacroExpander(const char *window, UDFAppendFn append) {
    return daw_add_update_commands(window, append);
}

UDFExpanderFn FindSingleStringArgMacroExpander(const char *word) {
    return word && strcmp(word, "update") == 0 ? UpdateMacroExpander : nullptr;
}

void CmdBufAppend(CmdArgs *cmd) { BufAppendCmd(cmd->fCount, cmd->count); }
void CmdBufDelete(CmdArgs *cmd) { BufDeleteCmd(cmd->fCount, cmd->count); }
void CmdMemGet(CmdArgs *cmd) { MemGetCmd(cmd->fCount, cmd->count); }
void CmdRawMemGet(CmdArgs *cmd) { RawMemGetCmd(cmd->fCount, cmd->count); }
void CmdGraph(CmdArgs *cmd) { GraphCmd(cmd->fCount, cmd->count); }
void CmdGraphAddUpdate(CmdArgs *cmd) { GraphAddUpdateCmd(cmd->fCount, cmd->count); }
void CmdGraphClearUpdates(CmdArgs *cmd) { GraphClearUpdatesCmd(cmd->fCount, cmd->count); }
void CmdGraphClose(CmdArgs *cmd) { GraphCloseCmd(cmd->fCount, cmd->count); }
void CmdGraphm(CmdArgs *cmd) { GraphScreenScriptCmd(cmd->fCount, cmd->count, 1); }
void CmdGraphmn(CmdArgs *cmd) { GraphScreenScriptCmd(cmd->fCount, cmd->count, 0); }
void CmdGraphPosition(CmdArgs *cmd) { GraphPositionCmd(cmd->fCount, cmd->count); }
void CmdGraphDebug(CmdArgs *cmd) { GraphDebugCmd(cmd->fCount, cmd->count); }
