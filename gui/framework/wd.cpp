// The window-definition language: scanner, parser, definition store,
// command-id pool, the indented printer and the menu-command map.
//
// The parser is recursive descent; definitions nest inside definitions
// (children of windows and frames, items of menus) at most WD_MAX_NESTING
// deep, so no text can run the stack out. Deeper text abandons its whole
// statement at once and the statement loop skips the rest token by token.
// Destroying a definition releases its children through a queue, not by
// recursion, since references let a text build chains of any length.
//
// Owns the store and its entries, the pool, the map's pairs and every
// definition record.
#include "gui/framework/wd.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/unq.h"
#include "support/avl.h"

// --- Scanner -----------------------------------------------------------------------

namespace {

// The C locale's classes, independent of the locale in force.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsPrint(unsigned char c) { return c >= 0x20 && c < 0x7f; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Only ASCII letters are folded; bytes from 0x80 up come back as they are. Taking unsigned char
// keeps such bytes from turning negative in the comparisons.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : c; }

// Byte comparison ignoring letter case.
int CompareNoCase(const char *a, const char *b) {
    const unsigned char *x = (const unsigned char *)a, *y = (const unsigned char *)b;
    // Testing *x alone is enough: if b is the shorter text, its terminating 0 differs from the
    // current letter of a and stops the loop before either pointer passes its end.
    while (*x && Lower(*x) == Lower(*y))
        x++, y++;
    // Negative, zero or positive like strcmp. A prefix sorts first: "label" against "label-box"
    // gives 0 - '-', which is negative, so the two stay in this order in the keyword table.
    return (int)Lower(*x) - (int)Lower(*y);
}

// A row of the keyword table: the spelling and the token code that wd_scan_next returns for it.
struct Keyword {
    const char *word;
    int code;
};

// Sorted by word (bytes, ignoring case), ended by an empty row.
const Keyword vKeywords[] = {
    {"button", WD_T_BUTTON},
    {"checkbox", WD_T_CHECKBOX},
    {"entry", WD_T_ENTRY},
    {"false", WD_T_FALSE},
    {"frame", WD_T_FRAME},
    {"hscroll", WD_T_HSCROLL},
    {"image", WD_T_IMAGE},
    {"label", WD_T_LABEL},
    {"label-box", WD_T_LABEL_BOX},
    {"menu", WD_T_MENU},
    {"module", WD_T_MODULE},
    {"progress-bar", WD_T_PROGRESS_BAR},
    {"radiobutton", WD_T_RADIOBUTTON},
    {"text", WD_T_TEXT},
    {"toggle-button", WD_T_TOGGLE_BUTTON},
    {"true", WD_T_TRUE},
    {"vscroll", WD_T_VSCROLL},
    {"window", WD_T_WINDOW},
    {"", 0},
};

// The first row whose word is not below the name, found by halving (the
// same row a walk from the top stops at); its code when the word is the
// name.
int KeywordOrName(const char *name) {
    // hi starts on the empty row, index 18, which is never probed because mid stays below hi.
    // "menu" probes rows 9, 4, 7 and 8 and ends at lo = 9; "zoom" lies beyond "window", ends at 18
    // and is a plain name.
    int lo = 0, hi = (int)(sizeof vKeywords / sizeof vKeywords[0]) - 1; // the empty row ends it
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (CompareNoCase(vKeywords[mid].word, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const Keyword *k = &vKeywords[lo];
    return k->word[0] && CompareNoCase(k->word, name) == 0 ? k->code : WD_T_NAME;
}

// Without a token buffer the scanner still delivers token codes; the texts are simply lost and
// wd_scan_text gives "".
void Add(wd_scanner_t *s, int c) {
    if (s->tok)
        str_add(s->tok, c);
}

// The bytes from the token's start to the position become its text.
void AddRun(wd_scanner_t *s) {
    if (s->tok)
        str_addbin(s->tok, s->start, (unsigned)(s->pos - s->start));
}

} // namespace

// The scanner keeps pointers into text instead of a copy, so text must outlive the scan. A null
// text scans as an empty one. After -1 the scanner can still be run: it yields token codes without
// texts, which wd_define uses to read on while reporting 0.
int wd_scan_begin(wd_scanner_t *s, const char *text) {
    s->text = s->pos = s->start = s->line = text ? text : "";
    s->token = WD_T_END;
    s->tok = str_new(32);
    return s->tok ? 0 : -1;
}

void wd_scan_end(wd_scanner_t *s) {
    str_delete(s->tok);
    s->tok = nullptr;
}

// The text lives in the token buffer, which the next wd_scan_next clears. Callers that need it
// longer copy it, or finish using it, before they move on.
const char *wd_scan_text(wd_scanner_t *s) {
    const char *t = s->tok ? str(s->tok) : nullptr;
    return t ? t : "";
}

// Each turn of the outer loop starts at a possible token. White space and comments start the loop
// again, anything else returns. Names, numbers and quoted texts leave their text in the buffer; a
// single character is returned as its own byte value, so the parser can compare tokens with '[' or
// ',' directly.
int wd_scan_next(wd_scanner_t *s) {
    for (;;) {
        s->start = s->pos;
        if (s->tok)
            str_clear(s->tok);
        unsigned char c = (unsigned char)*s->pos;
        // The position stays on the terminator, so further calls keep returning WD_T_END. The
        // parser's loops rely on this when a text breaks off inside a list.
        if (c == 0)
            return s->token = WD_T_END;
        // Bytes that are neither white space nor printable count as white space.
        if (IsSpace(c) || !IsPrint(c)) {
            if (c == '\n')
                s->line = s->pos + 1;
            s->pos++;
            continue;
        }
        // Only the quote character that opened the text closes it, so "it's" needs no escape. A
        // text still open at the end of the input is returned as a string with what was read so
        // far.
        if (c == '\'' || c == '"') {
            s->pos++;
            for (;;) {
                unsigned char d = (unsigned char)*s->pos;
                // Tested before the position moves, so that the scanner never steps past the
                // terminator.
                if (d == 0)
                    break;
                s->pos++;
                if (d == c)
                    break;
                if (d != '\\') {
                    Add(s, d);
                    continue;
                }
                unsigned char e = (unsigned char)*s->pos;
                if (e == 0) // a lone backslash ends the text
                    break;
                s->pos++;
                switch (e) {
                case 'n': Add(s, '\n'); break;
                case 'r': Add(s, '\r'); break;
                case 't': Add(s, '\t'); break;
                case 'f': Add(s, '\f'); break;
                case 'v': Add(s, '\v'); break;
                case '\n': break; // a continued line
                default: Add(s, e); break;
                }
            }
            return s->token = WD_T_STRING;
        }
        if (c == '/' && s->pos[1] == '*') {
            s->pos += 2;
            while (*s->pos && !(s->pos[0] == '*' && s->pos[1] == '/')) {
                if (*s->pos == '\n')
                    s->line = s->pos + 1;
                s->pos++;
            }
            // An unclosed comment stops at the terminator, where there are no closing characters
            // to skip.
            if (*s->pos)
                s->pos += 2;
            continue;
        }
        // A '#' starts a comment only as the very first byte of a line; after even one blank it is
        // an ordinary character token. The newline is left in place for the white-space branch,
        // which moves the line start.
        if ((c == '/' && s->pos[1] == '/') || (c == '#' && s->pos == s->line)) {
            while (*s->pos && *s->pos != '\n')
                s->pos++;
            continue;
        }
        // Digits only: "-5" scans as '-' and then 5, and "10px" as the number 10 followed by the
        // name px.
        if (IsDigit(c)) {
            while (IsDigit((unsigned char)*s->pos))
                s->pos++;
            AddRun(s);
            return s->token = WD_T_NUMBER;
        }
        // A '-' may continue a word but not begin one, which makes "label-box" and "min-x" single
        // tokens. Dots are part of names, so a qualified name such as "mfk.main" is one token too.
        if (IsLetter(c) || c == '_' || c == '.') {
            for (unsigned char d; (d = (unsigned char)*s->pos) && (IsLetter(d) || IsDigit(d) || d == '_' ||
                                                                  d == '.' || d == '-');)
                s->pos++;
            AddRun(s);
            return s->token = KeywordOrName(wd_scan_text(s));
        }
        // The buffer was cleared at the start of this turn, so the text of a single-character
        // token is empty and its code is all there is.
        s->pos++;
        return s->token = c;
    }
}

// --- Menu-command map --------------------------------------------------------------

namespace {

// Ties a command id to its menu definition. The pair holds no reference on def, so it must be gone
// before def is freed; Destroy sees to that for the id stored in a menu.
struct Pair {
    int id;
    wd_def_t *def;
};

AVT *vMenus;

// Compares instead of subtracting, since a difference of two ints can overflow.
int ComparePairs(const void *key, const void *value) {
    int a = ((const Pair *)key)->id, b = ((const Pair *)value)->id;
    return a < b ? -1 : a > b;
}

void FreePair(void *pair) { std::free(pair); }

} // namespace

// The first definition attached to an id stays: a second attach leaves the map unchanged. The id
// is returned in every case, also when no pair could be allocated, so only mn_lookup tells whether
// the attach took effect.
int mn_attach(int id, wd_def_t *def) {
    if (!def || mn_lookup(id))
        return id;
    Pair *p = (Pair *)std::malloc(sizeof *p);
    if (p) {
        *p = Pair{id, def};
        vMenus = avl_insert(vMenus, p, ComparePairs);
    }
    return id;
}

int mn_detach(int id) {
    Pair key{id, nullptr};
    vMenus = avl_delete(vMenus, &key, ComparePairs, FreePair);
    return id;
}

// The order looks at the id alone, so the key pair needs no definition. The result is borrowed; no
// reference is added.
wd_def_t *mn_lookup(int id) {
    Pair key{id, nullptr};
    Pair *p = (Pair *)avl_find(vMenus, &key, ComparePairs);
    return p ? p->def : nullptr;
}

// --- Store, pool and the life of definitions ---------------------------------------

namespace {

typedef wd_entry_t Entry;

// The named definitions. Each entry owns its name and one reference on its definition.
htb_t *vStore;
// Ids for menu definitions: ParseDefinition takes one when a menu is complete, Destroy gives it
// back.
unq_pool_t *vIds;

// Letters are lowered here because MatchName ignores case: names that match must have the same
// hash. The sum wraps in 32 bits. "ab" and "AB" both give 97, then 98 + 4 * 97 = 486. For long
// names the returned int can be negative.
int HashName(const void *key) {
    uint32_t h = 0;
    for (const unsigned char *p = (const unsigned char *)key; *p; p++)
        h = Lower(*p) + 4 * h;
    return (int)h;
}

int MatchName(const void *key, void *element) {
    return CompareNoCase((const char *)key, ((Entry *)element)->name) == 0;
}

const void *EntryName(void *element) { return ((Entry *)element)->name; }

// Makes whichever of the two is still missing, so one that could not be made earlier is tried
// again. The functions that use the store call this first, which is why no separate start-up call
// is needed.
void Init() {
    if (!vStore)
        vStore = htb_new(2047, HashName, MatchName, EntryName);
    if (!vIds)
        vIds = unq_new(WD_FIRST_COMMAND_ID, WD_LAST_COMMAND_ID);
}

// Definitions whose last reference went, waiting to be taken apart.
wd_def_t *vDying;
// Set while the loop in wd_unref runs. Calls made from inside Destroy then only queue their
// definition and leave the work to that loop.
bool vDestroying;

// Windows and frames hold placement records, each owning one reference on its child; menus hold
// their items directly. The flag says which, and a wrong one would free the wrong kind of object.
// A placement's child may be null, which wd_unref accepts.
void ReleaseChildren(vct_t *children, bool placements) {
    for (int i = 0; i < vct_size(children); i++) {
        void *item = vct_get(children, (unsigned)i);
        if (placements) {
            if (wd_placement_t *pl = (wd_placement_t *)item) {
                wd_unref(pl->child);
                std::free(pl);
            }
        } else {
            wd_unref((wd_def_t *)item);
        }
    }
    vct_delete(children);
}

// Frees one definition and what it owns, and drops its references on children. It runs only from
// the loop in wd_unref, so those children are queued instead of destroyed recursively. The kind
// decides which fields are owned: a text attribute added to TakeAttributes needs its free here.
void Destroy(wd_def_t *d) {
    std::free(d->tooltip);
    std::free(d->title);
    std::free(d->enable);
    std::free(d->visible);
    std::free(d->context_id);
    switch (d->kind) {
    case WD_WINDOW:
        std::free(d->window.style);
        std::free(d->window.icon);
        std::free(d->window.menubar);
        ReleaseChildren(d->window.children, true);
        break;
    case WD_FRAME:
        std::free(d->frame.relief);
        ReleaseChildren(d->frame.children, true);
        break;
    case WD_BUTTON:
        std::free(d->button.var);
        std::free(d->button.value);
        std::free(d->button.up_image);
        std::free(d->button.down_image);
        break;
    case WD_TOGGLE_BUTTON:
        std::free(d->toggle.var);
        std::free(d->toggle.up_value);
        std::free(d->toggle.down_value);
        std::free(d->toggle.up_image);
        std::free(d->toggle.down_image);
        std::free(d->toggle.down_title);
        break;
    case WD_CHECKBOX:
    case WD_RADIOBUTTON:
        std::free(d->check.var);
        std::free(d->check.value);
        break;
    case WD_ENTRY:
    case WD_TEXT:
        std::free(d->entry.var);
        break;
    case WD_HSCROLL:
    case WD_VSCROLL:
        std::free(d->scroll.low);
        std::free(d->scroll.high);
        std::free(d->scroll.position);
        std::free(d->scroll.thumb_size);
        break;
    case WD_PROGRESS_BAR:
        std::free(d->progress.low);
        std::free(d->progress.high);
        std::free(d->progress.position);
        break;
    case WD_MENU:
        // A menu without an id was never attached and owes the pool nothing.
        if (d->menu.id != 0) {
            // Both steps are needed. If the pair stayed in the map, mn_lookup would return freed
            // memory, and mn_attach would refuse the next menu that gets this id from the pool.
            mn_detach(d->menu.id);
            unq_put(vIds, d->menu.id);
        }
        std::free(d->menu.var);
        std::free(d->menu.value);
        std::free(d->menu.check);
        ReleaseChildren(d->menu.children, false);
        break;
    // Images hold only numbers and plain definitions only the common fields, so nothing is left to
    // free.
    default:
        break;
    }
    std::free(d);
}

} // namespace

// Null passes through, so the result of a failed lookup can be handed over without a test.
wd_def_t *wd_ref(wd_def_t *def) {
    if (def)
        def->refs++;
    return def;
}

// Gives up one reference. The last one puts the definition on the vDying list, and the outermost
// call empties that list. For a window holding a frame holding a button, destroying the window
// queues the frame, destroying the frame queues the button, and the stack stays equally shallow
// throughout.
void wd_unref(wd_def_t *def) {
    if (!def || --def->refs > 0)
        return;
    def->dying = vDying;
    vDying = def;
    if (vDestroying)
        return; // the loop below takes it
    vDestroying = true;
    while (wd_def_t *d = vDying) {
        // The link is read before Destroy, which frees d and may put its children at the head of
        // the list.
        vDying = d->dying;
        Destroy(d);
    }
    vDestroying = false;
}

htb_t *wd_store(void) {
    Init();
    return vStore;
}

// The result is borrowed from the store. A caller that keeps it takes a reference with wd_ref,
// because redefining or undefining the name may release the last one.
wd_def_t *wd_get(const char *name) {
    Init();
    Entry *e = name ? (Entry *)htb_lookup(vStore, name) : nullptr;
    return e ? e->def : nullptr;
}

// --- Parser ------------------------------------------------------------------------

namespace {

// The state of one wd_define call. It starts afresh each time, so a module's namespace does not
// carry over into the next text.
struct Parser {
    wd_scanner_t s;
    str_t *space;      // the module's namespace; empty: "mfk"
    int depth;         // definitions being parsed, one inside the other
    bool tooDeep;      // the statement is being abandoned
    bool failed;       // memory ran out for some piece
    str_t *key;        // the qualified reference being looked up
};

int Next(Parser *p) { return wd_scan_next(&p->s); }
int Tok(Parser *p) { return p->s.token; }
const char *Text(Parser *p) { return wd_scan_text(&p->s); }

// A heap copy of text; null (and the parse marked failed) without memory.
char *Copy(Parser *p, const char *text) {
    char *c = strdup(text);
    if (!c)
        p->failed = true;
    return c;
}

// Decimal digits to an int, held at INT_MAX when they run beyond it.
int Number(const char *digits) {
    // The limit is tested after each digit, so v never gets beyond ten times INT_MAX plus 9 and
    // cannot overflow. "2147483647" is returned as it stands, "2147483648" gives INT_MAX.
    long long v = 0;
    for (const char *d = digits; IsDigit((unsigned char)*d); d++)
        if ((v = v * 10 + (*d - '0')) > INT_MAX)
            return INT_MAX;
    return (int)v;
}

// One attribute as written, before its meaning is known. In [title 'Main', modal, min-x 40] the
// codes are WD_T_STRING, 0 and WD_T_NUMBER; the value follows its name directly, with no '='
// between them.
struct Attribute {
    std::string name;
    int code; // the value's token code; 0: no value
    std::string text;
};

typedef std::vector<Attribute> Attributes;

// The current token is "[".
void ParseAttributes(Parser *p, Attributes &list) {
    do {
        // The continue goes to the loop's condition, not to its top. An empty list or a comma
        // before the bracket therefore ends here at ']', and a stray comma leads on to the next
        // attribute.
        if (Next(p) != WD_T_NAME)
            continue;
        try {
            // The name is copied before Next clears the token buffer.
            Attribute a{Text(p), 0, std::string()};
            int t = Next(p);
            if (t == WD_T_NAME || t == WD_T_NUMBER || t == WD_T_STRING || t == WD_T_TRUE || t == WD_T_FALSE) {
                a.code = t;
                a.text = Text(p);
                Next(p);
            }
            list.push_back(std::move(a));
        } catch (const std::bad_alloc &) {
            p->failed = true; // the attribute is dropped; its tokens are read all the same
        }
    } while (Tok(p) == ',');
    // A list that stops at some other token is left there without an error; the caller goes on
    // from that token.
    if (Tok(p) == ']')
        Next(p);
}

// The first attribute of that name (letter case counts), or null.
const Attribute *Find(const Attributes &list, const char *name) {
    // When an attribute is given twice, the first one counts.
    for (const Attribute &a : list)
        if (std::strcmp(a.name.c_str(), name) == 0)
            return &a;
    return nullptr;
}

// A heap copy that the definition owns. Only names and quoted texts count: value '5' is taken,
// while value 5 reads as null, just like a missing attribute.
char *TextAttr(Parser *p, const Attributes &list, const char *name) {
    const Attribute *a = Find(list, name);
    return a && (a->code == WD_T_NAME || a->code == WD_T_STRING) ? Copy(p, a->text.c_str()) : nullptr;
}

// 0 for a missing attribute and for a value that is not a number, so an explicit 0 cannot be told
// from none.
int NumberAttr(const Attributes &list, const char *name) {
    const Attribute *a = Find(list, name);
    return a && a->code == WD_T_NUMBER ? Number(a->text.c_str()) : 0;
}

// The bare name or the value true sets a flag. Any other value, such as false, 1 or 'true' in
// quotes, leaves it off.
int FlagAttr(const Attributes &list, const char *name) {
    const Attribute *a = Find(list, name);
    return a && (a->code == 0 || a->code == WD_T_TRUE);
}

// Picks the attributes this kind knows out of the list; others are ignored without failing the
// parse. d->kind must be set already, and the record must be zeroed, since the window flags are
// or-ed in and the old pointers are overwritten without being freed.
void TakeAttributes(Parser *p, wd_def_t *d, const Attributes &a) {
    d->title = TextAttr(p, a, "title");
    d->help_id = NumberAttr(a, "help_id");
    d->tooltip = TextAttr(p, a, "tooltip");
    d->enable = TextAttr(p, a, "enable");
    d->visible = TextAttr(p, a, "visible");
    d->context_id = TextAttr(p, a, "context-id");
    d->min_x = NumberAttr(a, "min-x");
    d->min_y = NumberAttr(a, "min-y");
    d->max_x = NumberAttr(a, "max-x");
    d->max_y = NumberAttr(a, "max-y");
    switch (d->kind) {
    case WD_WINDOW: {
        static const struct {
            const char *name;
            uint32_t bit;
        } flags[] = {{"modal", WD_MODAL},       {"close", WD_CLOSE},       {"iconize", WD_ICONIZE},
                     {"resize", WD_RESIZE},     {"floating", WD_FLOATING}, {"count", WD_COUNT}};
        for (const auto &f : flags)
            if (FlagAttr(a, f.name))
                d->window.flags |= f.bit;
        d->window.style = TextAttr(p, a, "style");
        d->window.icon = TextAttr(p, a, "icon");
        d->window.menubar = TextAttr(p, a, "menubar");
        break;
    }
    case WD_FRAME:
        d->frame.relief = TextAttr(p, a, "relief");
        break;
    case WD_BUTTON:
        d->button.var = TextAttr(p, a, "var");
        d->button.value = TextAttr(p, a, "value");
        d->button.up_image = TextAttr(p, a, "up-image");
        d->button.down_image = TextAttr(p, a, "down-image");
        d->button.flat = FlagAttr(a, "flat");
        break;
    case WD_TOGGLE_BUTTON:
        d->toggle.var = TextAttr(p, a, "var");
        d->toggle.up_value = TextAttr(p, a, "up-value");
        d->toggle.down_value = TextAttr(p, a, "down-value");
        d->toggle.up_image = TextAttr(p, a, "up-image");
        d->toggle.down_image = TextAttr(p, a, "down-image");
        d->toggle.down_title = TextAttr(p, a, "down-title");
        d->toggle.flat = FlagAttr(a, "flat");
        break;
    case WD_CHECKBOX:
    case WD_RADIOBUTTON:
        d->check.var = TextAttr(p, a, "var");
        d->check.value = TextAttr(p, a, "value");
        break;
    case WD_ENTRY:
    case WD_TEXT:
        d->entry.var = TextAttr(p, a, "var");
        break;
    case WD_HSCROLL:
    case WD_VSCROLL:
        d->scroll.low = TextAttr(p, a, "low");
        d->scroll.high = TextAttr(p, a, "high");
        d->scroll.position = TextAttr(p, a, "position");
        d->scroll.thumb_size = TextAttr(p, a, "thumb-size");
        break;
    case WD_IMAGE:
        d->image.id = NumberAttr(a, "id");
        d->image.x = NumberAttr(a, "x");
        d->image.y = NumberAttr(a, "y");
        d->image.dx = NumberAttr(a, "dx");
        d->image.dy = NumberAttr(a, "dy");
        break;
    case WD_PROGRESS_BAR:
        d->progress.low = TextAttr(p, a, "low");
        d->progress.high = TextAttr(p, a, "high");
        d->progress.position = TextAttr(p, a, "position");
        break;
    case WD_MENU:
        d->menu.var = TextAttr(p, a, "var");
        d->menu.value = TextAttr(p, a, "value");
        d->menu.check = TextAttr(p, a, "check");
        break;
    default:
        break;
    }
}

// Kept out of ParseDefinition so that the attribute list's storage is
// gone before the children recurse.
void ParseAndTakeAttributes(Parser *p, wd_def_t *d) {
    Attributes list;
    if (Tok(p) == '[')
        ParseAttributes(p, list);
    TakeAttributes(p, d, list);
}

// A placement option: bits to add to the placement and, for some, the field that a following
// number goes to.
struct Option {
    const char *word;
    uint32_t flags;
    int field; // the number's place (Field), or -1
};

enum Field { F_MIN_X, F_MIN_Y, F_MAX_X, F_MAX_Y, F_IPAD_X, F_IPAD_Y, F_PAD_X, F_PAD_Y, F_WEIGHT_X, F_WEIGHT_Y };

// Sorted by word (bytes, ignoring case) for the halving search.
const Option vOptions[] = {
    {"anchor-center", 0x100, -1},
    {"anchor-e", 0x2, -1},
    {"anchor-n", 0x4, -1},
    {"anchor-ne", 0x20, -1},
    {"anchor-nw", 0x10, -1},
    {"anchor-s", 0x8, -1},
    {"anchor-se", 0x80, -1},
    {"anchor-sw", 0x40, -1},
    {"anchor-w", 0x1, -1},
    {"bottom", 0x4000, -1},
    {"expand", 0x30000, -1},
    {"expand-x", 0x10000, F_WEIGHT_X},
    {"expand-xy", 0x30000, -1},
    {"expand-y", 0x20000, F_WEIGHT_Y},
    {"fill", 0x600, -1},
    {"fill-x", 0x200, -1},
    {"fill-xy", 0x600, -1},
    {"fill-y", 0x400, -1},
    {"hide", 0x8000, -1},
    {"ipad-x", 0, F_IPAD_X},
    {"ipad-y", 0, F_IPAD_Y},
    {"left", 0x800, -1},
    {"max-x", 0, F_MAX_X},
    {"max-y", 0, F_MAX_Y},
    {"min-x", 0, F_MIN_X},
    {"min-y", 0, F_MIN_Y},
    {"pad-x", 0, F_PAD_X},
    {"pad-y", 0, F_PAD_Y},
    {"right", 0x1000, -1},
    {"top", 0x2000, -1},
};

// There is no closing empty row here, so hi starts one past the last row and an unknown word ends
// with null. "left" probes rows 15, 23, 19 and 21 and is found at the last of these.
const Option *FindOption(const char *word) {
    int lo = 0, hi = (int)(sizeof vOptions / sizeof vOptions[0]);
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = CompareNoCase(vOptions[mid].word, word);
        if (c == 0)
            return &vOptions[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// Null for -1, so that a number after an option without a field is read and dropped.
int *FieldOf(wd_placement_t *pl, int field) {
    switch (field) {
    case F_MIN_X: return &pl->min_x;
    case F_MIN_Y: return &pl->min_y;
    case F_MAX_X: return &pl->max_x;
    case F_MAX_Y: return &pl->max_y;
    case F_IPAD_X: return &pl->ipad_x;
    case F_IPAD_Y: return &pl->ipad_y;
    case F_PAD_X: return &pl->pad_x;
    case F_PAD_Y: return &pl->pad_y;
    case F_WEIGHT_X: return &pl->weight_x;
    case F_WEIGHT_Y: return &pl->weight_y;
    default: return nullptr;
    }
}

// The current token is "[".
void ParsePlacement(Parser *p, wd_placement_t *pl) {
    do {
        if (Next(p) != WD_T_NAME)
            continue;
        int *field = nullptr;
        if (const Option *o = FindOption(Text(p))) {
            // Options add up: "left, fill-x" gives 0x800 | 0x200 = 0xa00. An unknown word changes
            // nothing, but its value is still read below.
            pl->flags |= o->flags;
            // Expanding gives a weight of 100 by default, set before the value is read so that a
            // number can replace it. "expand-x" alone leaves weight_x at 100, "expand-x 30" makes
            // it 30, and "expand" sets both weights to 100.
            if (o->flags & 0x10000)
                pl->weight_x = 100;
            if (o->flags & 0x20000)
                pl->weight_y = 100;
            field = FieldOf(pl, o->field);
        }
        int t = Next(p);
        // The option has no value. The ',' or ']' must stay the current token, because the loop's
        // condition and the closing test look at it.
        if (t == ',' || t == ']')
            continue;
        if (t == WD_T_NUMBER && field)
            *field = Number(Text(p));
        // Skips the value, whether it was stored or not.
        Next(p);
    } while (Tok(p) == ',');
    if (Tok(p) == ']')
        Next(p);
}

wd_def_t *ParseDefinition(Parser *p);

// Children of a window or frame; the current token is "[".
void ParseChildren(Parser *p, vct_t *children) {
    // Each child is written as ([options], definition), with commas between the children.
    // ParseDefinition may come back here for nested windows and frames.
    do {
        if (Next(p) != '(')
            continue;
        wd_placement_t *pl = nullptr;
        if (Next(p) == '[') {
            pl = (wd_placement_t *)std::calloc(1, sizeof *pl);
            if (pl) {
                ParsePlacement(p, pl);
            } else {
                p->failed = true;
                // The options are read into a throw-away record, so the scanner still stands at
                // the right token for the child that follows.
                wd_placement_t scratch{};
                ParsePlacement(p, &scratch);
            }
        }
        wd_def_t *child = nullptr;
        if (Tok(p) == ',') {
            Next(p);
            child = ParseDefinition(p);
        }
        // The vector takes over the placement and the child's reference. The child may be null,
        // for instance after a reference to an unknown name, so readers of the vector must expect
        // placements without one.
        if (pl) {
            pl->child = child;
            if (vct_append(children, pl) != 0) {
                p->failed = true;
                wd_unref(pl->child);
                std::free(pl);
            }
        } else {
            // A child written without an option list has no placement to hold it; it is read to
            // keep the tokens in step and then released.
            wd_unref(child);
        }
        // The placement is already in the vector by now and goes when the parent is released, so
        // nothing has to be freed here.
        if (p->tooDeep)
            return;
        if (Tok(p) == ')')
            Next(p);
    } while (Tok(p) == ',');
    if (Tok(p) == ']')
        Next(p);
}

// Items of a menu; the current token is "[".
void ParseMenuChildren(Parser *p, vct_t *children) {
    do {
        // Accepts an empty list and a comma before the closing bracket.
        if (Next(p) == ']')
            continue;
        wd_def_t *child = ParseDefinition(p);
        if (p->tooDeep) {
            wd_unref(child);
            return;
        }
        // An item without a command id would end the toolkit's menu array.
        if (child && child->kind == WD_MENU && child->menu.id != 0) {
            // On success the vector keeps the reference that ParseDefinition returned, so only the
            // other paths release it.
            if (vct_append(children, child) != 0) {
                p->failed = true;
                wd_unref(child);
            }
        } else {
            wd_unref(child);
        }
    } while (Tok(p) == ',');
    if (Tok(p) == ']')
        Next(p);
}

// Tries the name inside the namespace first and then as written. After "module app" the reference
// main looks for "app.main", then "main"; without a module it looks for "mfk.main" first. The
// result carries no reference of its own.
wd_def_t *Lookup(Parser *p, const char *name) {
    str_set(p->key, str_len(p->space) > 0 ? str(p->space) : "mfk");
    str_add(p->key, '.');
    str_addstr(p->key, name);
    wd_def_t *d = p->key ? wd_get(str(p->key)) : nullptr;
    return d ? d : wd_get(name);
}

// Labels and label boxes have no kind of their own: like every token not listed, they become
// WD_PLAIN, which has just the common attributes.
int KindOf(int token) {
    switch (token) {
    case WD_T_WINDOW: return WD_WINDOW;
    case WD_T_FRAME: return WD_FRAME;
    case WD_T_BUTTON: return WD_BUTTON;
    case WD_T_TOGGLE_BUTTON: return WD_TOGGLE_BUTTON;
    case WD_T_CHECKBOX: return WD_CHECKBOX;
    case WD_T_RADIOBUTTON: return WD_RADIOBUTTON;
    case WD_T_ENTRY: return WD_ENTRY;
    case WD_T_TEXT: return WD_TEXT;
    case WD_T_HSCROLL: return WD_HSCROLL;
    case WD_T_VSCROLL: return WD_VSCROLL;
    case WD_T_IMAGE: return WD_IMAGE;
    case WD_T_PROGRESS_BAR: return WD_PROGRESS_BAR;
    case WD_T_MENU: return WD_MENU;
    default: return WD_PLAIN;
    }
}

// A definition with one reference for the caller, or null.
wd_def_t *ParseDefinition(Parser *p) {
    // A name refers to a stored definition, which is shared, not copied, so one definition can
    // have several parents. It must have been stored earlier. A name used within its own
    // definition finds the older entry, since the new one is stored only when complete; the parser
    // therefore builds no cycles that reference counts could not release.
    if (Tok(p) == WD_T_NAME) {
        wd_def_t *d = Lookup(p, Text(p));
        Next(p);
        return wd_ref(d);
    }
    // Tested after the name case, since a reference does not nest the parser any deeper.
    if (p->depth >= WD_MAX_NESTING) {
        p->tooDeep = true;
        return nullptr;
    }
    int kind = KindOf(Tok(p));
    Next(p);
    wd_def_t *d = (wd_def_t *)std::calloc(1, sizeof *d);
    if (!d) {
        p->failed = true;
        return nullptr;
    }
    d->refs = 1;
    d->kind = kind;
    ParseAndTakeAttributes(p, d);
    // Raised only around the children, as these are what leads back into this function.
    p->depth++;
    if (kind == WD_WINDOW || kind == WD_FRAME) {
        vct_t *&children = kind == WD_WINDOW ? d->window.children : d->frame.children;
        if (!(children = vct_new(0)))
            p->failed = true;
        if (Tok(p) == '[')
            ParseChildren(p, children);
    } else if (kind == WD_MENU) {
        if (!(d->menu.children = vct_new(0)))
            p->failed = true;
        if (Tok(p) == '[')
            ParseMenuChildren(p, d->menu.children);
    }
    p->depth--;
    // Some definition further in was too deep. Releasing d also releases the children it has
    // already taken, and null goes up so that each outer level does the same.
    if (p->tooDeep) {
        wd_unref(d);
        return nullptr;
    }
    // The id is taken last, so an abandoned menu never holds one and items get theirs before the
    // menu around them. From an untouched pool, a menu with two items gets the third id and its
    // items the first two. When the pool is empty the id stays 0 and the menu is not attached.
    if (kind == WD_MENU && unq_get(vIds, &d->menu.id))
        mn_attach(d->menu.id, d);
    return d;
}

// Takes the entry of name (any letter case) out of the store, releasing
// its reference.
void Remove(const char *name) {
    if (Entry *old = (Entry *)htb_lookup(vStore, name)) {
        // The entry leaves the table while its name is still valid, since the table reads names
        // through EntryName. The definition itself lives on if a parent or another holder has a
        // reference.
        htb_remove(vStore, old);
        wd_unref(old->def);
        std::free(old->name);
        std::free(old);
    }
}

// Stores def under name, taking over its reference; false when the entry
// cannot be made (the reference is released).
bool Store(Parser *p, const char *name, wd_def_t *def) {
    // The old entry goes first, so if the new one cannot be made the name ends up undefined. The
    // lookup ignores case: defining "Main" replaces "main".
    Remove(name);
    Entry *e = (Entry *)std::malloc(sizeof *e);
    char *copy = Copy(p, name);
    // Counted after the removal, so that a successful insert is sure to change the number even
    // when a name is being replaced.
    int load = htb_load(vStore);
    if (e && copy) {
        *e = Entry{copy, def};
        htb_insert(vStore, e);
    }
    // An unchanged count covers all the failures at once: no entry, no copy of the name, or an
    // insert that did not take place.
    if (htb_load(vStore) == load) {
        std::free(copy);
        std::free(e);
        wd_unref(def);
        return false;
    }
    return true;
}

} // namespace

// Returns 1 when every statement was stored and 0 otherwise; a null text counts as success. There
// is no rollback: definitions stored before or after a bad statement stay in the store.
int wd_define(const char *text) {
    if (!text)
        return 1;
    Init();
    Parser p{};
    p.key = str_new(64);
    p.space = str_new(16);
    int result = wd_scan_begin(&p.s, text) == 0 && p.key && p.space ? 1 : 0;
    // Loads the first token. The parsing functions expect the current token to be read already and
    // leave the first one they do not use.
    Next(&p);
    while (Tok(&p) != WD_T_END) {
        if (Tok(&p) == WD_T_MODULE) {
            if (Next(&p) == WD_T_NAME) {
                // The namespace serves only to look up references. Names being defined are stored
                // as written, so after "module app" a definition that should be found as
                // "app.main" has to be spelled that way.
                str_set(p.space, Text(&p));
                Next(&p);
            } else {
                result = 0;
            }
        } else if (Tok(&p) == WD_T_NAME) {
            // Copied now, because reading the '=' and the definition overwrites the token text.
            char *name = Copy(&p, Text(&p));
            wd_def_t *def = nullptr;
            if (Next(&p) == '=') {
                Next(&p);
                def = ParseDefinition(&p);
            }
            // Cleared so that the next statement starts normally. The missing definition makes the
            // result 0 below.
            if (p.tooDeep) {
                wd_unref(def);
                def = nullptr;
                p.tooDeep = false;
            }
            if (def && !name) {
                wd_unref(def);
                def = nullptr;
            }
            // Store takes over the reference even when it fails, so def is not released here.
            if (!def || !Store(&p, name, def))
                result = 0;
            std::free(name);
        } else {
            result = 0;
            // Skips the token that cannot begin a statement; without this the loop would stay on
            // it forever.
            Next(&p);
        }
    }
    wd_scan_end(&p.s);
    str_delete(p.key);
    str_delete(p.space);
    // Memory shortage gives 0 even if every statement was stored, since a stored definition may
    // lack one of its texts or children.
    return p.failed ? 0 : result;
}

void wd_undefine(const char *name) {
    if (!name)
        return;
    Init();
    Remove(name);
}

// --- Printer -----------------------------------------------------------------------

namespace {

// Indentation stops growing here, so that the output of a text stays
// proportional to its length.
const int kMaxIndent = WD_MAX_NESTING;

// Writes depth tabs, at most kMaxIndent, after an optional line break. The depth must not be
// negative, as it is converted to size_t. The tab buffer is filled on the first call; its first
// byte shows whether that has happened.
void NewlineTabs(int depth, bool newline) {
    static char tabs[kMaxIndent];
    if (!tabs[0])
        std::memset(tabs, '\t', sizeof tabs);
    if (newline)
        std::putchar('\n');
    std::fwrite(tabs, 1, (size_t)(depth < kMaxIndent ? depth : kMaxIndent), stdout);
}

} // namespace

// Works on tokens alone and never builds a definition, so it prints texts that would not parse
// too. Comments and the input's own spacing are lost. Cases that end in continue have placed their
// own white space; those that break get one blank after the token.
const char *wd_pp_menu(const char *text) {
    if (!text)
        return text;
    wd_scanner_t s;
    wd_scan_begin(&s, text);
    int depth = 0;
    for (int t = wd_scan_next(&s); t != WD_T_END; t = wd_scan_next(&s)) {
        switch (t) {
        case '=':
            depth++;
            std::putchar('=');
            NewlineTabs(depth, false);
            continue;
        case '[':
            NewlineTabs(depth, true);
            depth++;
            std::putchar('[');
            NewlineTabs(depth, true);
            continue;
        case ']':
            if (--depth < 0) {
                std::fputs("\n*** unbalanced ']'\n", stdout);
                // Back to 0, as NewlineTabs cannot take a negative depth.
                depth = 0;
            }
            NewlineTabs(depth, true);
            std::putchar(']');
            NewlineTabs(depth, true);
            continue;
        case WD_T_NAME:
        case WD_T_NUMBER:
            std::fputs(wd_scan_text(&s), stdout);
            break;
        case WD_T_STRING:
            // The scanner has already resolved the escapes, so \n in the input is printed as a
            // real line break.
            std::printf("'%s'", wd_scan_text(&s));
            break;
        default:
            if (t == WD_T_MENU)
                NewlineTabs(depth, true);
            // Keywords are printed from the token text, which keeps their letter case, and single
            // characters from their code. This relies on keyword codes starting at WD_T_MODULE,
            // above the byte values.
            if (t >= WD_T_MODULE)
                std::fputs(wd_scan_text(&s), stdout);
            else
                std::putchar(t);
            break;
        }
        std::putchar(' ');
    }
    wd_scan_end(&s);
    std::fflush(stdout);
    return text;
}
