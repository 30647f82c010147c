// Script lines of target configuration files ("!>" lines): a small language
// over the settings store that picks the first non-empty of several values
// ('|'), assigns only when a value is non-empty ('&'), assigns ('='),
// composes texts from quoted strings and setting values ("{name}"), and
// repeats the whole script while the setting "#DO_LOOP" is non-empty.
//
// Line feeds and carriage returns are invisible to the language. Malformed
// text never stops the reading of a file: it gets a warning and the line is
// evaluated as far as it makes sense; a malformed line assigns nothing.
#pragma once

#include <cstddef>

// One script line (the text after "!>", with its line end), owned.
struct TcfgLine {
    TcfgLine *next;
    char *text;
};

// The script of one file, in file order; frees its lines when it goes.
struct TcfgScript {
    TcfgLine *head = nullptr;
    TcfgLine **tail = &head;
    int count = 0;
    TcfgScript() = default;
    ~TcfgScript();
    TcfgScript(const TcfgScript &) = delete;
    TcfgScript &operator=(const TcfgScript &) = delete;
};

// Appends a copy of text[0..len). 0 when memory is short.
int tcfg_script_append(TcfgScript *script, const char *text, size_t len);
void tcfg_script_clear(TcfgScript *script);

// Passes after which a script whose "#DO_LOOP" stays set is stopped, and the
// most text one run may produce (values, names and lookups together), so a
// script that keeps doubling a value cannot exhaust memory.
enum { TCFG_MAX_PASSES = 100 };
constexpr size_t TCFG_TEXT_BUDGET = size_t(4) << 20;

// Evaluates one line; assignments happen only when execute is non-zero.
// Returns the line's value as a new heap text that the caller frees (null
// when memory is short). SetRes's user errors pass through.
char *tcfg_eval_line(const char *line, int execute);

// Runs every line in order, and the whole script again while "#DO_LOOP"
// reads non-empty after a pass (at most TCFG_MAX_PASSES passes). Returns
// the number of passes run; 0 for an empty script.
int tcfg_run_script(const TcfgScript *script);

// Where the script's warnings go ("Warning: <message> in <line>"). The
// default writes them as messages (WriteMsg).
extern void (*tcfg_warning_sink)(const char *text);
