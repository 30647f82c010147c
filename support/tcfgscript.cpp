// Evaluator and runner of target configuration script lines (see
// tcfgscript.h).
//
// The grammar is right-recursive (line := alternatives ['&' line | '='
// line]) and substitutions nest; both are evaluated with explicit lists
// rather than recursion, so a long line of operators or braces cannot
// exhaust the stack. A line is read left to right, every substitution being
// looked up as it is met, and its assignments are made afterwards, right to
// left, all with the line's final value: the order the recursive reading
// gives.
#include "support/tcfgscript.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "support/output.h"
#include "support/res.h"

static void warn_by_message(const char *text) { WriteMsg("%s", text); }
void (*tcfg_warning_sink)(const char *text) = warn_by_message;

TcfgScript::~TcfgScript() { tcfg_script_clear(this); }

void tcfg_script_clear(TcfgScript *script)
{
    TcfgLine *l = script->head;
    while (l) {
        TcfgLine *next = l->next;
        free(l->text);
        free(l);
        l = next;
    }
    script->head = nullptr;
    script->tail = &script->head;
    script->count = 0;
}

int tcfg_script_append(TcfgScript *script, const char *text, size_t len)
{
    TcfgLine *l = static_cast<TcfgLine *>(malloc(sizeof *l));
    char *copy = static_cast<char *>(malloc(len + 1));
    if (!l || !copy) {
        free(l);
        free(copy);
        return 0;
    }
    memcpy(copy, text, len);
    copy[len] = '\0';
    l->next = nullptr;
    l->text = copy;
    *script->tail = l;
    script->tail = &l->next;
    script->count++;
    return 1;
}

namespace {

struct Eval {
    const char *p;    // cursor
    const char *line; // for warnings
    size_t *budget;   // text the run may still produce
    bool over;        // budget used up: the line is abandoned
    bool malformed;
};

void warn(const Eval &e, const char *msg)
{
    std::string text = "Warning: ";
    text += msg;
    text += " in ";
    text += e.line;
    if (text.back() != '\n')
        text += '\n';
    tcfg_warning_sink(text.c_str());
}

// Line feeds and carriage returns are skipped wherever the cursor lands.
void skip_eol(Eval &e)
{
    while (*e.p == '\n' || *e.p == '\r')
        e.p++;
}

void advance(Eval &e)
{
    if (*e.p)
        e.p++;
    skip_eol(e);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_op(char c) { return c == '|' || c == '&' || c == '='; }

void skip_blanks(Eval &e)
{
    while (is_blank(*e.p))
        advance(e);
}

void give_up(Eval &e)
{
    if (!e.over) {
        e.over = true;
        warn(e, "Script produces too much text");
    }
    e.p += strlen(e.p);
}

void put(Eval &e, std::string &dst, const char *text, size_t n)
{
    if (e.over)
        return;
    if (n > *e.budget) {
        give_up(e);
        return;
    }
    *e.budget -= n;
    dst.append(text, n);
}

void put(Eval &e, std::string &dst, char c) { put(e, dst, &c, 1); }

// At a double quote: appends the string's characters, escapes removed.
void read_quoted(Eval &e, std::string &dst)
{
    advance(e);
    while (*e.p && *e.p != '"') {
        if (*e.p == '\\') {
            advance(e);
            if (!*e.p) {
                warn(e, "Char after '\\' missing");
                break;
            }
        }
        put(e, dst, *e.p);
        advance(e);
    }
    if (*e.p == '"')
        advance(e);
    else if (!e.over)
        warn(e, "Matching '\"' missing");
}

// At a '{': appends the value of the setting named by the text up to the
// matching '}'. Nested braces are kept on a list of open names.
void read_subst(Eval &e, std::string &dst)
{
    std::vector<std::string> open(1);
    advance(e);
    for (;;) {
        char c = *e.p;
        if (!c) {
            // Not closed: what was collected is taken as it stands.
            if (!e.over)
                warn(e, "Matching '}' missing");
            while (open.size() > 1) {
                std::string inner = std::move(open.back());
                open.pop_back();
                put(e, open.back(), inner.data(), inner.size());
            }
            put(e, dst, open[0].data(), open[0].size());
            return;
        }
        if (c == '"') {
            read_quoted(e, open.back());
        } else if (c == '{') {
            advance(e);
            open.emplace_back();
        } else if (c == '}') {
            const char *value = GetRes(open.back().c_str());
            open.pop_back();
            std::string &to = open.empty() ? dst : open.back();
            put(e, to, value, strlen(value));
            advance(e);
            if (open.empty())
                return;
        } else {
            put(e, open.back(), c);
            advance(e);
        }
    }
}

void read_term(Eval &e, std::string &dst)
{
    while (*e.p && !is_blank(*e.p) && !is_op(*e.p)) {
        if (*e.p == '"') {
            read_quoted(e, dst);
        } else if (*e.p == '{') {
            read_subst(e, dst);
        } else {
            put(e, dst, *e.p);
            advance(e);
        }
    }
}

struct Assign {
    std::string name;
    bool execute;
};

std::string eval_line(Eval &e, bool execute)
{
    std::vector<Assign> assigns;
    std::string value;
    bool chained = false; // an '&' or '=' was read: the line so far is complete
    skip_eol(e);
    for (;;) {
        skip_blanks(e);
        value.clear();
        for (;;) {
            std::string term;
            read_term(e, term);
            if (value.empty())
                value = std::move(term);
            skip_blanks(e);
            if (*e.p != '|')
                break;
            advance(e);
            skip_blanks(e);
        }
        skip_blanks(e);
        char c = *e.p;
        if (c == '&') {
            execute = execute && !value.empty();
            advance(e);
            chained = true;
        } else if (c == '=') {
            assigns.push_back({value, execute});
            advance(e);
            chained = true;
        } else {
            // Text after a complete assignment or condition is left over;
            // text after the first alternatives means the line does not parse.
            if (c) {
                e.malformed = true;
                warn(e, chained ? "Expected end of line" : "Parse error");
            }
            break;
        }
    }
    if (!e.malformed && !e.over)
        for (size_t i = assigns.size(); i-- > 0;)
            if (assigns[i].execute)
                SetRes(assigns[i].name.c_str(), value.c_str());
    return value;
}

} // namespace

char *tcfg_eval_line(const char *line, int execute)
{
    size_t budget = TCFG_TEXT_BUDGET;
    Eval e{line ? line : "", line ? line : "", &budget, false, false};
    try {
        std::string v = eval_line(e, execute != 0);
        return strdup(v.c_str());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int tcfg_run_script(const TcfgScript *script)
{
    if (!script || !script->head)
        return 0;
    size_t budget = TCFG_TEXT_BUDGET;
    for (int pass = 1; pass <= TCFG_MAX_PASSES; pass++) {
        for (const TcfgLine *l = script->head; l; l = l->next) {
            Eval e{l->text, l->text, &budget, false, false};
            try {
                eval_line(e, true);
            } catch (const std::bad_alloc &) {
                e.over = true;
            }
            if (e.over)
                return pass; // the warning said why
        }
        if (!*GetRes("#DO_LOOP"))
            return pass;
    }
    char text[128];
    snprintf(text, sizeof text,
             "Warning: \"#DO_LOOP\" still set after %d passes, script stopped\n",
             TCFG_MAX_PASSES);
    tcfg_warning_sink(text);
    return TCFG_MAX_PASSES;
}
