// Symbolic register descriptions: the reader's state, the line scanner, the
// section readers, the description index with its seek positions, and the
// queries and printers built on them (gui/datawin/symreg.h).
//
// Loading builds the index of description identifiers (each with the stream
// position after its "=" line), then the register list and the descriptions.
// A description asked for later is read again at its remembered position,
// so a query sees the file as it is now on disk.
#include "gui/datawin/symreg.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpu/reg.h"
#include "support/error.h"
#include "support/files.h"
#include "support/res.h"

namespace {

constexpr int kLineBuffer = 1024;
constexpr size_t kPathMax = 255;
constexpr int kBuckets = 265;

struct IndexEntry {
    char *id;
    long pos;  // stream position after the description line
    int line;  // line number of the description line
    uint8_t fieldsRead;
    symreg_descr_t descr;
    IndexEntry *next;
};

struct Reader {
    FILE *fp = nullptr;
    char path[kPathMax + 1] = "";
    // Current line: the text, scan position, end, number and column.
    char line[kLineBuffer] = "";
    int pos = 0;
    int end = 0;
    int lineNo = 0;
    int col = 1;
    bool eof = true;
    std::string error;
    // Caches.
    symreg_register_t *registers = nullptr;
    bool registersRead = false;
    bool registersHeader = false;
    symreg_register_t *nameCopies = nullptr;
    symreg_descr_t *descrs = nullptr;
    symreg_descr_t *descrCopy = nullptr;
    IndexEntry *index[kBuckets] = {};
    bool indexBuilt = false;
    char *target = nullptr;
    char *targetTitle = nullptr;
    symreg_group_t *groups = nullptr;
    bool groupsRead = false;
    bool descrFailed = false; // the last descriptions read set an error
};

Reader R;

void set_error(const char *fmt, ...) QPK_PRINTF(1, 2);
void set_error(const char *fmt, ...)
{
    char buf[kLineBuffer + 128];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    R.error = buf;
}

// An error found while scanning a field of the current line.
void scan_error(const char *msg)
{
    set_error("Error at L%d/C%d: %s.", R.lineNo, R.col, msg);
}

void out_of_memory() { R.error = "Out of memory."; }

// --- Lines -------------------------------------------------------------------------

// Reads the next line (a longer one comes in pieces of at most 1023
// characters); leading blanks are skipped and counted. False at the end.
bool read_line()
{
    R.line[0] = 0;
    R.pos = R.end = 0;
    R.col = 1;
    if (!R.fp || !fgets(R.line, kLineBuffer, R.fp)) {
        R.line[0] = 0;
        R.eof = true;
        return false;
    }
    R.eof = false;
    R.lineNo++;
    R.end = static_cast<int>(strlen(R.line));
    if (R.end > 0 && R.line[R.end - 1] == '\n')
        R.line[--R.end] = 0;
    while (R.pos < R.end && (R.line[R.pos] == ' ' || R.line[R.pos] == '\t')) {
        R.pos++;
        R.col++;
    }
    return true;
}

bool is_comment() { return R.pos >= R.end || R.line[R.pos] == '!'; }

// Moves to the next line that is no comment; false at the end of the file.
bool next_line()
{
    while (read_line())
        if (!is_comment())
            return true;
    return false;
}

bool begins(const char *text) { return !R.eof && strncmp(R.line + R.pos, text, strlen(text)) == 0; }

bool is_end_line() { return begins("[END]"); }

// Rewinds and moves to the line beginning with the header.
bool find_header(const char *header)
{
    if (!R.fp)
        return false;
    rewind(R.fp);
    R.lineNo = 0;
    while (next_line())
        if (begins(header))
            return true;
    return false;
}

// Reads the next field of the current line up to the terminator (cut off;
// 0 reads the rest of the line) or the end of the line. A cut terminator, "=" or "@" at the
// scan position is stepped over first, then blanks and tabs. The result
// points into the line buffer; "" when nothing follows.
char *read_field(char terminator)
{
    if (R.pos < R.end && (R.line[R.pos] == 0 || R.line[R.pos] == '=' || R.line[R.pos] == '@')) {
        R.pos++;
        R.col++;
    }
    while (R.pos < R.end && (R.line[R.pos] == ' ' || R.line[R.pos] == '\t')) {
        R.pos++;
        R.col++;
    }
    if (R.pos >= R.end)
        return R.line + R.end; // the terminating 0
    char *start = R.line + R.pos;
    while (R.pos < R.end && R.line[R.pos] != terminator) {
        R.pos++;
        R.col++;
    }
    if (R.pos < R.end)
        R.line[R.pos] = 0;
    return start;
}

void trim(char *s)
{
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        s[--n] = 0;
}

char *read_name(char terminator)
{
    char *f = read_field(terminator);
    trim(f);
    return f;
}

bool is_ident_char(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first character is not examined.
bool valid_name(const char *s)
{
    if (!*s)
        return false;
    for (const char *p = s + 1; *p; p++)
        if (!is_ident_char(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool is_hex_digit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "0x" and hexadecimal digits only, or the leading signed number of strtol
// with base detection.
bool parse_number(const char *s, long *out)
{
    if (s[0] == '0' && s[1] == 'x') {
        if (!s[2])
            return false;
        for (const char *p = s + 2; *p; p++)
            if (!is_hex_digit(static_cast<unsigned char>(*p)))
                return false;
        *out = static_cast<long>(strtoull(s + 2, nullptr, 16));
        return true;
    }
    char *end = nullptr;
    long v = strtol(s, &end, 0);
    if (end == s)
        return false;
    *out = v;
    return true;
}

// Reads a number field: "missing" when empty, else the number error.
bool read_number(const char *missing, long *out)
{
    char *f = read_name(',');
    if (!*f) {
        scan_error(missing);
        return false;
    }
    if (!parse_number(f, out)) {
        scan_error("decimal or hexadecimal number expected");
        return false;
    }
    return true;
}

Nht zero64()
{
    Nht n{};
    n.ucSize = 64;
    return n;
}

// "0x" hexadecimal, "0b" binary, otherwise decimal digits.
Nht wide_value(const char *s)
{
    Nht n;
    if (s[0] == '0' && s[1] == 'x')
        n = NhtFSbHex(s);
    else if (s[0] == '0' && s[1] == 'b')
        n = NhtFSbBinary(s + 2);
    else {
        std::string digits(s);
        n = NhtFSbDec(digits.data());
    }
    n.fSigned = 0;
    n.ucSize = 64;
    n.status = 0;
    return n;
}

void upper(char *s)
{
    for (; *s; s++)
        if (*s >= 'a' && *s <= 'z')
            *s = static_cast<char>(*s - 'a' + 'A');
}

// --- The index ---------------------------------------------------------------------

// Characters are taken unsigned, so every byte lands in a bucket.
int bucket_of(const char *id)
{
    uint16_t h = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(id); *p; p++)
        h = static_cast<uint16_t>(h * 4 + *p);
    return h % kBuckets;
}

IndexEntry *index_find(const char *id)
{
    for (IndexEntry *e = R.index[bucket_of(id)]; e; e = e->next)
        if (strcmp(e->id, id) == 0)
            return e;
    return nullptr;
}

void free_value(symreg_value_t *v)
{
    if (!v)
        return;
    free(v->id);
    free(v->title);
    free(v);
}

void free_field(symreg_field_t *f)
{
    if (!f)
        return;
    free(f->name);
    free(f->title);
    if (f->values)
        for (int i = 0; i < f->cValues; i++)
            free_value(f->values[i]);
    free(f->values);
    free(f);
}

void free_fields(symreg_field_t **fields, int count)
{
    if (!fields)
        return;
    for (int i = 0; i < count; i++)
        free_field(fields[i]);
    free(fields);
}

void free_index()
{
    for (auto &b : R.index) {
        while (b) {
            IndexEntry *e = b;
            b = e->next;
            free_fields(e->descr.fields, e->descr.cFields);
            free(e->id);
            free(e);
        }
    }
    R.indexBuilt = false;
}

void free_register(symreg_register_t *r)
{
    free(r->name);
    free(r->title);
    if (r->parent) {
        free(r->parent->name);
        free(r->parent);
    }
    free(r);
}

void free_cells(symreg_register_t *list)
{
    while (list) {
        symreg_register_t *n = list->next;
        free(list);
        list = n;
    }
}

void free_idlist(symreg_idlist_t *l)
{
    while (l) {
        symreg_idlist_t *n = l->next;
        free(l->name);
        free(l);
        l = n;
    }
}

void free_groups()
{
    while (R.groups) {
        symreg_group_t *g = R.groups;
        R.groups = g->next;
        free(g->name);
        free(g->title);
        free_idlist(g->registers);
        free_idlist(g->subgroups);
        free(g);
    }
    R.groupsRead = false;
}

void free_registers()
{
    while (R.registers) {
        symreg_register_t *n = R.registers->next;
        free_register(R.registers);
        R.registers = n;
    }
    R.registersRead = false;
    R.registersHeader = false;
}

// Builds the index from the "=" lines of the descriptions section.
bool build_index()
{
    if (!find_header("[DESCRIPTIONS]")) {
        R.error = "Field definitions header is missing.";
        return false;
    }
    while (next_line() && !is_end_line()) {
        if (R.line[R.pos] != '=')
            continue;
        int line = R.lineNo;
        char *id = read_name(',');
        if (!valid_name(id)) {
            scan_error("invalid description identifier");
            return false;
        }
        if (index_find(id)) {
            set_error("Error: description identifier %s multiply defined.", id);
            return false;
        }
        std::string ident(id);
        long count;
        if (!read_number("missing number of field descriptions", &count))
            return false;
        auto *e = static_cast<IndexEntry *>(calloc(1, sizeof(IndexEntry)));
        if (!e || !(e->id = strdup(ident.c_str()))) {
            free(e);
            out_of_memory();
            return false;
        }
        e->pos = ftell(R.fp);
        e->line = line;
        e->descr.id = e->id;
        e->descr.cFields = static_cast<uint8_t>(count);
        IndexEntry **tail = &R.index[bucket_of(e->id)];
        while (*tail)
            tail = &(*tail)->next;
        *tail = e;
    }
    return true;
}

// --- Registers ---------------------------------------------------------------------

struct Keyword {
    const char *text;
    int code;
};
const Keyword kTypes[] = {{"SPR", 0}, {"DCR", 1},  {"GPR", 2},   {"FPR", 3},    {"MSR", 4},   {"IAR", 5},
                          {"MMIO", 6}, {"IMMR", 7}, {"CR", 8},   {"SR", 9},     {"IMMR5", 10}, {"IMMR2", 11}};

// The register line at the current line; null with the error text set.
symreg_register_t *parse_register_line()
{
    if (R.line[R.pos] != '@') {
        scan_error("start of a register expected");
        return nullptr;
    }
    char *name = read_name(',');
    if (!*name) {
        scan_error("missing register name");
        return nullptr;
    }
    if (!valid_name(name)) {
        scan_error("invalid register name");
        return nullptr;
    }
    std::string regName(name);

    char *f = read_name(',');
    if (!*f) {
        scan_error("missing register size");
        return nullptr;
    }
    long size;
    int code = -1;
    if (parse_number(f, &size)) {
        if (size == 1)
            code = 0;
        else if (size >= 8 && size <= 64 && size % 8 == 0)
            code = static_cast<int>(size / 8);
    }
    if (code < 0) {
        scan_error("invalid register size");
        return nullptr;
    }
    long address;
    if (!read_number("missing value", &address))
        return nullptr;

    char *access = read_field(',');
    if (!*access) {
        scan_error("missing register access type");
        return nullptr;
    }
    upper(access);
    uint16_t flags = static_cast<uint16_t>(code << SYMREG_SIZE_SHIFT);
    if (!strcmp(access, "RO"))
        flags |= SYMREG_READABLE;
    else if (!strcmp(access, "WO"))
        flags |= SYMREG_WRITABLE;
    else if (!strcmp(access, "RW") || !strcmp(access, "RS") || !strcmp(access, "RC"))
        flags |= SYMREG_READABLE | SYMREG_WRITABLE;
    else {
        scan_error("invalid register access type");
        return nullptr;
    }
    char *type = read_field(',');
    if (!*type) {
        scan_error("missing register type");
        return nullptr;
    }
    upper(type);
    int typeCode = -1;
    for (const Keyword &k : kTypes)
        if (!strcmp(type, k.text))
            typeCode = k.code;
    if (typeCode < 0) {
        scan_error("invalid register type");
        return nullptr;
    }
    flags |= static_cast<uint16_t>(typeCode);

    std::string title(read_field(','));
    bool hasTitle = !title.empty();
    const char *descrId = "";
    char *id = read_name(',');
    if (*id) {
        if (!valid_name(id)) {
            scan_error("invalid description identifier");
            return nullptr;
        }
        IndexEntry *e = index_find(id);
        if (!e) {
            set_error("Unknown field description identifier %s.", id);
            return nullptr;
        }
        descrId = e->id;
    }
    std::string parentName(read_name(','));
    Nht mask{}, value{};
    if (!parentName.empty()) {
        if (!valid_name(parentName.c_str())) {
            scan_error("invalid parent register name");
            return nullptr;
        }
        char *m = read_name(',');
        if (!*m) {
            scan_error("missing parent register mask");
            return nullptr;
        }
        mask = wide_value(m);
        char *v = read_name(',');
        if (!*v) {
            scan_error("missing parent register value");
            return nullptr;
        }
        value = wide_value(v);
        if (symreg_check_mask_and_value(mask, value)) {
            scan_error("parent value covers more bits than the mask");
            return nullptr;
        }
    }
    auto *r = static_cast<symreg_register_t *>(calloc(1, sizeof(symreg_register_t)));
    if (!r) {
        out_of_memory();
        return nullptr;
    }
    r->flags = flags;
    r->address = static_cast<uint32_t>(address);
    r->descr_id = descrId;
    bool ok = (r->name = strdup(regName.c_str())) != nullptr;
    if (ok && hasTitle)
        ok = (r->title = strdup(title.c_str())) != nullptr;
    if (ok && !parentName.empty()) {
        r->parent = static_cast<symreg_parent_t *>(calloc(1, sizeof(symreg_parent_t)));
        ok = r->parent && (r->parent->name = strdup(parentName.c_str())) != nullptr;
        if (ok) {
            r->parent->mask = mask;
            r->parent->value = value;
        }
    }
    if (!ok) {
        free_register(r);
        out_of_memory();
        return nullptr;
    }
    return r;
}

// --- Descriptions ------------------------------------------------------------------

// A value line at the current line into slot; an empty slot for "Reserved".
bool parse_value_line(symreg_value_t **slot)
{
    *slot = nullptr;
    if (R.eof) {
        scan_error("missing value identifier");
        return false;
    }
    char *id = read_name(':');
    if (!*id) {
        scan_error("missing value identifier");
        return false;
    }
    if (strncmp(id, "Reserved", 8) == 0)
        return true;
    if (!valid_name(id)) {
        scan_error("invalid value identifier");
        return false;
    }
    // The title is the rest of the line, commas included; the identifier
    // stays in the line buffer before it.
    char *title = read_field(0);
    if (!*title) {
        scan_error("missing value title");
        return false;
    }
    auto *v = static_cast<symreg_value_t *>(calloc(1, sizeof(symreg_value_t)));
    if (!v || !(v->id = strdup(id)) || !(v->title = strdup(title))) {
        free_value(v);
        out_of_memory();
        return false;
    }
    *slot = v;
    return true;
}

// The field line at the current line with its value lines (each the next
// non-comment line); null with the error text set.
symreg_field_t *parse_field_line()
{
    char *name = read_name(',');
    if (!*name) {
        scan_error("missing field name");
        return nullptr;
    }
    if (!valid_name(name)) {
        scan_error("invalid field name");
        return nullptr;
    }
    // Fields read later are cut behind these in the line buffer.
    char *title = read_field(',');
    if (!*title) {
        scan_error("missing field title");
        return nullptr;
    }
    long first, size, count = 0;
    if (!read_number("missing field bit", &first) || !read_number("missing field size", &size))
        return nullptr;
    char *c = read_name(',');
    if (*c && !parse_number(c, &count)) {
        scan_error("decimal or hexadecimal number expected");
        return nullptr;
    }
    auto *f = static_cast<symreg_field_t *>(calloc(1, sizeof(symreg_field_t)));
    if (!f || !(f->name = strdup(name)) || !(f->title = strdup(title))) {
        free_field(f);
        out_of_memory();
        return nullptr;
    }
    f->first_bit = static_cast<uint8_t>(first);
    f->size = static_cast<uint8_t>(size);
    f->value = zero64();
    // The table grows with the lines actually read, so an announced count
    // far beyond the file allocates nothing of it.
    for (long i = 0; i < count; i++) {
        next_line();
        symreg_value_t *v;
        if (!parse_value_line(&v)) {
            free_field(f);
            return nullptr;
        }
        if (f->cValues == 0 || (f->cValues & (f->cValues - 1)) == 0) {
            int room = f->cValues ? f->cValues * 2 : 1;
            auto *grown = static_cast<symreg_value_t **>(realloc(f->values, sizeof(symreg_value_t *) * static_cast<size_t>(room)));
            if (!grown) {
                free_value(v);
                free_field(f);
                out_of_memory();
                return nullptr;
            }
            f->values = grown;
        }
        f->values[f->cValues++] = v;
    }
    return f;
}

uint64_t bits_of(const symreg_field_t *f)
{
    int last = f->first_bit + f->size - 1;
    if (f->size == 0 || last > 63)
        return 0;
    uint64_t m = f->size >= 64 ? ~0ull : ((1ull << f->size) - 1);
    return m << f->first_bit;
}

// Reads the entry's counted fields, the first one at the line after the
// current one, into a new array; null with the error text set. The line
// after the last field is the current line afterwards.
symreg_field_t **read_fields(const IndexEntry *e)
{
    int count = e->descr.cFields;
    auto **fields = static_cast<symreg_field_t **>(calloc(static_cast<size_t>(count ? count : 1), sizeof(symreg_field_t *)));
    if (!fields) {
        out_of_memory();
        return nullptr;
    }
    uint64_t used = 0;
    next_line();
    for (int i = 0; i < count; i++) {
        if (R.eof || R.line[R.pos] == '=') {
            scan_error("too few register descriptions defined");
            free_fields(fields, count);
            return nullptr;
        }
        symreg_field_t *f = parse_field_line();
        if (!f) {
            free_fields(fields, count);
            return nullptr;
        }
        fields[i] = f;
        uint64_t bits = bits_of(f);
        if (bits & used) {
            scan_error("overlapped bits in bitfield description");
            free_fields(fields, count);
            return nullptr;
        }
        used |= bits;
        next_line();
    }
    return fields;
}

void discard_descrs()
{
    R.descrs = nullptr;
    for (auto *b : R.index)
        for (IndexEntry *e = b; e; e = e->next) {
            free_fields(e->descr.fields, e->descr.cFields);
            e->descr.fields = nullptr;
            e->descr.next = nullptr;
        }
}

void free_copies()
{
    free_cells(R.nameCopies);
    R.nameCopies = nullptr;
    free(R.descrCopy);
    R.descrCopy = nullptr;
}

bool load()
{
    if (!build_index())
        return false;
    if (!symreg_get_all_register_info() && !R.registersHeader)
        return false;
    if (!symreg_get_all_descr_info()) {
        // A section without a description has no error of its own.
        if (!R.descrFailed)
            R.error = "no register descriptions defined";
        return false;
    }
    R.indexBuilt = true;
    return true;
}

bool need_stream()
{
    if (R.fp)
        return true;
    R.error = "There is no register description file opened.";
    return false;
}

// Reopens the remembered file when the stream is closed.
bool reopen()
{
    if (R.fp)
        return true;
    std::string path(R.path);
    if (path.empty() || symreg_open_register_file(path.c_str())) {
        set_error("Can't open register description file %s.", path.c_str());
        return false;
    }
    return true;
}

bool read_target()
{
    free(R.target);
    free(R.targetTitle);
    R.target = R.targetTitle = nullptr;
    if (!find_header("[TARGET]")) {
        R.error = "Target definition header is missing.";
        return false;
    }
    R.pos += 8;
    R.col += 8;
    char *colon = static_cast<char *>(memchr(R.line + R.pos, ':', static_cast<size_t>(R.end - R.pos)));
    char *id = R.line + R.end;
    if (colon) {
        R.col += static_cast<int>(colon - (R.line + R.pos));
        R.pos = static_cast<int>(colon - R.line);
        *colon = 0; // stepped over as a cut terminator
        id = read_name(',');
    }
    if (!valid_name(id)) {
        scan_error("no valid target identifier found");
        return false;
    }
    std::string ident(id);
    char *title = read_field(0);
    R.target = strdup(ident.c_str());
    R.targetTitle = strdup(title);
    if (!R.target || !R.targetTitle) {
        free(R.target);
        free(R.targetTitle);
        R.target = R.targetTitle = nullptr;
        out_of_memory();
        return false;
    }
    return true;
}

symreg_group_t *find_group(const char *name)
{
    for (symreg_group_t *g = R.groups; g; g = g->next)
        if (!strcmp(g->name, name))
            return g;
    return nullptr;
}

bool is_group_stop() { return R.eof || is_end_line() || R.line[R.pos] == '='; }

} // namespace

// --- The file ----------------------------------------------------------------------

int symreg_open_register_file(const char *path)
{
    symreg_close_register_file();
    if (!path)
        return 1;
    // The remembered path has room for 255 characters; a longer one could
    // never be recognised again, so it is refused.
    if (strlen(path) > kPathMax) {
        set_error("Can't open register description file %.64s...: the name is longer than %zu characters.", path, kPathMax);
        return 1;
    }
    R.fp = fopen(path, "r");
    if (!R.fp) {
        set_error("Can't open register description file %s.", path);
        return 1;
    }
    if (!strcmp(path, R.path))
        return 0;
    symreg_free_all();
    if (!load())
        return 1;
    snprintf(R.path, sizeof R.path, "%s", path);
    return 0;
}

int symreg_close_register_file(void)
{
    if (R.fp)
        fclose(R.fp);
    R.fp = nullptr;
    R.eof = true;
    return 0;
}

void *symreg_free_all(void)
{
    free_copies();
    discard_descrs();
    free_index();
    free_registers();
    free_groups();
    free(R.target);
    free(R.targetTitle);
    R.target = R.targetTitle = nullptr;
    R.path[0] = 0;
    return nullptr;
}

const char *symreg_get_error_message(void) { return R.error.c_str(); }

// --- Sections ----------------------------------------------------------------------

symreg_register_t *symreg_get_all_register_info(void)
{
    if (!need_stream())
        return nullptr;
    if (R.registersRead)
        return R.registers;
    if (!find_header("[REGISTERS]")) {
        R.error = "Register definitions header is missing.";
        return nullptr;
    }
    R.registersHeader = true;
    symreg_register_t *tail = nullptr;
    while (next_line() && !is_end_line()) {
        symreg_register_t *r = parse_register_line();
        if (!r) {
            fputs(R.error.c_str(), stdout);
            fputc('\n', stdout);
            continue;
        }
        r->previous = tail;
        if (tail)
            tail->next = r;
        else
            R.registers = r;
        tail = r;
    }
    R.registersRead = true;
    return R.registers;
}

symreg_descr_t *symreg_get_all_descr_info(void)
{
    if (!need_stream())
        return nullptr;
    if (R.descrs)
        return R.descrs;
    if (!find_header("[DESCRIPTIONS]")) {
        R.error = "Field definitions header is missing.";
        R.descrFailed = true;
        return nullptr;
    }
    R.descrFailed = false;
    symreg_descr_t **tail = &R.descrs;
    next_line();
    while (!R.eof && !is_end_line()) {
        if (R.line[R.pos] != '=') {
            next_line();
            continue;
        }
        IndexEntry *e = index_find(read_name(','));
        if (!e) {
            next_line();
            continue;
        }
        symreg_field_t **fields = read_fields(e);
        if (!fields) {
            discard_descrs();
            R.descrFailed = true;
            return nullptr;
        }
        free_fields(e->descr.fields, e->descr.cFields);
        e->descr.fields = fields;
        e->descr.next = nullptr;
        *tail = &e->descr;
        tail = &e->descr.next;
    }
    return R.descrs;
}

const char *symreg_get_target(void)
{
    if (!need_stream())
        return nullptr;
    if (R.target)
        return R.target;
    return read_target() ? R.target : nullptr;
}

const char *symreg_get_target_title(void)
{
    if (R.target)
        return R.targetTitle;
    if (!need_stream())
        return nullptr;
    return read_target() ? R.targetTitle : nullptr;
}

symreg_idlist_t *add_to_idlist(symreg_idlist_t *next, const char *name)
{
    auto *l = static_cast<symreg_idlist_t *>(calloc(1, sizeof(symreg_idlist_t)));
    if (!l || !(l->name = strdup(name ? name : ""))) {
        free(l);
        out_of_memory();
        return nullptr;
    }
    l->next = next;
    return l;
}

symreg_group_t *symreg_read_group_info(int *is_new)
{
    if (is_new)
        *is_new = 0;
    if (R.eof || R.line[R.pos] != '=') {
        scan_error("missing start of group definition");
        return nullptr;
    }
    char *name = read_name(',');
    if (!*name) {
        scan_error("missing group name");
        return nullptr;
    }
    if (!valid_name(name)) {
        scan_error("invalid group name");
        return nullptr;
    }
    symreg_group_t *g = find_group(name);
    if (!g) {
        g = static_cast<symreg_group_t *>(calloc(1, sizeof(symreg_group_t)));
        if (!g || !(g->name = strdup(name))) {
            free(g);
            out_of_memory();
            return nullptr;
        }
        symreg_group_t **tail = &R.groups;
        while (*tail)
            tail = &(*tail)->next;
        *tail = g;
        if (is_new)
            *is_new = 1;
    }
    char *title = read_field(0);
    if (*title) {
        if (g->title) {
            scan_error("Redefinition of group-title");
            return nullptr;
        }
        if (!(g->title = strdup(title))) {
            out_of_memory();
            return nullptr;
        }
    }
    while (next_line() && !is_group_stop()) {
        while (R.pos < R.end) {
            char *m = read_name(',');
            if (!*m)
                continue;
            if (*m == '(') {
                size_t n = strlen(m);
                std::string inner;
                if (n >= 2 && m[n - 1] == ')')
                    inner.assign(m + 1, n - 2);
                while (!inner.empty() && (inner[0] == ' ' || inner[0] == '\t'))
                    inner.erase(0, 1);
                while (!inner.empty() && (inner.back() == ' ' || inner.back() == '\t'))
                    inner.pop_back();
                if (!valid_name(inner.c_str())) {
                    scan_error("invalid group name as group-member");
                    return nullptr;
                }
                symreg_idlist_t *l = add_to_idlist(g->subgroups, inner.c_str());
                if (!l)
                    return nullptr;
                g->subgroups = l;
            } else {
                if (!valid_name(m)) {
                    scan_error("invalid register name as group-member");
                    return nullptr;
                }
                symreg_idlist_t *l = add_to_idlist(g->registers, m);
                if (!l)
                    return nullptr;
                g->registers = l;
            }
        }
    }
    return g;
}

int symreg_get_all_groups(symreg_group_t **out)
{
    if (out)
        *out = nullptr;
    if (!need_stream())
        return 1;
    if (!R.groupsRead) {
        free_groups();
        if (find_header("[GROUPS]")) {
            next_line();
            while (!R.eof && !is_end_line()) {
                if (!symreg_read_group_info(nullptr)) {
                    if (out)
                        *out = R.groups;
                    return 1;
                }
            }
        }
        R.groupsRead = true;
    }
    if (out)
        *out = R.groups;
    return 0;
}

// --- Queries -----------------------------------------------------------------------

symreg_register_t *symreg_get_register_info_copy(const char *name)
{
    if (!name)
        return nullptr;
    symreg_register_t *head = nullptr, *tail = nullptr;
    for (symreg_register_t *r = R.registers; r; r = r->next) {
        if (strcmp(r->name, name))
            continue;
        auto *c = static_cast<symreg_register_t *>(malloc(sizeof(symreg_register_t)));
        if (!c) {
            free_cells(head);
            out_of_memory();
            return nullptr;
        }
        *c = *r;
        c->previous = tail;
        c->next = nullptr;
        if (tail)
            tail->next = c;
        else
            head = c;
        tail = c;
    }
    return head;
}

symreg_register_t *symreg_get_register_info(const char *name)
{
    if (!reopen())
        return nullptr;
    if (!name) {
        R.error = "No register name specified.";
        return nullptr;
    }
    if (R.nameCopies && strcmp(R.nameCopies->name, name)) {
        free_cells(R.nameCopies);
        R.nameCopies = nullptr;
    }
    if (!R.registers || R.nameCopies)
        return R.nameCopies;
    R.nameCopies = symreg_get_register_info_copy(name);
    return R.nameCopies;
}

symreg_group_t *symreg_get_group_info(const char *name)
{
    if (!R.fp || !R.groupsRead || !name)
        return nullptr;
    return find_group(name);
}

symreg_descr_t *symreg_get_descr_info(const char *id)
{
    if (!id) {
        R.error = "No description id specified.";
        return nullptr;
    }
    if (!reopen())
        return nullptr;
    if (R.descrCopy && !strcmp(R.descrCopy->id, id))
        return R.descrCopy;
    free(R.descrCopy);
    R.descrCopy = nullptr;
    IndexEntry *e = index_find(id);
    if (!e) {
        set_error("Unknown field description identifier %s.", id);
        return nullptr;
    }
    auto *copy = static_cast<symreg_descr_t *>(malloc(sizeof(symreg_descr_t)));
    if (!copy) {
        out_of_memory();
        return nullptr;
    }
    if (!e->fieldsRead) {
        if (!need_stream() || fseek(R.fp, e->pos, SEEK_SET) != 0) {
            if (R.fp)
                R.error = "Seek failed.";
            free(copy);
            return nullptr;
        }
        R.eof = false;
        R.lineNo = e->line;
        symreg_field_t **fields = read_fields(e);
        if (!fields) {
            free(copy);
            return nullptr;
        }
        free_fields(e->descr.fields, e->descr.cFields);
        e->descr.fields = fields;
        e->fieldsRead = 1;
    }
    *copy = e->descr;
    copy->next = nullptr;
    R.descrCopy = copy;
    return copy;
}

Nht symreg_get_field_mask(const symreg_field_t *field)
{
    Nht m = zero64();
    if (!field || field->size == 0)
        return m;
    int last = field->first_bit + field->size - 1;
    if (last > 63)
        return m;
    for (int n = field->first_bit; n <= last; n++)
        m.value[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
    return m;
}

int symreg_get_register_size(const symreg_register_t *reg)
{
    if (!reg)
        return 0;
    int c = (reg->flags & SYMREG_SIZE_MASK) >> SYMREG_SIZE_SHIFT;
    if (c > 8) {
        set_error("Register %s has invalid size %d\n", reg->name ? reg->name : "", c);
        return 0;
    }
    return c == 0 ? 1 : 8 * c;
}

const char *symreg_get_register_type(const symreg_register_t *reg)
{
    if (!reg)
        return nullptr;
    int c = reg->flags & SYMREG_TYPE_MASK;
    for (const Keyword &k : kTypes)
        if (k.code == c)
            return k.text;
    return nullptr;
}

const char *symreg_get_register_access_type(const symreg_register_t *reg)
{
    if (!reg)
        return nullptr;
    bool r = reg->flags & SYMREG_READABLE, w = reg->flags & SYMREG_WRITABLE;
    return r && w ? "RW" : r ? "RO" : w ? "WO" : nullptr;
}

int symreg_check_mask_and_value(Nht mask, Nht value)
{
    for (int i = 0; i < 8; i++)
        if (value.value[i] & ~mask.value[i])
            return 1;
    return 0;
}

void symreg_print_register_info(FILE *out, const symreg_register_t *reg)
{
    if (!out || !reg)
        return;
    const char *type = symreg_get_register_type(reg);
    const char *access = symreg_get_register_access_type(reg);
    fprintf(out, "REGISTER:\t%s\n", reg->name);
    fprintf(out, "SIZE:\t\t%d\n", symreg_get_register_size(reg));
    fprintf(out, "TYPE:\t\t%s\n", type ? type : "<unknown>");
    fprintf(out, "ACCESS:\t\t%s\n", access ? access : "<unknown>");
    fprintf(out, "ADDRESS:\t0x%" PRIX32 "\n", reg->address);
    fprintf(out, "TITLE:\t\t%s\n", reg->title ? reg->title : "");
    fprintf(out, "DESCR ID:\t%s\n", reg->descr_id ? reg->descr_id : "");
    if (reg->parent) {
        char buf[256];
        fprintf(out, "PARENT\t\t%s\n", reg->parent->name);
        if (SbHexFNht(buf, static_cast<int>(sizeof buf), reg->parent->mask, 1, 0) == 0)
            fprintf(out, "MASK\t\t0x%s\n", buf);
        else
            fputs("MASK\t\tINVALID\n", out);
        if (SbHexFNht(buf, static_cast<int>(sizeof buf), reg->parent->value, 1, 0) == 0)
            fprintf(out, "VALUE\t\t0x%s\n", buf);
        else
            fputs("VALUE\t\tINVALID\n", out);
    }
}

void symreg_print_descr_info(FILE *out, const symreg_descr_t *descr)
{
    if (!out || !descr)
        return;
    fprintf(out, "DESCRIPTION:\t%s\n", descr->id);
    fprintf(out, "#FIELDS:\t%d\n", descr->cFields);
    if (!descr->fields)
        return;
    for (int i = 0; i < descr->cFields; i++) {
        const symreg_field_t *f = descr->fields[i];
        if (!f)
            continue;
        if (f->size <= 1)
            fprintf(out, "\t%s       :\t%s\n", f->name, f->title);
        else
            fprintf(out, "\t%s[%d:%d]:\t%s\n", f->name, f->first_bit, f->first_bit + f->size - 1, f->title);
        if (!f->values)
            continue;
        // Field values 0 .. 2^size - 1, as far as the table has slots.
        long slots = f->cValues;
        if (f->size < 31 && (1L << f->size) < slots)
            slots = 1L << f->size;
        for (long v = 0; v < slots; v++)
            if (f->values[v])
                fprintf(out, "\t\t%-12s\t:\t%s\n", f->values[v]->id, f->values[v]->title);
    }
}

Nht symreg_read_register_value(int index)
{
    Nht n = zero64();
    if (index < 0 || index == 0xffff)
        return n;
    try {
        RecoveryPoint rp;
        RegValue v = GetReg(index);
        memcpy(n.value, v.value.b, sizeof n.value);
    } catch (const QpkUnwind &) {
        n = zero64();
    }
    return n;
}

symreg_register_t *symreg_choose_valid_definition(symreg_register_t *copies)
{
    if (!copies || !copies->parent)
        return copies;
    Nht parent = symreg_read_register_value(RegTabIdxFRegName(copies->parent->name));
    for (symreg_register_t *c = copies; c; c = c->next) {
        if (!c->parent)
            continue;
        bool holds = true;
        for (int i = 0; i < 8; i++)
            if ((parent.value[i] & c->parent->mask.value[i]) != c->parent->value.value[i])
                holds = false;
        if (holds)
            return c;
    }
    return copies;
}

// --- The service -------------------------------------------------------------------

int qpksymreg_open_symbolic_register_file(void)
{
    const char *name = GetTargetConfigRes("symreg_file");
    if (!name || !*name)
        return 0;
    char *full = etc_abs_filename(name);
    int open = full && symreg_open_register_file(full) == 0;
    if (!full)
        set_error("Can't open register description file %s.", name);
    free(full);
    return open;
}
