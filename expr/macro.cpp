// User-defined macros: the table of macros (hashed by name, kept in a list
// sorted by name), their definition, listing and deletion, the macro file,
// and the expander every command line passes through.
//
// Expansion runs passes over two 4096-byte buffers that take turns as input
// and output, until a pass replaces nothing. A macro word protected by a
// following "!" keeps its "!" through the passes, so that a later pass does
// not expand it after all; the marks are dropped once the text is final.
#include "expr/macro.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/error.h"
#include "support/nt.h"
#include "support/output.h"
#include "support/util.h"
#include "expr/hooks.h"

namespace {

NT *UDFTable;
XA *UDFRoot;
XA *ArgRoot;
UDFRec *UDFListHead;

const char kPrefix[] = "Macro expansion error: ";
// Words are at most this long; a longer run continues as the next word.
const int kCchWordMax = 49;
// Passes allowed before the expansion counts as looping.
const int kPassMax = 50;
const int kCchOut = UDF_CB_EXPANSION - 1;

char vsbExpansion[UDF_CB_EXPANSION];

// Output of the pass that runs.
char *vsbOut;
int vcchOut;

UDFRec *LookupUDF(const char *name)
{
    if (!UDFTable || !name)
        return nullptr;
    return reinterpret_cast<UDFRec *>(NTLookUp(UDFTable, name));
}

[[noreturn]] void UnknownMacro(const char *name)
{
    UError("Unknown macro \"%s\"", name ? name : "");
}

// Inside a double-quoted stretch a backslash or a caret takes the next
// character with it, as the tokenizer's string rule reads them, so an
// escaped quote does not end the stretch.
inline bool FEscapeInQuotes(char c)
{
    return c == '\\' || c == '^';
}

inline bool FWordStart(char c)
{
    return isalpha((unsigned char)c) || c == '_';
}

inline bool FWordChar(char c)
{
    return isalnum((unsigned char)c) || c == '_' || c == '.';
}

// The largest n of the parameters "$n" outside double-quoted stretches.
int16_t MaxArgFBody(const char *body)
{
    int max = 0;
    bool quoted = false;
    for (const char *p = body; *p; p++) {
        if (quoted) {
            if (FEscapeInQuotes(*p) && p[1])
                p++;
            else if (*p == '"')
                quoted = false;
        } else if (*p == '"') {
            quoted = true;
        } else if (*p == '$' && isdigit((unsigned char)p[1])) {
            int n = 0;
            while (isdigit((unsigned char)p[1])) {
                n = n * 10 + (p[1] - '0');
                if (n > INT16_MAX)
                    n = INT16_MAX;
                p++;
            }
            if (n > max)
                max = n;
        }
    }
    return (int16_t)max;
}

// --- Pass output ------------------------------------------------------------------

void PutText(const char *text, size_t n)
{
    if (n > (size_t)(kCchOut - vcchOut))
        UError("%s expansion too large", kPrefix);
    memcpy(vsbOut + vcchOut, text, n);
    vcchOut += (int)n;
    vsbOut[vcchOut] = '\0';
}

void PutChar(char c)
{
    if (vcchOut >= kCchOut)
        UError("%s out of space", kPrefix);
    vsbOut[vcchOut++] = c;
    vsbOut[vcchOut] = '\0';
}

// The argument texts of the macro being expanded, in ArgRoot slots 1 to
// count; freed on every way out.
struct ArgSlots {
    int count = 0;
    ArgSlots() = default;
    ArgSlots(const ArgSlots &) = delete;
    ArgSlots &operator=(const ArgSlots &) = delete;
    ~ArgSlots()
    {
        for (int i = 1; i <= count; i++) {
            char **slot = static_cast<char **>(XAItoP(ArgRoot, i));
            if (slot) {
                free(*slot);
                *slot = nullptr;
            }
        }
    }
    void Add(const char *text, size_t n)
    {
        char **slot = static_cast<char **>(XAItoP(ArgRoot, count + 1));
        char *copy = static_cast<char *>(malloc(n + 1));
        if (!slot || !copy) {
            free(copy);
            UError("Cannot expand macro: out of space");
        }
        memcpy(copy, text, n);
        copy[n] = '\0';
        *slot = copy;
        count++;
    }
    const char *Get(int i) const
    {
        char **slot = static_cast<char **>(XAItoP(ArgRoot, i));
        return slot && *slot ? *slot : "";
    }
};

int SkipBlanks(const char *in, int i, int len)
{
    while (i < len && (in[i] == ' ' || in[i] == '\t'))
        i++;
    return i;
}

// Reads the n arguments "(a1, ..., an)" starting at in[i] into args; the
// position after the ")".
int ReadArgs(const char *in, int i, int len, int n, ArgSlots &args)
{
    i = SkipBlanks(in, i, len);
    if (i >= len || in[i] != '(')
        UError("%s missing '('", kPrefix);
    i++;
    for (int k = 1; k <= n; k++) {
        i = SkipBlanks(in, i, len);
        int start = i, depth = 0;
        bool quoted = false;
        for (; i < len; i++) {
            char c = in[i];
            if (quoted) {
                if (FEscapeInQuotes(c) && i + 1 < len)
                    i++;
                else if (c == '"')
                    quoted = false;
            } else if (c == '"') {
                quoted = true;
            } else if (c == '(') {
                depth++;
            } else if (c == ')') {
                if (depth == 0)
                    break;
                depth--;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (i >= len || i == start)
            UError("%s not enough args", kPrefix);
        args.Add(in + start, (size_t)(i - start));
        if (k < n && in[i] != ',')
            UError("%s not enough args", kPrefix);
        if (k == n && in[i] != ')')
            UError("%s too many args", kPrefix);
        i++;
    }
    return i;
}

// The body with its parameters replaced by the arguments.
void PutBody(const UDFRec *m, const ArgSlots &args)
{
    const char *p = m->body;
    bool quoted = false;
    while (*p) {
        if (quoted) {
            if (FEscapeInQuotes(*p) && p[1])
                PutChar(*p++);
            else if (*p == '"')
                quoted = false;
            PutChar(*p++);
        } else if (*p == '"') {
            quoted = true;
            PutChar(*p++);
        } else if (*p == '$' && isdigit((unsigned char)p[1]) && m->maxArg > 0) {
            const char *digits = p + 1;
            long n = 0;
            const char *q = digits;
            while (isdigit((unsigned char)*q)) {
                if (n <= INT16_MAX)
                    n = n * 10 + (*q - '0');
                q++;
            }
            // $0 is no parameter: it stays as written.
            if (n >= 1 && n <= m->maxArg) {
                const char *a = args.Get((int)n);
                PutText(a, strlen(a));
            } else {
                PutText(p, (size_t)(q - p));
            }
            p = q;
        } else {
            PutChar(*p++);
        }
    }
}

// Reads the quoted argument of a built-in macro from in[i] into arg (50
// bytes); the position after the closing quote.
int ReadQuotedArg(const char *in, int i, int len, char *arg)
{
    i = SkipBlanks(in, i, len);
    if (i >= len || in[i] != '"')
        UError("%s missing '\"'", kPrefix);
    i++;
    int n = 0;
    for (;;) {
        if (i >= len)
            UError("%s missing matching '\"'", kPrefix);
        if (in[i] == '"')
            break;
        if (n == kCchWordMax)
            UError("%s name too long", kPrefix);
        arg[n++] = in[i++];
    }
    arg[n] = '\0';
    return i + 1;
}

// One pass from in to out; the number of words replaced. With fFinal set
// nothing is expanded and the "!" after each macro word is dropped.
int Pass(const char *in, char *out, bool fFinal)
{
    int len = (int)strlen(in);
    vsbOut = out;
    vcchOut = 0;
    out[0] = '\0';
    int replaced = 0;
    // Set after a character that continues a name or number: a letter
    // there does not start a word (0x1f, $n, s.m are no macro uses).
    bool glued = false;
    int i = 0;
    while (i < len) {
        char c = in[i];
        if (c == '"') {
            PutChar(in[i++]);
            while (i < len && in[i] != '"') {
                if (FEscapeInQuotes(in[i]) && i + 1 < len)
                    PutChar(in[i++]);
                PutChar(in[i++]);
            }
            if (i >= len)
                break;
            PutChar(in[i++]);
            glued = false;
            continue;
        }
        if (!FWordStart(c) || glued) {
            PutChar(c);
            glued = FWordChar(c) || c == '$';
            i++;
            continue;
        }
        char word[kCchWordMax + 1];
        int n = 0;
        while (i < len && n < kCchWordMax && FWordChar(in[i]))
            word[n++] = in[i++];
        word[n] = '\0';
        glued = false;
        UDFExpanderFn expander = expr_hooks.macro_expander(word);
        UDFRec *m = expander ? nullptr : LookupUDF(word);
        if (!expander && !m) {
            PutText(word, (size_t)n);
            continue;
        }
        // "!=" after a macro word is the operator, not a protection mark:
        // dropping its "!" would turn a comparison into an assignment.
        if (in[i] == '!' && in[i + 1] != '=') {
            if (in[i + 1] == '!') {
                i++;
            } else {
                PutText(word, (size_t)n);
                if (!fFinal)
                    PutChar('!');
                i++;
                continue;
            }
        }
        if (fFinal) {
            PutText(word, (size_t)n);
            continue;
        }
        if (expander) {
            char arg[kCchWordMax + 1];
            i = ReadQuotedArg(in, i, len, arg);
            if (!expander(arg, AppendExpansion))
                UError("%s cannot expand %s \"%s\"", kPrefix, word, arg);
        } else if (m->maxArg == 0) {
            PutText(m->body, strlen(m->body));
        } else {
            ArgSlots args;
            i = ReadArgs(in, i, len, m->maxArg, args);
            PutBody(m, args);
        }
        replaced++;
    }
    return replaced;
}

void InsertSorted(UDFRec *m)
{
    UDFRec **link = &UDFListHead;
    while (*link && strcmp((*link)->name, m->name) < 0)
        link = &(*link)->next;
    m->next = *link;
    *link = m;
}

void FreeUDF(UDFRec *m)
{
    UDFRec **link = &UDFListHead;
    while (*link && *link != m)
        link = &(*link)->next;
    if (*link)
        *link = m->next;
    NTRemove(UDFTable, m->name);
    free(m->name);
    free(m->body);
    m->name = m->body = nullptr;
    m->next = nullptr;
}

// Writes text as the inside of a string constant that the tokenizer reads
// back as text.
void PutEscaped(FILE *fp, const char *text)
{
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p == '"' || *p == '\\' || *p == '^')
            fprintf(fp, "\\%c", *p);
        else if (*p < 0x20 || *p == 0x7F)
            fprintf(fp, "\\%03o", *p);
        else
            fputc(*p, fp);
    }
}

}  // namespace

void InitUDF(void)
{
    if (!UDFRoot)
        UDFRoot = NewXA(32, (int)sizeof(UDFRec));
    if (!UDFTable)
        UDFTable = NewNT(131);
    if (!ArgRoot)
        ArgRoot = NewXA(8, (int)sizeof(char *));
    if (!UDFRoot || !UDFTable || !ArgRoot)
        SysDeath("Cannot allocate the macro table");
}

void InsertUDF(const char *name, const char *body)
{
    if (!name || !*name)
        UError("Cannot define macro: no name");
    if (!body)
        body = "";
    InitUDF();
    char *bodyCopy = strdup(body);
    if (!bodyCopy)
        UError("Cannot define macro: out of space");
    if (UDFRec *m = LookupUDF(name)) {
        Xprintf("Redefining macro: %s\n", name);
        free(m->body);
        m->body = bodyCopy;
        m->maxArg = MaxArgFBody(bodyCopy);
        return;
    }
    char *nameCopy = strdup(name);
    UDFRec *m = nameCopy ? reinterpret_cast<UDFRec *>(NTInstall(UDFTable, nameCopy, UDFRoot)) : nullptr;
    if (!m) {
        free(nameCopy);
        free(bodyCopy);
        UError("Cannot define macro: out of space");
    }
    m->maxArg = MaxArgFBody(bodyCopy);
    m->body = bodyCopy;
    InsertSorted(m);
}

void DeleteUDF(const char *name)
{
    UDFRec *m = LookupUDF(name);
    if (!m)
        UnknownMacro(name);
    FreeUDF(m);
}

void DeleteAllUDF(void)
{
    while (UDFListHead)
        FreeUDF(UDFListHead);
}

void PrintUDFBody(const char *name)
{
    UDFRec *m = LookupUDF(name);
    if (!m)
        UnknownMacro(name);
    Xprintf("%s\n", m->body);
}

void PrintUDFNames(void)
{
    if (!UDFListHead) {
        Xprintf("No macros defined\n");
        return;
    }
    // In window mode the list is paged in the macros pop-up: a key after
    // every full page, and one at the end to take it down.
    static const char kMore[] = "Press <space> for more, 'q' to quit";
    static const char kQuit[] = "Press 'q' to quit";
    int page = vfWindows ? expr_hooks.macros_page_lines() : 0;
    int lines = 0;
    for (UDFRec *m = UDFListHead; m; m = m->next) {
        if (page > 0 && lines == page) {
            expr_hooks.macros_label(kMore);
            int key = expr_hooks.macros_key();
            if (key == 'q' || key == 'Q') {
                expr_hooks.macros_label(kQuit);
                return;
            }
            lines = 0;
        }
        int pad = 16 - (int)strlen(m->name);
        Xprintf("%s%*s %s\n", m->name, pad < 1 ? 1 : pad, "", m->body);
        lines++;
    }
    if (vfWindows) {
        expr_hooks.macros_label(kQuit);
        expr_hooks.macros_key();
    }
}

void SaveAllUDF(const char *path)
{
    if (!path || !*path)
        UError("A filename must be specified to the \"save\" command");
    if (!UDFListHead)
        UError("No macros to save; file not created");
    if (access(path, F_OK) == 0) {
        char question[1100];
        snprintf(question, sizeof question, "Macro file \"%.*s\" exists; do you wish to overwrite it? ", 954,
                 path);
        if (!expr_hooks.yes_no(question))
            return;
    }
    FILE *fp = fopen_no_wait(path, "w");
    if (!fp)
        UError("Cannot open file \"%s\"", path);
    for (UDFRec *m = UDFListHead; m; m = m->next) {
        fprintf(fp, "set %s \"", m->name);
        PutEscaped(fp, m->body);
        fputs("\"\n", fp);
    }
    // A full disk must not pass for a saved file.
    bool failed = ferror(fp) != 0;
    if (fclose(fp) != 0)
        failed = true;
    if (failed)
        UError("Cannot write file \"%s\"", path);
}

void EchoUDF(const char **position)
{
    if (!position || !*position)
        return;
    Xprintf("%s\n", *position);
    *position += strlen(*position);
}

UDFRec *GetUDFList(void)
{
    return UDFListHead;
}

void AppendExpansion(const char *text)
{
    if (text)
        PutText(text, strlen(text));
}

char *UDFSbFCmdSb(const char *src, char *dst)
{
    if (!src)
        src = "";
    size_t n = strlen(src);
    // The source must fit the buffers; refuse it before copying anything.
    if (n > (size_t)kCchOut)
        UError("%s expansion too large", kPrefix);
    if (!UDFTable) {
        memmove(dst, src, n + 1);
        return dst;
    }
    memcpy(vsbExpansion, src, n + 1);
    char *in = vsbExpansion, *out = dst;
    for (int pass = 1;; pass++) {
        int replaced = Pass(in, out, false);
        char *t = in;
        in = out;
        out = t;
        if (!replaced)
            break;
        if (pass > kPassMax)
            UError("%s expansion looping", kPrefix);
    }
    Pass(in, out, true);
    if (out != dst)
        memcpy(dst, out, strlen(out) + 1);
    return dst;
}
