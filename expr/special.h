// Special variables: the names beginning with "$". In search order: the
// registers of the CPU, the debugger's own special variables (current file,
// function and line, and the eight display options), the CPU special $cpu,
// and the user special variables of the current process record, created by
// their first use. The option specials are also the options of the opt
// command.
//
// Host pointers do not fit an address word on this host: a core special's
// value bytes hold the pointer to its text (as $cpu's do), and a user
// special variable's address word is its slot's index in the process
// record's table.
#pragma once

#include <cstdint>

#include "cpu/disfe.h"

struct PRR;
struct SER;

enum { N_CORE_SPECIALS = 11 };
// The core special variables: $FILE, $PROCEDURE, $LINE, then the options
// $mixedasm, $autosrc, $symbols, $more, $asmhex, $pipeline, $srclinenrs,
// $srcmergelimit.
extern SER vrgSpc[N_CORE_SPECIALS];

// The option globals behind the option specials ($mixedasm, $symbols and
// $asmhex are the disassembler front end's, cpu/disfe.h). $more: 0 no
// paging, 1 paging, 2 paging also during playback.
extern int o_autosrc;
extern int o_more;
extern int o_pipeline;
// Mixed source and disassembly: line numbers before the source lines
// (initially 1), and the most source lines shown before one instruction (0
// or less: no limit).
extern int o_src_line_nr;
extern int o_src_merge_limit;

// Builds vrgSpc from the option globals.
void InitSpecials(void);
// Gives prr its table of user special variables (capacity: the setting
// "init_special_max"); FreeLv releases it.
void InitLv(PRR *prr);
void FreeLv(PRR *prr);

// 1 when se's name is a special variable, se then filled; an unknown "$"
// name becomes a new user special variable when create is set. Errors of
// the computed specials and a full table unwind.
int FSpecialOrCreate(SER *se, int create);
int FSpecial(SER *se);
// Lists the special variables whose names begin with prefix (null: all).
void ListSpecials(const char *prefix);

// The text held by a core or CPU special (its value bytes' host pointer).
const char *HostTextFSe(const SER *se);

// Sets an option special from a value text: its new value text, or null
// when name is no option special. A value it does not accept changes
// nothing.
const char *SetCoreSpecial(const char *name, const char *value);
// The opt command: print one option (name with "$") or, with all, every
// option as "name=value".
void qpk_options_print(const char *name, int all);
void qpk_options_print_all(void);
void qpk_options_assign_option(const char *name, const char *value);
