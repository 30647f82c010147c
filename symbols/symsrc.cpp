// Source search path and source files (see symsrc.h): the directory list,
// the search for a recorded file name, opening a module's source with its
// checks (a newer source, a replacement beside it, a vanished snapshot),
// the line-offset table, the temporary snapshot, and reading lines.
#include "symbols/symsrc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/output.h"
#include "support/path.h"
#include "support/sys.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/hooks.h"

static_assert((int)SRC_DIR_MAX == (int)PR_MAX_SRCDIR, "the records copy the whole search path");

char *vrgSbDir[SRC_DIR_MAX];
int16_t vidirMac;
char vsbFilename[CB_SRC_FILENAME];
FILE *vfpSrc;

namespace {

enum { CB_LINE = 1024, CB_TMP_PATH_MAX = 1032 };

void RefreshCopy(PRR *prr)
{
    if (!prr)
        return;
    prr->idirMac = vidirMac;
    for (int i = 0; i < SRC_DIR_MAX; i++)
        prr->rgSbDir[i] = i < vidirMac ? vrgSbDir[i] : nullptr;
}

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

// Stores the directory of text[0, n) (leading blanks skipped, ended at the
// first blank after them); nothing for an empty name.
void AddDirN(const char *text, size_t n)
{
    while (n && Blank(*text)) {
        text++;
        n--;
    }
    size_t len = 0;
    while (len < n && !Blank(text[len]))
        len++;
    if (len == 0)
        return;
    if (vidirMac >= SRC_DIR_MAX)
        UError("No more room for directories (> %d)", SRC_DIR_MAX);
    char *copy = (char *)malloc(len + 1);
    if (!copy)
        UError("Not enough space");
    memcpy(copy, text, len);
    copy[len] = '\0';
    vrgSbDir[vidirMac++] = copy;
}

void SetFilename(const char *text)
{
    safe_strncpy(vsbFilename, text, sizeof vsbFilename);
}

// Opens the path found (taking it over); null with the reason when it
// cannot be opened.
FILE *OpenFound(char *path, const char *mode, char **found)
{
    FILE *fp = fopen(path, mode);
    if (!fp) {
        snprintf(vsbFilename, sizeof vsbFilename, "%s: %s", path, SbFError(errno));
        free(path);
        return nullptr;
    }
    SetFilename(path);
    *found = path;
    return fp;
}

// The search: the name below every directory of the current record's path,
// then as given; then the same with the part after its last '/'. The path
// found comes back in *found (heap).
FILE *Search(const char *name, const char *mode, char **found)
{
    *found = nullptr;
    if (!name)
        name = "";
    const char *n = name;
    for (;;) {
        int count = v ? v->idirMac : 0;
        if (count < 0)
            count = 0;
        if (count > SRC_DIR_MAX)
            count = SRC_DIR_MAX;
        for (int i = 0; i < count; i++) {
            if (!v->rgSbDir[i])
                continue;
            char *path = catpath(v->rgSbDir[i], n);
            if (!path) {
                SetFilename("out of memory");
                return nullptr;
            }
            if (silent_exists(path))
                return OpenFound(path, mode, found);
            free(path);
        }
        if (silent_exists(n)) {
            char *path = strdup(n);
            if (!path) {
                SetFilename("out of memory");
                return nullptr;
            }
            return OpenFound(path, mode, found);
        }
        const char *slash = strrchr(n, '/');
        if (!slash)
            break;
        n = slash + 1;
    }
    snprintf(vsbFilename, sizeof vsbFilename, "File \"%.*s\" not found", 999, n);
    return nullptr;
}

// Opens a file this module made (the temporary copy) for reading without
// following a link planted in its place.
FILE *OpenOwnFile(const char *path)
{
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    FILE *fp = fdopen(fd, "r");
    if (!fp)
        close(fd);
    return fp;
}

void FreeTable(SymModule *m)
{
    free(m->rgLn);
    m->rgLn = nullptr;
    m->cLines = 0;
}

// The line-offset table of the module from the stream; nothing when it has
// one. Entry n is the offset of line n; a last line without newline counts.
void SetRgLn(SymModule *m, FILE *fp)
{
    if (m->rgLn)
        return;
    char buf[8192];
    int64_t lines = 0;
    bool any = false;
    char last = '\n';
    rewind(fp);
    for (size_t got; (got = fread(buf, 1, sizeof buf, fp)) > 0;) {
        for (size_t i = 0; i < got; i++)
            lines += buf[i] == '\n';
        last = buf[got - 1];
        any = true;
    }
    if (any && last != '\n')
        lines++;
    if (lines > INT32_MAX - 1)
        lines = INT32_MAX - 1;
    int32_t entries = (int32_t)lines + 1;
    size_t bytes = (size_t)entries * sizeof(uint32_t);
    uint32_t *table = (uint32_t *)malloc(bytes);
    // Short of memory: give up the tables of the files not shown, one
    // module at a time.
    for (int32_t i = 1; !table && v && v->rgfd && i < v->hdr.ifdMax && i < v->cfdAlloc; i++) {
        symbld_free_BackgroundTree_rgLns(&v->rgfd[i]);
        table = (uint32_t *)malloc(bytes);
    }
    if (!table)
        Death("Ran out of memory in SetRgLn");
    table[0] = 0;
    if (entries > 1)
        table[1] = 0;
    rewind(fp);
    int32_t n = 1;
    uint32_t pos = 0;
    for (size_t got; n + 1 < entries && (got = fread(buf, 1, sizeof buf, fp)) > 0;) {
        for (size_t i = 0; i < got && n + 1 < entries; i++) {
            pos++;
            if (buf[i] == '\n')
                table[++n] = pos;
        }
    }
    // A file that shrank meanwhile: the missing lines read as past the end.
    for (n++; n < entries; n++)
        table[n] = pos;
    m->rgLn = table;
    m->cLines = entries;
}

// Snapshots the source into a file that tempname creates, and reads on from
// the snapshot. On success *fp is the snapshot (the source is closed);
// otherwise *fp stays the source and no snapshot is left behind.
void MakeTempCopy(SymModule *m, FILE **fp, const char *source)
{
    char *name = tempname(getenv("TMPDIR"), "xx", ".tmp");
    if (!name) {
        Xprintf("Warning: couldn't generate a temporary file name\n");
        return;
    }
    char *path = AbsPathName(name);
    if (!path || strlen(path) >= CB_TMP_PATH_MAX) {
        unlink(name);
        free(name);
        free(path);
        return;
    }
    free(name);
    // The file tempname made, exclusively and private: open it without
    // creating anything and refuse whatever is not that empty file of ours.
    int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    bool ours = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                st.st_nlink == 1 && st.st_size == 0;
    FILE *out = ours ? fdopen(fd, "w+") : nullptr;
    if (!out) {
        if (fd >= 0)
            close(fd);
        if (ours)
            unlink(path);
        Xprintf("Warning: Can't open \"%s\"\n", path);
        free(path);
        return;
    }
    bool ok = true;
    char buf[1024];
    rewind(*fp);
    for (size_t got; ok && (got = fread(buf, 1, sizeof buf, *fp)) > 0;)
        if (fwrite(buf, 1, got, out) != got) {
            Xprintf("Warning: Can't write to \"%s\"\n", path);
            ok = false;
        }
    if (ok && ferror(*fp)) {
        Xprintf("Warning: Read error in \"%s\"\n", source);
        ok = false;
    }
    if (ok && fflush(out) != 0) {
        Xprintf("Warning: Can't write to \"%s\"\n", path);
        ok = false;
    }
    if (!ok) {
        fclose(out);
        unlink(path);
        free(path);
        m->flags &= ~SYMMOD_TEMP_COPY;
        return;
    }
    rewind(out);
    fclose(*fp);
    *fp = out;
    free(m->sbTmpCopy);
    m->sbTmpCopy = path;
    m->flags |= SYMMOD_TEMP_COPY;
}

void UseStream(FILE *fp)
{
    if (vfpSrc && vfpSrc != fp)
        fclose(vfpSrc);
    vfpSrc = fp;
}

// A loaded module whose only file has a background record but no selection
// yet: its own file is the selected one.
void SelectOwnFile(SymModule *m)
{
    if (!m->BackgroundTree || m->sbSelFile)
        return;
    const char *own = m->sbDefaultFile ? m->sbDefaultFile : m->sbFile;
    if (own && sym_module_contains_file(m, own))
        m->sbSelFile = own;
}

}  // namespace

// --- Search path ------------------------------------------------------------------

void InstallSrcSearchPath(const char *list)
{
    if (list) {
        for (const char *p = list;;) {
            const char *end = strchr(p, ';');
            size_t n = end ? (size_t)(end - p) : strlen(p);
            AddDirN(p, n);
            if (!end)
                break;
            p = end + 1;
        }
    }
    RefreshCopy(v);
}

void AddDir(const char *name)
{
    if (name)
        AddDirN(name, strlen(name));
}

void ResetSrcSearchPath(void)
{
    for (int i = 0; i < SRC_DIR_MAX; i++) {
        free(vrgSbDir[i]);
        vrgSbDir[i] = nullptr;
    }
    vidirMac = 0;
    RefreshCopy(v);
    for (int i = 0; vrgPr && i < vcPrMax; i++)
        RefreshCopy(vrgPr[i]);
}

void ListDir(void)
{
    Xprintf("Source directories - search order\n");
    int count = v ? v->idirMac : 0;
    if (count < 0)
        count = 0;
    if (count > SRC_DIR_MAX)
        count = SRC_DIR_MAX;
    for (int i = 0; i < count; i++)
        Xprintf("%2d  %s\n", i, v->rgSbDir[i] ? v->rgSbDir[i] : "");
    Xprintf("%2d  %s\n", count, ".");
}

FILE *FpFSb(char *name, size_t size, const char *mode)
{
    char *found;
    FILE *fp = Search(name, mode, &found);
    if (fp && name && size)
        safe_strncpy(name, found, size);
    free(found);
    return fp;
}

// --- Opening a module's source ------------------------------------------------------

int OpenIfdSource(SymModule *m, const char *file)
{
    if (!m || !v)
        return 0;
    const bool scratch = m == &v->fdScratch;
    if (!scratch)
        SelectOwnFile(m);
    if (file)
        file = symbld_unify_string(&v->avtStrings, file);
    else if (!scratch && m->sbSelFile)
        file = m->sbSelFile;
    else
        file = m->sbFile;

    if (!scratch) {
        if (!sym_select_source_if_within_module(m, file, 0))
            return 0;
        // Only a file the module records can be selected; the module's own
        // name stands for its current file.
        bool switched = m->BackgroundTree && m->sbSelFile && sym_module_contains_file(m, file) &&
                        sym_select_source_within_module(m, file) == 0;
        if (!switched && m == v->pfdCur && m->rgLn)
            return 1;
    }
    symbld_set_ifd_and_source_file(v, m, file);
    if (file)
        symbol_hooks.report_event("SourceFileChanged", file);
    if (!sym_module_has_source_lines(m) && !scratch)
        return 0;

    FILE *fp = nullptr;
    char *found = nullptr;
    if (m->flags & SYMMOD_TEMP_COPY) {
        fp = m->sbTmpCopy ? OpenOwnFile(m->sbTmpCopy) : nullptr;
        if (!fp) {
            WriteMsg("Warning: temporary file \"%s\" (copy of \"%s\") vanished!\n",
                     m->sbTmpCopy ? m->sbTmpCopy : "", m->sbFile ? m->sbFile : "");
            FreeTable(m);
            free(m->sbTmpCopy);
            m->sbTmpCopy = nullptr;
            m->flags &= ~SYMMOD_TEMP_COPY;
        }
    }
    if (!fp) {
        const char *name = scratch ? vsbModuleTemp : m->sbFile ? m->sbFile : "";
        fp = Search(name, "r", &found);
        size_t len = strlen(name);
        if (!fp && !scratch && len < 1024 && len >= 2 && strcmp(name + len - 2, "ol") == 0) {
            char alt[1024];
            memcpy(alt, name, len - 2);
            alt[len - 2] = 'c';
            alt[len - 1] = '\0';
            fp = Search(alt, "r", &found);
        }
        if (!fp) {
            v->pfdCur = nullptr;
            v->sbCurSrc = nullptr;
            return 0;
        }
    }

    v->ppdCur = sym_first_function_of_module(m);
    v->iline = 1;
    v->dLineOffset = 0;
    UseStream(fp);

    if (scratch) {
        FreeTable(m);
        m->sbFile = symbld_unify_string(&v->avtStrings, vsbModuleTemp);
        SetRgLn(m, vfpSrc);
        m->flags |= SYMMOD_CHECKED;
        free(found);
        return 1;
    }
    if ((m->flags & SYMMOD_TEMP_COPY) || m->rgLn) {
        SetRgLn(m, vfpSrc);
        m->flags |= SYMMOD_CHECKED;
        free(found);
        return 1;
    }

    if (!(m->flags & SYMMOD_CHECKED) && AgeFSb(found) > (long)v->timeFile) {
        size_t len = strlen(found);
        char *hash = (char *)malloc(len + 2);
        FILE *other = nullptr;
        if (hash) {
            memcpy(hash, found, len);
            memcpy(hash + len, "#", 2);
            other = fopen(hash, "r");
        }
        if (other) {
            fclose(fp);
            fp = other;
            vfpSrc = fp;
            free(found);
            found = hash;
            WriteMsg("Warning: Using %s instead of %s\n", found, m->sbFile ? m->sbFile : "");
            m->flags |= SYMMOD_WARNED;
        } else {
            free(hash);
            if (!(m->flags & SYMMOD_WARNED))
                WriteMsg("Warning: %s is younger than %s\n", found, v->sbProgram ? v->sbProgram : "");
        }
    }
    SetRgLn(m, fp);
    MakeTempCopy(m, &fp, found);
    vfpSrc = fp;
    if (!FSbCmp(found, m->sbFile))
        m->sbFile = symbld_unify_string(&v->avtStrings, found);
    m->flags |= SYMMOD_CHECKED;
    free(found);
    return 1;
}

SymProcedure *OpenIpd(SymProcedure *pd, int fOpen, const ADRT *adr)
{
    if (!v)
        return pd;
    if (!pd) {
        v->ppdCur = nullptr;
        v->pfdCur = nullptr;
        v->sbCurSrc = nullptr;
        return pd;
    }
    ADRT at = adr && sym_search_function_by_address(v, *adr) == pd ? *adr : pd->adr;
    SymModule *m;
    const char *file = sym_search_module_srcfile_by_address(v, &m, at);
    if (fOpen) {
        OpenIfdSource(m, file);
    } else {
        symbld_set_ifd_and_source_file(v, m, file);
        if (file)
            symbol_hooks.report_event("SourceFileChanged", file);
    }
    v->iline = sym_get_function_HLL_start_source_line(v, pd);
    v->ppdCur = pd;
    v->dLineOffset = 0;
    v->adrShown = sym_get_function_HLL_start_address(v, pd);
    return pd;
}

// --- Reading lines ----------------------------------------------------------------

long GetSrcLine(long line, char *buf, int size)
{
    if (!buf || size <= 0)
        return line;
    SymModule *m = v ? v->pfdCur : nullptr;
    if (!m) {
        snprintf(buf, (size_t)size, "%s", "(Source file not found.)\n");
        return line;
    }
    if (!m->rgLn || line < 1 || line >= m->cLines || (int32_t)m->rgLn[line] < 0 || !vfpSrc ||
        fseek(vfpSrc, (long)m->rgLn[line], SEEK_SET) != 0 || !fgets(buf, size, vfpSrc)) {
        snprintf(buf, (size_t)size, "(Unable to read line %ld).\n", line);
        return line;
    }
    size_t len = strlen(buf);
    if (len > 0 && len == (size_t)size - 1)
        buf[len - 1] = '\n';
    else if (len >= 2 && buf[len - 2] == '\r' && buf[len - 1] == '\n')
        buf[len - 2] = ' ';
    return line;
}

int32_t NumLines(const SymModule *m)
{
    return m && m->cLines > 0 ? m->cLines - 1 : 0;
}

void PrintLine(long first, int16_t count, int16_t numbers, int16_t addresses, int16_t toWindow)
{
    SymModule *m = v ? v->pfdCur : nullptr;
    if (!m || !sym_module_has_source_lines(m)) {
        if (vfWindows)
            return;
        UError("Address outside range of known addresses");
    }
    int32_t entries = m->rgLn ? m->cLines : 0;
    if (first < 1)
        first = 1;
    if (first > entries)
        first = entries;
    long room = (long)((entries - first) & 0x7fff);
    if (count > room)
        count = (int16_t)room;
    if (count < 1) {
        if (vfWinUpdate) {
            Xprintf(" Source file or source line missing\n");
            return;
        }
        UError("Source file \"%s\" contains fewer lines than expected", sym_module_name(m));
    }
    if (!vfpSrc || fseek(vfpSrc, (long)m->rgLn[first], SEEK_SET) != 0) {
        if (vfpSrc)
            fseek(vfpSrc, 0, SEEK_END);
    }
    char text[CB_LINE];
    long line = first;
    for (int16_t i = 0; i < count; i++, line++) {
        if (!ReadSrcLine(vfpSrc, text, (int)sizeof text)) {
            snprintf(text, sizeof text, "%s", "Source line unavailable\n");
        } else {
            size_t len = strlen(text);
            if (len == 0 || text[len - 1] != '\n') {
                if (len + 1 < sizeof text) {
                    text[len] = '\n';
                    text[len + 1] = '\0';
                } else {
                    text[len - 1] = '\n';
                }
            } else if (len >= 2 && text[len - 2] == '\r') {
                text[len - 2] = '\n';
                text[len - 1] = '\0';
            }
        }
        if (toWindow) {
            symbol_hooks.write_source(text, line, i + 1 < count);
            continue;
        }
        if (numbers)
            Xprintf("%3ld:", line);
        if (addresses) {
            const char *file = v->sbCurSrc ? v->sbCurSrc : sym_module_name(m);
            ADRT a = sym_get_adrs_of_src_line_in_srcfile(v, m, file, (int32_t)line);
            if (a != ADRT_NONE)
                Xprintf("(%s):", SbFAdr(a));
        }
        Xprintf("\t%s", text);
    }
    v->iline = (int32_t)(line - 1);
}

int ReadSrcLine(FILE *fp, char *buf, int size)
{
    if (!fp || !buf || size < 2 || !fgets(buf, size, fp))
        return 0;
    size_t len = strlen(buf);
    if (len == (size_t)size - 1 && buf[len - 1] != '\n') {
        buf[len - 1] = '\n';
        for (int c; (c = getc(fp)) != EOF && c != '\n';) {
        }
    }
    return 1;
}

int16_t IFSbSb(const char *text, const char *pattern)
{
    if (!text || !pattern)
        return -1;
    size_t n = strlen(text), k = strlen(pattern);
    for (size_t i = 0; i + k <= n && i <= INT16_MAX; i++)
        if (FHdrCmp(pattern, text + i))
            return (int16_t)i;
    return -1;
}
