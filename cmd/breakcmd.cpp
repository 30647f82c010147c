// The "break" command: one option-list syntax for every breakpoint type
// and for the actions set, delete, enable and disable. The GUI's breakpoint
// dialog and the source window's toggle send such lines too, so a failed
// action is a note box that lets the rest of the line go on; only a line
// that cannot be read is a user error.
#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/args.h"
#include "cmd/bpcmd.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/shell_hooks.h"
#include "exec/bp.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "value/se.h"
#include "rtos/ks.h"
#include "support/error.h"

namespace {

// Longest word, location and option item, with their terminator.
enum { CB_BREAK_ARG = 1024 };

// Matching order decides: "d" is DATA, not delete; "s" is set.
const struct {
    const char *keyword;
    const char *canonical;
} kBreakWords[] = {
    {"CODE", "code"},       {"ADDRESS", "address"},
    {"DATA", "data"},       {"VARIABLE", "variable"},
    {"TIME", "time"},       {"CYCLES", "cycles"},
    {"INSTRUCTIONS", "instructions"}, {"set", "set"},
    {"SEQUENCE", "sequence"}, {"STACKFRAME", "stackframe"},
    {"delete", "delete"},   {"enable", "enable"},
    {"DISABLE", "disable"},
};

// 1 when text is a case-insensitive prefix of word (an empty text is not).
bool is_prefix_of(const char *text, const char *word) {
    size_t n = strlen(text);
    return n > 0 && n <= strlen(word) && strncasecmp(text, word, n) == 0;
}

// Action reports are note boxes: printed without the GUI, and the line
// goes on.
#define NOTE(...) shell_hooks.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, __VA_ARGS__)

// The breakpoint a location names: its name first, then its number when the
// location is a decimal number.
bp_breakpoint_t *named_breakpoint(bp_admin_t *admin, const char *where) {
    bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_name(admin, where);
    if (bp || !*where)
        return bp;
    for (const char *p = where; *p; p++)
        if (!isdigit((unsigned char)*p))
            return nullptr;
    unsigned long number = strtoul(where, nullptr, 10);
    if (number > UINT32_MAX)
        return nullptr;
    return bp_admin_get_breakpoint_by_number(admin, (uint32_t)number);
}

// The name part of an option item ("name" of "name=value").
std::string option_name(const char *item) {
    const char *eq = strchr(item, '=');
    return eq ? std::string(item, (size_t)(eq - item)) : std::string(item);
}

void delete_action(bp_admin_t *admin, const char *where) {
    bp_breakpoint_t *bp = named_breakpoint(admin, where);
    if (bp) {
        if (bp_breakpoint_get_bool_option(bp, "internal"))
            NOTE("Error not allowed to delete internal breakpoints!");
        else if (bp_admin_remove_breakpoint(admin, bp) != BP_OK)
            NOTE("Error deleting breakpoint '%s'!", where);
    } else if (strcmp(where, "all") == 0) {
        bp_admin_remove_matching_breakpoints(admin, "!internal");
    } else {
        NOTE("Unknown breakpoint '%s'", where);
    }
}

void set_action(bp_admin_t *admin, const char *where, BpOptions &o) {
    bp_breakpoint_t *bp = named_breakpoint(admin, where);
    if (!bp) {
        NOTE("Unknown breakpoint '%s'", where);
        return;
    }
    if (bp_breakpoint_get_bool_option(bp, "internal")) {
        for (int32_t i = 0; i < o.count; i++)
            if (!is_prefix_of(option_name(o.list[i]).c_str(), "enabled")) {
                NOTE("Error not allowed to set options other than 'enabled' for internal breakpoints!");
                return;
            }
    } else if (!CheckBpNameOptions(admin, bp, o.list, o.count)) {
        return;
    }
    if (bp_breakpoint_set_options(bp, o.list, o.count) != BP_OK)
        NOTE("Error setting breakpoint options for breakpoint '%s'!", where);
}

void enable_action(bp_admin_t *admin, const char *where, int enable) {
    bp_breakpoint_t *bp = named_breakpoint(admin, where);
    if (!bp) {
        NOTE("Unknown breakpoint '%s'", where);
    } else if (bp_breakpoint_set_option(bp, "enabled", enable ? "true" : "false") != BP_OK) {
        if (enable)
            NOTE("Error enabling breakpoint '%s'!", where);
        else
            NOTE("Error disabling breakpoint '%s'!", where);
    }
}

// The location: a double-quoted text, or the text up to "," or ";" as it
// stands.
void read_location(char *buf, int capacity) {
    if (*vsbCmd == '"')
        SbFQuotedArg(buf, capacity);
    else
        SbFArgWord(buf, capacity, ",;");
}

void read_options(BpOptions &o) {
    char item[CB_BREAK_ARG];
    while (SbFOptionArg(item, sizeof item)) {
        char *eq = strchr(item, '=');
        if (eq && eq[1]) {
            *eq = '\0';
            bp_optionslist_add_string(&o.list, &o.count, item, eq + 1);
        } else {
            if (eq)
                *eq = '\0';
            bp_optionslist_add_option(&o.list, &o.count, item);
        }
        SkipBlanks();
        if (*vsbCmd == ',') {
            vsbCmd++;
            SkipBlanks();
        }
    }
}

// End of the command at p: its ";" or the "}" that closes the block it
// stands in, outside quotes and braced values.
const char *command_end(const char *p) {
    int depth = 0;
    bool quoted = false;
    for (; *p; p++) {
        if (quoted) {
            if (*p == '\\' && p[1])
                p++;
            else if (*p == '"')
                quoted = false;
        } else if (*p == '"') {
            quoted = true;
        } else if (*p == '{') {
            depth++;
        } else if (*p == '}') {
            if (depth == 0)
                return p;
            depth--;
        } else if (*p == ';' && depth == 0) {
            return p;
        }
    }
    return p;
}

// The readers run on a copy of the command's own text, so that none of
// them takes the brace that closes a block ("if (c) {break main}") for
// part of a location or an option. On every way out the read position is
// carried back into the line.
struct OwnText {
    const char *origin;
    std::string text;
    explicit OwnText(const char *at) : origin(at), text(at, (size_t)(command_end(at) - at)) {
        vsbCmd = text.c_str();
    }
    OwnText(const OwnText &) = delete;
    OwnText &operator=(const OwnText &) = delete;
    ~OwnText() {
        uintptr_t base = (uintptr_t)text.c_str(), at = (uintptr_t)vsbCmd;
        if (at >= base && at <= base + text.size())
            vsbCmd = origin + (at - base);
    }
};

}  // namespace

char *BreakTypeFArg(char *buf, int capacity, int report) {
    // The word is only looked at: a long one is no keyword, and is read
    // again as the location.
    size_t n = strcspn(vsbCmd, " \t,;");
    if (n == 0 && report)
        UError("Failed to parse break 'type'");
    const char *canonical = nullptr;
    std::string word(vsbCmd, n);
    for (const auto &w : kBreakWords)
        if (is_prefix_of(word.c_str(), w.keyword)) {
            canonical = w.canonical;
            break;
        }
    if (canonical) {
        vsbCmd += n;
        SkipBlanks();
    } else {
        canonical = n ? "code" : "";
    }
    if (capacity > 0)
        snprintf(buf, (size_t)capacity, "%s", canonical);
    return buf;
}

int AddWhereOption(const char *type, const char *where, bp_optionslist_t *list, int32_t *count) {
    if (strcmp(type, "sequence") == 0) {
        bp_optionslist_add_string(list, count, "value", where);
        return 1;
    }
    if (strcmp(type, "code") == 0 || strcmp(type, "data") == 0) {
        address_t a{};
        int ok = type[0] == 'c' ? bp_code_address_from_string(where, &a)
                                : bp_data_address_from_string(where, &a);
        if (!ok)
            return 0;
        bp_optionslist_add_string(list, count, "addr", where);
        return 1;
    }
    if (strcmp(type, "instructions") == 0 || strcmp(type, "cycles") == 0 || strcmp(type, "time") == 0) {
        SER se = *vseInit;
        if (!ParseExpr(where, &se, 1) || SymTypeFSe(&se) == stNil)
            return 0;
        bp_optionslist_add_string(list, count, "value", where);
        return 1;
    }
    return 1;  // the actions and the type words without a location option
}

int32_t BpHasName(bp_breakpoint_t *bp, void *name) {
    char *own = bp_breakpoint_get_option(bp, "name");
    int same = own && *own && strcasecmp(own, (const char *)name) == 0;
    free(own);
    return same;
}

int CheckBpNameOptions(bp_admin_t *admin, bp_breakpoint_t *skip, const bp_optionslist_t list,
                       int32_t count) {
    int ok = 1;
    for (int32_t i = 0; i < count; i++) {
        const char *eq = strchr(list[i], '=');
        if (!eq || !eq[1] || !is_prefix_of(option_name(list[i]).c_str(), "name"))
            continue;
        const char *name = eq + 1;
        if (!bp_correct_bp_name(name)) {
            NOTE("Error incorrect breakpoint name '%s'!", name);
            ok = 0;
        } else if (bp_admin_enumerate_all_but_one_breakpoint(admin, skip, BpHasName, (void *)name)) {
            NOTE("Error breakpoint name '%s' is not unique!", name);
            ok = 0;
        }
    }
    return ok;
}

void BreakCmd(int16_t fCount, int32_t) {
    vcmdDef = 0;
    NoCountAllowed(fCount);
    OwnText own(vsbCmd);
    SkipBlanks();
    char type[CB_BREAK_ARG];
    BreakTypeFArg(type, sizeof type, 1);
    char where[CB_BREAK_ARG];
    read_location(where, sizeof where);
    if (!*where)
        UError("break command failed (no where specified)");
    BpOptions o;
    if (!AddWhereOption(type, where, &o.list, &o.count))
        bp_optionslist_add_string(&o.list, &o.count, "enabled", "false");
    SkipBlanks();
    if (*vsbCmd == ',') {
        vsbCmd++;
        SkipBlanks();
        read_options(o);
    } else if (*vsbCmd && *vsbCmd != ';') {
        UError("break command failed (',' expected)");
    }
    // Only a kernel that tells the tasks apart can stop a single one.
    for (int32_t i = 0; i < o.count; i++)
        if (bp_enumerate_option(option_name(o.list[i]).c_str()) == BP_OPT_TASK_ID)
            ksRequireTaskAwareBreakpoints();
    bp_admin_t *admin = v ? v->bpAdmin : nullptr;
    if (strcmp(type, "delete") == 0)
        delete_action(admin, where);
    else if (strcmp(type, "set") == 0)
        set_action(admin, where, o);
    else if (strcmp(type, "enable") == 0 || strcmp(type, "disable") == 0)
        enable_action(admin, where, type[0] == 'e');
    else if (CheckBpNameOptions(admin, nullptr, o.list, o.count) &&
             !bp_admin_add_breakpoint(admin, type, o.list, o.count))
        NOTE("Error adding '%s' breakpoint '%s'!", type, where);
}

void CmdBreak(CmdArgs *cmd) { BreakCmd(cmd->fCount, cmd->count); }
