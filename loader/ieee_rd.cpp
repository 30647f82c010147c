// IEEE-695 record reader.
//
// The file is read into memory once and its records are framed and parsed
// where they lie. Framing cuts records at the first unprotected byte of 0xE0
// or above (a record code); numbers, string-length escapes and counted load
// data protect the bytes they own. Parsing walks a grammar string per record
// kind (n number, s string, l letter, c operator or bracket, x expression, d
// date, a rest of the record, e end; [ ] optional; a leading "N_" numbers
// the first argument), compiled at build time, and fills the destinations
// given with it; the line-number group that makes most of a file is read at
// once when it is plain. Every read is bounded by the current record's end,
// and every group is joined in a loop, so no file can run the reader past
// its buffer or down the stack.
#include "loader/ieee_rd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include "record/process.h"
#include "support/error.h"

IeeeRecord ieee;

int32_t ieee_curr_pos;
int32_t ieee_pairings = 1;
int32_t ieee_block_size;
int32_t ieee_reader_vers = 320;
int32_t ieee_sep_case;

int32_t ieee_express[IEEE_EXPR_MAX];
int32_t ieee_exprtyp[IEEE_EXPR_MAX];
int32_t ieee_no_expr;
int32_t ieee_exprargs;

namespace {

// The largest record: the record buffer of 2010 bytes doubled while below
// 32767 bytes.
enum { RECORD_MAX = 64320, TEXT_AREA = 128 };

const uint8_t *rdRecord;  // the current record's first byte in the file image
size_t rdLen;             // its length
const uint8_t *rdCur;     // parse cursor
const uint8_t *rdEnd;     // end of the current record
int rdLook;               // lookahead byte, 0 none
int rdMode;               // load-data mode: 0 none, 1 counted, 2 bracketed
int rdLibrary;            // MB named a library
int rdNoParse;            // framing only (block skip)
int rdEof;                // the last framing met the end of the file
char rdText[TEXT_AREA];   // the text area

const char *const kMnemonic[] = {
    "MB", "ME", "AS", "IR", "LR", "SB", "ST", "SA", "NI", "NX", "XX", "XX", "AD", "LD",
    "CR", "RO", "NN", "AT", "TY", "XX", "WX", "XX", "XX", "RE", "BB", "BE", "LT",
};

const char *const kWarnText[] = {
    nullptr,
    "(01) %04lX %s: extra fields found at end of record.",
    "(02) %04lX %s: argument %d out of valid range.",
    "(03) %04lX %s: string too long for argument %d, truncated.",
};

const char *const kErrText[] = {
    nullptr,
    "(01) %04lX %s: unknown record header.",
    "(02) %04lX %s: invalid attribute for ATN: %02X.",
    "(03) %04lX %s: invalid selector for AT or AS record: %02X.",
    "(04) %04lX %s: invalid block number: %02X.",
    "(05) %04lX %s: unsupported block number: %02X.",
    "(06) %04lX %s: string too long.",
    "(07) %04lX %s: missing argument %d for record.",
    "(08) %04lX %s: argument %d out of valid range for this record.",
    "(09) %04lX %s: index mismatch between records in a group.",
    "(10) %04lX %s: missing ASN record for ATN with attribute %02X.",
    "(11) %04lX %s: unexpected ASN follows ATN with attribute %02X.",
    "(12) %04lX %s: argument %d is not a valid value for this record.",
    "(13) %04lX %s: no LD or LR data for repeat record.",
    "(14) %04lX %s: bad number format, length = %d.",
    "(15) %04lX %s: bad string format, length = %d.",
    "(16) %04lX %s: bad expression format for argument %d.",
    "(17) %04lX %s: not enough buffer space for record.",
    "(18) %04lX %s: file error when reading.",
};

FILE *RdFile()
{
    return v ? v->fpAbs : nullptr;
}

// An error replaces nothing already set, except error 10, which replaces any.
void SetError(int e, int32_t detail)
{
    if (ieee.error == 0 || e == 10) {
        ieee.error = (uint8_t)e;
        ieee.detail = detail;
    }
}

void SetWarning(int w, int32_t detail)
{
    if (ieee.error == 0 && ieee.warning == 0) {
        ieee.warning = (uint8_t)w;
        ieee.detail = detail;
    }
}

// A check: runs only while no error is set.
void Check(bool ok, int e, int32_t detail)
{
    if (!ieee.error && !ok)
        SetError(e, detail);
}

// --- Framing -------------------------------------------------------------
//
// The file is read once into memory and records are cut and parsed where
// they lie: a record is the bytes [offset, offset + rdLen) of the image. The
// image is read again when the stream changes (a new stream, or one that
// names another file after a seek).

// Bytes of the file image; a read error after the last byte read shows as
// error 18 where the reader reaches it.
uint8_t *img;
size_t imgLen;
size_t imgCap;
bool imgDone;             // the stream has given all it has
bool imgError;
FILE *imgFile;            // the stream it was read from
struct stat imgStat;      // and the file it named then
bool imgStatKnown;

// Offsets are 32-bit: what lies beyond reads as the end of the file.
const size_t IMAGE_MOST = INT32_MAX;

void FreeImage()
{
    free(img);
    img = nullptr;
    imgLen = imgCap = 0;
    imgDone = imgError = false;
    imgFile = nullptr;
    imgStatKnown = false;
    rdRecord = nullptr;
    rdLen = 0;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads the stream on until the image holds want bytes or the stream ends.
// False when the memory for it cannot be had.
bool ReadImage(size_t want)
{
    while (!imgDone && imgLen < want) {
        if (imgLen == imgCap) {
            if (imgCap >= IMAGE_MOST) {
                imgDone = true;
                break;
            }
            size_t grown = imgCap < IMAGE_MOST / 2 ? imgCap * 2 : IMAGE_MOST;
            uint8_t *more = (uint8_t *)realloc(img, grown);
            if (!more)
                return false;
            img = more;
            imgCap = grown;
        }
        size_t n = fread(img + imgLen, 1, imgCap - imgLen, imgFile);
        imgLen += n;
        if (n == 0) {
            imgError = ferror(imgFile) != 0;
            imgDone = true;
        }
    }
    return true;
}

// Starts the image of a stream from its first byte (from its position when
// it cannot seek): a file is read whole at once, any other stream as far as
// the records read need it. False when the memory for it cannot be had.
bool StartImage(FILE *fp)
{
    FreeImage();
    imgFile = fp;
    int fd = fileno(fp);
    imgStatKnown = fd >= 0 && fstat(fd, &imgStat) == 0;
    bool file = imgStatKnown && S_ISREG(imgStat.st_mode);
    imgCap = 1 << 16;
    if (file && imgStat.st_size > 0)
        imgCap = (size_t)imgStat.st_size < IMAGE_MOST ? (size_t)imgStat.st_size + 1 : IMAGE_MOST;
    clearerr(fp);
    if (fseek(fp, 0, SEEK_SET) != 0)
        clearerr(fp);
    img = (uint8_t *)malloc(imgCap);
    if (!img || (file && !ReadImage(IMAGE_MOST))) {
        FreeImage();
        return false;
    }
    return true;
}

// The image of the current stream, holding what a record at start can take
// (up to the largest record and the byte after it): 0, or -1 with the
// error set.
int HaveImage(FILE *fp, size_t start)
{
    if ((img && imgFile == fp) || StartImage(fp)) {
        if (ReadImage(start + RECORD_MAX + 2))
            return 0;
        FreeImage();
    }
    ieee.code = 0;
    SetError(17, 0);
    return -1;
}

// Protection a byte gives the bytes after it.
constexpr int ProtectionOf(int c)
{
    if (c == 0xDE)
        return 1;
    if (c == 0xDF)
        return 2;
    if (c >= 0x81 && c <= 0x84)
        return c - 0x80;
    return 0;
}

bool IsLoadData(int code)
{
    return code == IEEE_LD || code == IEEE_LR || code == IEEE_LT;
}

// Consumes the byte at the read position: the byte, or -1 at the end of the
// file (rdEof set), -2 where reading the file failed.
inline int Take()
{
    size_t pos = (size_t)ieee_curr_pos;
    if (pos >= imgLen) {
        rdEof = 1;
        return imgError ? -2 : -1;
    }
    ieee_curr_pos++;
    return img[pos];
}

// The end of the file inside a record: the record ends, or a read error.
int AtEnd(int c)
{
    rdMode = 0;
    if (c == -2) {
        SetError(18, 0);
        return -1;
    }
    return 0;
}

// One more byte stored in the record: false (error 17 set) past the largest
// record the reader takes.
inline bool Grow()
{
    if (rdLen >= RECORD_MAX) {
        rdMode = 0;
        SetError(17, 0);
        return false;
    }
    rdLen++;
    return true;
}

// The byte after load data or a closing bracket: a record code above 0xE0
// is kept for the next record, anything else is dropped.
int ReadTrailer()
{
    rdMode = 0;
    int c = Take();
    if (c == -2) {
        SetError(18, 0);
        return -1;
    }
    if (c > 0xE0)
        rdLook = c;
    return 0;
}

// How far a byte moves the framing of a record without load data: past
// itself and the bytes it protects; 0 for a record code, which ends it.
struct StepTable {
    uint8_t step[256];
    constexpr StepTable() : step()
    {
        for (int b = 0; b < 256; b++)
            step[b] = b >= 0xE0 ? 0 : (uint8_t)(1 + ProtectionOf(b));
    }
};
constexpr StepTable kStepTable;
constexpr const uint8_t *kStep = kStepTable.step;

// The bytes of a record that holds no load data, up to the next record
// code: whole numbers and string lengths at a time.
int FrameFields()
{
    size_t pos = (size_t)ieee_curr_pos;
    size_t start = pos - rdLen;  // the record's first byte
    // Never look further than one byte past the largest record.
    size_t limit = start + RECORD_MAX + 1 < imgLen ? start + RECORD_MAX + 1 : imgLen;
    const uint8_t *p = img;
    while (pos < limit) {
        uint8_t step = kStep[p[pos]];
        // The common byte moves by one whatever its value, so that the next
        // reads need not wait for this one.
        if (step == 1) {
            pos++;
            continue;
        }
        if (step == 0)
            break;
        pos += step;
    }
    if (pos > start + RECORD_MAX && start + RECORD_MAX < imgLen) {
        // The byte past the largest record is taken, not kept.
        rdLen = RECORD_MAX;
        ieee_curr_pos = (int32_t)(start + RECORD_MAX + 1);
        rdMode = 0;
        SetError(17, 0);
        return -1;
    }
    if (pos >= imgLen) {
        rdLen = imgLen - start;
        ieee_curr_pos = (int32_t)imgLen;
        rdEof = 1;
        return AtEnd(imgError ? -2 : -1);
    }
    rdLen = pos - start;
    rdLook = p[pos];
    ieee_curr_pos = (int32_t)(pos + 1);
    return 0;
}

// The bytes of a load-data record (LD, LR, LT) after its code.
int FrameLoadData()
{
    int d = Take();
    if (d < 0)
        return d == -2 ? (SetError(18, 0), -1) : 0;
    rdLen++;
    int prot = 0;          // protected bytes still to come
    bool counted = false;  // a data count stood after the code
    bool done = false;     // without a count: the first item is complete
    if (d < 0x80) {
        rdMode = 1;
        counted = true;
        prot = d;
    } else if (d == 0xBA || d == 0xBC || d == 0xBE) {
        rdMode = 2;
    } else if (d >= 0xE0) {
        // A record code: this record has ended.
        rdLen--;
        rdLook = d;
        return 0;
    } else {
        // A number standing there is the first item; anything else waits
        // for the item that follows it.
        rdMode = 1;
        prot = ProtectionOf(d);
    }
    for (;;) {
        if (rdMode == 1 && prot == 0 && (counted || done))
            return ReadTrailer();
        int b = Take();
        if (b < 0)
            return AtEnd(b);
        if (prot > 0) {
            if (!Grow())
                return -1;
            if (--prot == 0 && rdMode == 1 && !counted)
                done = true;
            continue;
        }
        if (b >= 0xE0) {
            rdLook = b;
            rdMode = 0;
            return 0;
        }
        if (!Grow())
            return -1;
        prot = ProtectionOf(b);
        if (rdMode == 1 && !counted && prot == 0)
            done = true;
        if (rdMode == 2 && (b == 0xBB || b == 0xBD || b == 0xBF))
            return ReadTrailer();
    }
}

// Frames one record. 0, or -1 with the error set.
int Frame()
{
    FILE *fp = RdFile();
    rdLen = 0;
    rdEof = 0;
    rdRecord = nullptr;
    if (!fp) {
        ieee.offset = rdLook ? ieee_curr_pos - 1 : ieee_curr_pos;
        rdLook = 0;
        ieee.code = 0;
        SetError(18, 0);
        return -1;
    }
    if (HaveImage(fp, (size_t)(rdLook ? ieee_curr_pos - 1 : ieee_curr_pos)) < 0)
        return -1;
    int c;
    if (rdLook) {
        c = rdLook;
        rdLook = 0;
        ieee.offset = ieee_curr_pos - 1;
    } else {
        ieee.offset = ieee_curr_pos;
        c = Take();
        if (c < 0) {
            ieee.code = 0;
            return AtEnd(c);
        }
    }
    ieee.code = (uint8_t)c;
    rdRecord = img + ieee.offset;
    rdLen = 1;
    if (IsLoadData(c))
        return FrameLoadData();
    return FrameFields();
}

// --- Field grammar ---------------------------------------------------------

// The kinds of a grammar's fields: n, s, l, c, x, d, a and e.
enum OpKind : uint8_t { OP_NUM, OP_STR, OP_LETTER, OP_CHAR, OP_EXPR, OP_DATE, OP_REST, OP_END };

// Where a field goes (x and e take none): small, since every record builds
// a list of them.
struct Dest {
    OpKind kind;
    int size;     // s: the field's size
    void *p;      // the destination (a: the begin position)
    void *q;      // a: the end position
};

Dest Num(int32_t *p)
{
    return {OP_NUM, 0, p, nullptr};
}
Dest Str(char *p, int size)
{
    return {OP_STR, size, p, nullptr};
}
Dest Letter(uint8_t *p)
{
    return {OP_LETTER, 0, p, nullptr};
}
Dest Char(uint8_t *p)
{
    return {OP_CHAR, 0, p, nullptr};
}
Dest Date(const char **p)
{
    return {OP_DATE, 0, p, nullptr};
}
Dest Rest(const uint8_t **b, const uint8_t **e)
{
    return {OP_REST, 0, b, e};
}

// The value of n bytes (1 to 4), most significant first.
[[gnu::always_inline]] inline uint32_t BigEndian(const uint8_t *p, size_t n)
{
    switch (n) {
    case 1:
        return p[0];
    case 2:
        return (uint32_t)p[0] << 8 | p[1];
    case 3:
        return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    default:
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    }
}

// A number at cur: 1 read, 0 absent (0x80 consumed, a byte above 0x84 or
// the end not), -1 truncated (error 14 set).
[[gnu::always_inline]] inline int ReadNumber(int32_t *value)
{
    if (rdCur >= rdEnd || *rdCur > 0x84)
        return 0;
    uint8_t b = *rdCur;
    if (b == 0x80) {
        rdCur++;
        return 0;
    }
    if (b < 0x80) {
        rdCur++;
        *value = b;
        return 1;
    }
    int n = b - 0x80;
    if (rdEnd - rdCur - 1 < n) {
        SetError(14, n);
        return -1;
    }
    *value = (int32_t)BigEndian(rdCur + 1, (size_t)n);
    rdCur += n + 1;
    return 1;
}

// Scans and validates an expression: item count, or -1 when malformed.
int ScanExpression()
{
    // The common expression: a number alone, which the scan below would take
    // as one item of depth 1.
    if (rdCur < rdEnd && *rdCur <= 0x84) {
        uint8_t b = *rdCur;
        int len = b > 0x80 ? 1 + (b - 0x80) : 1;
        const uint8_t *next = rdEnd - rdCur >= len ? rdCur + len : nullptr;
        if (next && (next == rdEnd || (*next > 0xB9 && (*next < 0xC1 || *next > 0xDA)))) {
            uint32_t x = b < 0x80 ? b : 0;
            for (int i = 1; i < len; i++)
                x = x << 8 | rdCur[i];
            ieee_exprtyp[0] = IEEE_EXPR_NUM;
            ieee_express[0] = (int32_t)x;
            rdCur = next;
            ieee_no_expr = 1;
            ieee_exprargs = 1;
            return 1;
        }
    }
    int n = 0;
    while (rdCur < rdEnd) {
        uint8_t b = *rdCur;
        int32_t value;
        int kind;
        int len = 1;
        if (b <= 0x84) {
            kind = IEEE_EXPR_NUM;
            if (b < 0x80) {
                value = b;
            } else if (b == 0x80) {
                value = 0;
            } else {
                len = 1 + (b - 0x80);
                if (rdEnd - rdCur < len)
                    return -1;
                uint32_t x = 0;
                for (int i = 1; i < len; i++)
                    x = x << 8 | rdCur[i];
                value = (int32_t)x;
            }
        } else if (b <= 0xB9) {
            kind = IEEE_EXPR_OP;
            value = b;
        } else if (b >= 0xC1 && b <= 0xDA) {
            kind = IEEE_EXPR_VAR;
            value = b - 0x80;
        } else {
            break;
        }
        if (n == IEEE_EXPR_MAX)
            return -1;
        ieee_exprtyp[n] = kind;
        ieee_express[n] = value;
        n++;
        rdCur += len;
    }
    int depth = 0;
    for (int i = 0; i < n; i++) {
        switch (ieee_exprtyp[i]) {
        case IEEE_EXPR_VAR:
            if (i + 1 >= n || ieee_exprtyp[i + 1] != IEEE_EXPR_NUM)
                return -1;
            depth++;
            i++;
            break;
        case IEEE_EXPR_NUM:
            depth++;
            break;
        default:
            switch (ieee_express[i]) {
            case 0xA3:
                if (depth < 1)
                    return -1;
                break;
            case 0xA5:
            case 0xA6:
            case 0xB0:
                if (--depth < 1)
                    return -1;
                break;
            case 0xB3:
                depth -= 2;
                if (depth < 1)
                    return -1;
                break;
            case 0xB9:
                if (depth <= 0 || i == 0)
                    return -1;
                if (ieee_express[i - 1] == 2)
                    depth -= 2;
                else if (ieee_express[i - 1] == 3)
                    depth -= 4;
                else
                    return -1;
                if (depth < 1)
                    return -1;
                break;
            default:
                return -1;
            }
        }
    }
    ieee_no_expr = n;
    ieee_exprargs = depth;
    return n;
}

const char *const kMonth[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A date into the text area: 0, or -1 with the error set.
int ReadDate(bool optional, int arg, const char **dest)
{
    int32_t f[6];
    for (int i = 0; i < 6; i++) {
        f[i] = -1;
        if (ReadNumber(&f[i]) < 0)
            return -1;
    }
    memset(rdText, 0, sizeof rdText);
    *dest = rdText;
    if (f[0] == -1) {
        if (!optional) {
            SetError(7, arg);
            return -1;
        }
        return 0;
    }
    // Each part is at most 35 characters, so text and tail fit the area.
    char day[48], time[48] = "";
    if (f[1] < 1 || f[1] > 12)
        snprintf(day, sizeof day, "%04d ", (int)f[0]);
    else if (f[2] < 1 || f[2] > 31)
        snprintf(day, sizeof day, "%s %04d ", kMonth[f[1] - 1], (int)f[0]);
    else
        snprintf(day, sizeof day, "%s %02d, %04d ", kMonth[f[1] - 1], (int)f[2], (int)f[0]);
    if (f[3] != -1)
        snprintf(time, sizeof time, "%02d:%02d:%02d", (int)f[3], (int)(f[4] == -1 ? 0 : f[4]),
                 (int)(f[5] == -1 ? 0 : f[5]));
    snprintf(rdText, sizeof rdText - 8, "%s%s", day, time);
    uint8_t *tail = (uint8_t *)rdText + strlen(rdText) + 1;
    tail[0] = (uint8_t)(f[0] >> 8);
    tail[1] = (uint8_t)f[0];
    for (int i = 1; i < 6; i++)
        tail[i + 1] = f[i] == -1 ? 0 : (uint8_t)f[i];
    return 0;
}

// A string at cur into dest (size bytes with the NUL): 1 read, 0 absent, -1
// error set.
int ReadString(char *dest, int size, int arg)
{
    if (rdCur >= rdEnd)
        return 0;
    uint8_t b = *rdCur;
    size_t len;
    if (b < 0x80) {
        len = b;
        rdCur++;
    } else if (b == 0xDE || b == 0xDF) {
        int n = b == 0xDE ? 1 : 2;
        if (rdEnd - rdCur - 1 < n) {
            SetError(15, 0);
            return -1;
        }
        len = n == 1 ? rdCur[1] : (size_t)(rdCur[1] << 8 | rdCur[2]);
        rdCur += n + 1;
    } else if (b == 0x80) {
        rdCur++;
        return 0;
    } else {
        return 0;
    }
    if ((size_t)(rdEnd - rdCur) < len) {
        SetError(15, (int32_t)len);
        return -1;
    }
    size_t keep = len;
    if (size > 0 && keep > (size_t)size - 1) {
        keep = (size_t)size - 1;
        SetWarning(3, arg);
    }
    if (size > 0) {
        memcpy(dest, rdCur, keep);
        dest[keep] = 0;
    }
    rdCur += len;
    return 1;
}

// A grammar compiled (at build time) into its fields: kind, the optional
// mark, the "0" and "*" prefixes, the argument number for messages and the
// destination that the field fills.
struct Op {
    OpKind kind;
    bool optional;
    bool zero;   // "0n": default 0; "0s": the field's own size
    bool star;   // "*s": the caller's size
    uint8_t arg;
    uint8_t dest;
};

struct Grammar {
    uint8_t count;  // fields
    uint8_t dests;  // destinations they fill
    Op ops[12];
};

constexpr Grammar Compile(const char *g)
{
    Grammar out{0, 0, {}};
    int arg = 1;
    const char *p = g;
    // A leading "N_" numbers the first argument.
    if (*p >= '0' && *p <= '9') {
        const char *q = p;
        int n = 0;
        while (*q >= '0' && *q <= '9')
            n = n * 10 + (*q++ - '0');
        if (*q == '_') {
            arg = n;
            p = q + 1;
        }
    }
    bool optional = false;
    while (*p) {
        char ch = *p++;
        if (ch == '_' || ch == ' ')
            continue;
        if (ch == '[' || ch == ']') {
            optional = ch == '[';
            continue;
        }
        Op op{OP_END, optional, false, false, (uint8_t)arg, out.dests};
        if (ch == '0') {
            op.zero = true;
            ch = *p++;
        } else if (ch == '*') {
            op.star = true;
            ch = *p++;
        }
        switch (ch) {
        case 'n': op.kind = OP_NUM; break;
        case 's': op.kind = OP_STR; break;
        case 'l': op.kind = OP_LETTER; break;
        case 'c': op.kind = OP_CHAR; break;
        case 'x': op.kind = OP_EXPR; break;
        case 'd': op.kind = OP_DATE; break;
        case 'a': op.kind = OP_REST; break;
        case 'e': op.kind = OP_END; break;
        default: throw "bad grammar";
        }
        if (out.count == sizeof out.ops / sizeof out.ops[0])
            throw "grammar too long";
        out.ops[out.count++] = op;
        if (op.kind != OP_END)
            arg++;
        if (op.kind != OP_END && op.kind != OP_EXPR)
            out.dests++;
    }
    return out;
}

template <size_t N>
struct GrammarText {
    char text[N];
    constexpr GrammarText(const char (&t)[N])
    {
        for (size_t i = 0; i < N; i++)
            text[i] = t[i];
    }
};

template <GrammarText T>
constexpr Grammar kGrammar = Compile(T.text);

// One field of a grammar, read at the cursor into its destination: 0, or
// -1 with the error set.
template <Op op>
[[gnu::always_inline]] inline int Field(const Dest *dests)
{
    if constexpr (op.kind == OP_END) {
        if (rdCur < rdEnd)
            SetWarning(1, op.arg);
        return 0;
    } else if constexpr (op.kind == OP_EXPR) {
        int n = ScanExpression();
        if (n < 0) {
            ieee_no_expr = 0;
            SetError(16, op.arg);
            return -1;
        }
        if (n == 0 && !op.optional) {
            SetError(7, op.arg);
            return -1;
        }
        return 0;
    } else {
        const Dest &dest = dests[op.dest];
        if (dest.kind != op.kind)
            Death("IEEE reader: bad destination for argument %d", (int)op.arg);
        if constexpr (op.kind == OP_NUM) {
            int32_t value = 0;
            int r = ReadNumber(&value);
            if (r < 0)
                return -1;
            if (r == 0) {
                if (!op.optional) {
                    SetError(7, op.arg);
                    return -1;
                }
                value = op.zero ? 0 : -1;
            }
            *(int32_t *)dest.p = value;
        } else if constexpr (op.kind == OP_STR) {
            int size = (op.star || op.zero) ? dest.size : (dest.size < 256 ? dest.size : 256);
            int r = ReadString((char *)dest.p, size, op.arg);
            if (r < 0)
                return -1;
            if (r == 0) {
                if (!op.optional) {
                    SetError(7, op.arg);
                    return -1;
                }
                ((char *)dest.p)[0] = 0;
            }
        } else if constexpr (op.kind == OP_LETTER) {
            if (rdCur < rdEnd && *rdCur >= 0xC1 && *rdCur <= 0xDA) {
                *(uint8_t *)dest.p = (uint8_t)(*rdCur++ - 0x80);
            } else if (op.optional) {
                *(uint8_t *)dest.p = 0;
                if (rdCur < rdEnd && *rdCur == 0x80)
                    rdCur++;
            } else {
                SetError(7, op.arg);
                return -1;
            }
        } else if constexpr (op.kind == OP_CHAR) {
            if (rdCur < rdEnd && *rdCur >= 0x90 && *rdCur <= 0xBF) {
                *(uint8_t *)dest.p = *rdCur++;
            } else if (op.optional) {
                *(uint8_t *)dest.p = 0;
                if (rdCur < rdEnd)
                    rdCur++;
            } else {
                SetError(7, op.arg);
                return -1;
            }
        } else if constexpr (op.kind == OP_DATE) {
            if (ReadDate(op.optional, op.arg, (const char **)dest.p) < 0)
                return -1;
        } else {
            static_assert(op.kind == OP_REST);
            *(const uint8_t **)dest.p = rdCur;
            *(const uint8_t **)dest.q = rdEnd;
            rdCur = rdEnd;
        }
        return 0;
    }
}

template <GrammarText T, size_t... I>
[[gnu::always_inline]] inline int Fields(const Dest *dests, std::index_sequence<I...>)
{
    int r = 0;
    // Field after field, up to the first error.
    (void)(((r = Field<kGrammar<T>.ops[I]>(dests)) == 0) && ...);
    return r;
}

// Parses the fields of grammar T from the cursor into the destinations in
// order: 0, or -1 at the first error. Each grammar is compiled into code of
// its own.
template <GrammarText T, class... D>
int Parse(D... dests)
{
    static_assert(sizeof...(D) == kGrammar<T>.dests, "one destination for each field");
    const Dest list[sizeof...(D) + 1] = {dests..., Dest{}};
    return Fields<T>(list, std::make_index_sequence<kGrammar<T>.count>());
}

// --- Record kinds ----------------------------------------------------------

bool InRange(int32_t x, int32_t lo, int32_t hi)
{
    return x >= lo && x <= hi;
}

void ParseAS()
{
    int32_t off = ieee.offset;
    switch (ieee.selector) {
    case 0xD7:  // W
        if (Parse<"2_n_n_e">(Num(&ieee.first), Num(&ieee.index)) == 0)
            Check(InRange(ieee.first, 0, rdLibrary ? 32768 : 7), 8, 2);
        ieee_sep_case = 3;
        break;
    case 0xC9:  // I
    case 0xCE:  // N
        if (Parse<"2_n_x_e">(Num(&ieee.asn_index)) == 0)
            Check(ieee.asn_index == ieee.index, 9, 0);
        break;
    case 0xD3:  // S
    case 0xC1:  // A
        ieee.ass_offset = off;
        if (Parse<"2_n_n_e">(Num(&ieee.ass_index), Num(&ieee.ass_value)) == 0)
            Check(ieee.ass_index == ieee.index, 9, 0);
        if (ieee.selector == 0xD3)
            ieee_sep_case = 15;
        break;
    case 0xCC:  // L
    case 0xC2:  // B
        ieee.asl_offset = off;
        if (Parse<"2_n_n_e">(Num(&ieee.asl_index), Num(&ieee.asl_value)) == 0)
            Check(ieee.asl_index == ieee.index, 9, 0);
        if (ieee.selector == 0xCC)
            ieee_sep_case = 16;
        break;
    case 0xCD:  // M
        ieee.asm_offset = off;
        if (Parse<"2_n_n_e">(Num(&ieee.asm_index), Num(&ieee.asm_value)) == 0)
            Check(ieee.asm_index == ieee.index, 9, 0);
        break;
    case 0xC6:  // F
        ieee.asf_offset = off;
        if (Parse<"2_n_n_e">(Num(&ieee.asf_index), Num(&ieee.asf_value)) == 0)
            Check(ieee.asf_index == ieee.index, 9, 0);
        break;
    case 0xD2:  // R
        ieee.asl_offset = off;
        Parse<"2_n_x_e">(Num(&ieee.asr_index));
        ieee_sep_case = 62;
        break;
    case 0xD0:  // P
        Parse<"2_n_x_e">(Num(&ieee.first));
        ieee_sep_case = 53;
        break;
    case 0xC7:  // G
        if (Parse<"2_[c]_x_[c]_e">(Char(&ieee.letter), Char(&ieee.close_bracket)) == 0) {
            Check(ieee.letter == 0xBC || ieee.letter == 0xBE || ieee.letter == 0xBA || ieee.letter == 0,
                  12, 2);
            Check(ieee.close_bracket == ieee.letter + 1, 8, 4);
        }
        ieee_sep_case = 59;
        break;
    default:
        SetError(3, ieee.selector);
        break;
    }
}

// ATI and ATN: the attribute's fields after "n_n_n".
void ParseAttribute(bool isI)
{
    IeeeRecord &r = ieee;
    int32_t *a = &r.at_arg1;
    switch (r.at_attr) {
    case 1:
        Parse<"5_n_e">(Num(&a[0]));
        ieee_sep_case = 33;
        break;
    case 2:
        Parse<"5_n_[0n]_e">(Num(&a[0]), Num(&a[1]));
        ieee_sep_case = 34;
        break;
    case 3:
        Parse<"5_[0n]_e">(Num(&a[0]));
        ieee_sep_case = 35;
        break;
    case 4:
        ieee_sep_case = 36;
        break;
    case 5:
        ieee_sep_case = 37;
        break;
    case 7:
        if (Parse<"5_n_n_[n]_[n]_e">(Num(&a[0]), Num(&a[1]), Num(&a[2]), Num(&a[3])) == 0) {
            Check(a[0] >= 1, 8, 5);
            Check(InRange(a[1], 0, 512), 8, 6);
            Check(a[2] == -1, 8, 7);
            Check(a[3] == -1, 8, 8);
        }
        ieee_sep_case = 38;
        break;
    case 8:
        Parse<"5_[0n]_e">(Num(&a[0]));
        ieee_sep_case = isI ? 19 : 39;
        break;
    case 9:
        Parse<"5_n_e">(Num(&a[0]));
        r.index = r.at_index;
        if (r.error == 9)
            r.error = 0;
        ieee_sep_case = 40;
        break;
    case 10:
        Parse<"5_n_[0n]_e">(Num(&a[0]), Num(&a[1]));
        ieee_sep_case = 41;
        break;
    case 11:
        ieee_sep_case = 42;
        break;
    case 12:
        if (Parse<"5_n_n_n_[n]_[n]_e">(Num(&a[0]), Num(&a[1]), Num(&a[2]), Num(&a[3]), Num(&a[4])) == 0) {
            Check(InRange(a[1], 0, 4), 8, 6);
            Check(InRange(a[2], 0, 1), 8, 7);
        }
        ieee_sep_case = 43;
        break;
    case 16:
        if (isI) {
            Parse<"5_n_[0n]_n_n_e">(Num(&r.at_arg1), Num(&r.at_arg2), Num(&r.at_arg3), Num(&r.at_arg5));
            ieee_sep_case = 20;
        } else {
            Parse<"5_n_[0n]_[0n]_e">(Num(&a[0]), Num(&a[1]), Num(&a[2]));
            ieee_sep_case = 44;
        }
        break;
    case 19:
        Parse<"5_[0n]_[0n]_e">(Num(&a[0]), Num(&a[1]));
        ieee_sep_case = isI ? 18 : 45;
        break;
    case 37:
        if (Parse<"5_n_[0n]_e">(Num(&a[0]), Num(&a[1])) == 0)
            Check(InRange(a[0], -1, 10), 8, 5);
        ieee_sep_case = 4;
        break;
    case 38:
        if (Parse<"5_n_e">(Num(&a[0])) == 0)
            Check(InRange(a[0], 1, 4), 8, 5);
        ieee_sep_case = 5;
        break;
    case 39:
        if (Parse<"5_n_e">(Num(&a[0])) == 0)
            Check(InRange(a[0], 1, 2), 8, 5);
        ieee_sep_case = 6;
        break;
    case 50:
        Parse<"5_d_e">(Date(&r.text));
        ieee_sep_case = 7;
        break;
    case 51:
    case 55:
    case 65:
        r.text = rdText;
        Parse<"5_*s_e">(Str(rdText, TEXT_AREA));
        ieee_sep_case = r.at_attr == 51 ? 8 : r.at_attr == 55 ? 12 : 49;
        break;
    case 52:
        if (Parse<"5_n_e">(Num(&a[0])) == 0)
            Check(InRange(a[0], 0, 3), 8, 5);
        ieee_sep_case = 9;
        break;
    case 53:
        if (Parse<"5_n_e">(Num(&a[0])) == 0)
            Check(InRange(a[0], 0, 4), 8, 5);
        ieee_sep_case = 10;
        break;
    case 54:
        Parse<"5_n_n_n_[l]_e">(Num(&a[0]), Num(&a[1]), Num(&a[2]), Letter(&r.at_letter));
        ieee_sep_case = 11;
        break;
    case 62:
    case 63:
    case 64:
        r.text = rdText;
        rdText[0] = 0;
        Parse<"5_n_n_[*s]_e">(Num(&a[0]), Num(&a[1]), Str(rdText, TEXT_AREA));
        r.index = r.at_index;
        // A sequence record needs no name record before it (its ASN checks
        // against its own index): only the group's index check is waived,
        // errors of their own fields stand.
        if (r.error == 9)
            r.error = 0;
        ieee_sep_case = 46 + (r.at_attr - 62);
        break;
    default:
        SetError(2, r.at_attr);
        break;
    }
}

void ParseAT()
{
    IeeeRecord &r = ieee;
    r.at_offset = r.offset;
    if (r.selector == 0xD8) {  // X
        if (Parse<"2_n_[0n]_[n]_[0n]_e">(Num(&r.at_index), Num(&r.at_type), Num(&r.at_attr), Num(&r.at_arg1)) == 0)
            Check(InRange(r.at_arg1, -1, 1), 8, 5);
        ieee_sep_case = 22;
        return;
    }
    if (r.selector != 0xC9 && r.selector != 0xCE) {
        SetError(3, r.selector);
        return;
    }
    if (Parse<"2_n_n_n">(Num(&r.at_index), Num(&r.at_type), Num(&r.at_attr)) < 0)
        return;
    Check(r.at_index == r.index, 9, 0);
    ParseAttribute(r.selector == 0xC9);
}

void ParseBB()
{
    IeeeRecord &r = ieee;
    if (Parse<"n_n">(Num(&r.first), Num(&r.index)) < 0)
        return;
    switch (r.first) {
    case 1:
    case 2:
        Parse<"3_*s_e">(Str(r.name, sizeof r.name));
        ieee_sep_case = r.first == 1 ? 24 : 25;
        break;
    case 3:
        if (Parse<"3_*s_[n]_[n]_[n]_e">(
                Str(r.name, sizeof r.name), Num(&r.bb_arg1), Num(&r.bb_arg2), Num(&r.bb_arg3)) == 0) {
            Check(InRange(r.bb_arg1, -1, 8), 8, 4);
            Check(InRange(r.bb_arg2, -1, 4), 8, 5);
            Check(InRange(r.bb_arg3, -1, 2), 8, 6);
        }
        ieee_sep_case = 26;
        break;
    case 4:
    case 6:
        Parse<"3_*s_n_n_x_e">(Str(r.name, sizeof r.name), Num(&r.bb_arg1), Num(&r.bb_arg2));
        ieee_sep_case = r.first == 4 ? 27 : 29;
        break;
    case 5:
        Parse<"3_*s_[d]_e">(Str(r.name, sizeof r.name), Date(&r.bb_text));
        ieee_sep_case = 28;
        break;
    case 10:
        Parse<"3_*s_[*s]_[n]_[*s]_[d]_e">(Str(r.name, sizeof r.name), Str(r.bb_string2, sizeof r.bb_string2),
                                          Num(&r.bb_arg1), Str(r.bb_string3, sizeof r.bb_string3), Date(&r.bb_text));
        ieee_sep_case = 30;
        break;
    case 11:
        if (Parse<"3_0s_n_n_x_e">(Str(r.name, sizeof r.name), Num(&r.bb_arg1), Num(&r.bb_arg2)) == 0)
            Check(InRange(r.bb_arg1, 0, 5), 8, 4);
        ieee_sep_case = 31;
        break;
    case 20:
        Parse<"3_[n]_[n]_[n]_e">(Num(&r.bb_arg1), Num(&r.bb_arg2), Num(&r.bb_arg3));
        ieee_sep_case = 51;
        break;
    default:
        SetError(4, r.first);
        break;
    }
}

// LD, LR and LT: the count must match the data the record holds.
void CheckData()
{
    Check(ieee.data_end - ieee.data_begin == ieee.first, 8, 1);
}

void ParseLoadForms(int kase)
{
    IeeeRecord &r = ieee;
    ieee_sep_case = kase;
    const uint8_t *start = rdCur;
    if (Parse<"n_a_e">(Num(&r.first), Rest(&r.data_begin, &r.data_end)) == 0) {
        r.index = 0;
        Check(InRange(r.first, 1, 127), 8, 1);
        CheckData();
        return;
    }
    r.error = r.warning = 0;
    rdCur = start;
    if (Parse<"l_n_e">(Letter(&r.letter), Num(&r.first)) == 0) {
        r.index = 1;
        Check(r.letter >= 'G' && r.letter <= 'Z', 8, 1);
        return;
    }
    r.error = r.warning = 0;
    rdCur = start;
    if (Parse<"c_x_c_e">(Char(&r.letter), Char(&r.close_bracket)) == 0) {
        r.index = 2;
        Check(r.letter == 0xBC || r.letter == 0xBE || r.letter == 0xBA, 12, 1);
        Check(r.close_bracket == r.letter + 1, 8, 3);
    }
}

// Parses the framed record by its code.
void ParseRecord()
{
    IeeeRecord &r = ieee;
    rdCur = rdRecord + (rdLen ? 1 : 0);
    rdEnd = rdRecord + rdLen;
    if (rdLen == 0) {
        SetError(1, 0);
        return;
    }
    switch (r.code) {
    case IEEE_MB:
        Parse<"*s_*s_e">(Str(r.processor, sizeof r.processor), Str(r.module_name, sizeof r.module_name));
        rdLibrary = strcmp(r.processor, "LIBRARY") == 0;
        ieee_sep_case = 1;
        break;
    case IEEE_ME:
        ieee_sep_case = 60;
        break;
    case IEEE_AD:
        if (Parse<"n_n_[l]_e">(Num(&r.first), Num(&r.index), Letter(&r.letter)) == 0 && !rdLibrary) {
            Check(InRange(r.first, 6, 32), 8, 1);
            Check(InRange(r.index, 1, 16), 8, 2);
            Check(r.letter == 'L' || r.letter == 'M' || r.letter == 0, 12, 3);
        }
        ieee_sep_case = 2;
        break;
    case IEEE_AS:
    case IEEE_AT:
        r.selector = rdCur < rdEnd ? *rdCur++ : 0;
        if (r.code == IEEE_AS)
            ParseAS();
        else
            ParseAT();
        break;
    case IEEE_IR:
        if (Parse<"l_x_e">(Letter(&r.letter)) == 0)
            Check(r.letter >= 'G' && r.letter <= 'Z', 8, 1);
        ieee_sep_case = 56;
        break;
    case IEEE_LR:
        ParseLoadForms(57);
        break;
    case IEEE_LT:
        ParseLoadForms(58);
        break;
    case IEEE_SB:
        Parse<"n_e">(Num(&r.first));
        ieee_sep_case = 52;
        break;
    case IEEE_ST:
        r.first = r.offset;
        r.sa_index = r.ass_index = r.asl_index = r.asr_index = r.asm_index = r.asf_index = 0;
        if (Parse<"n_l_[l]_[l]_[*s]_[0n]_[0n]_[0n]_e">(
                Num(&r.index), Letter(&r.section_type[0]), Letter(&r.section_type[1]), Letter(&r.section_type[2]),
                Str(r.section_name, sizeof r.section_name), Num(&r.st_arg1), Num(&r.st_arg2), Num(&r.st_arg3)) == 0) {
            uint8_t t0 = r.section_type[0], t1 = r.section_type[1], t2 = r.section_type[2];
            Check(t0 && strchr("CAZEMTB", t0), 12, 1);
            if (t0 == 'A')
                Check(t1 == 'S', 12, 2);
            else if (t0 == 'C')
                Check(t1 == 0 || t1 == 'P' || t1 == 'R' || t1 == 'D', 12, 2);
            else if (t0 == 'E')
                Check(t1 == 0 || t1 == 'A' || t1 == 'Z', 12, 2);
            else if (t0 == 'Z') {
                Check(t1 == 'M' || t1 == 'C', 12, 2);
                if (t1 == 'C')
                    Check(t2 == 0 || t2 == 'P' || t2 == 'R' || t2 == 'D', 12, 3);
            }
        }
        ieee_sep_case = 13;
        break;
    case IEEE_SA:
        r.sa_offset = r.offset;
        if (Parse<"n_[0n]_[0n]_e">(Num(&r.sa_index), Num(&r.sa_align), Num(&r.sa_page)) == 0) {
            Check(r.sa_index == r.index, 9, 0);
            Check(InRange(r.sa_align, -1, 256), 8, 2);
        }
        ieee_sep_case = 14;
        break;
    case IEEE_NI:
    case IEEE_NX:
    case IEEE_NN:
        r.first = r.offset;
        Parse<"n_*s_e">(Num(&r.index), Str(r.name, sizeof r.name));
        r.at_index = r.asn_index = 0;
        ieee_sep_case = r.code == IEEE_NI ? 17 : r.code == IEEE_NX ? 21 : 61;
        break;
    case IEEE_TY:
        if (Parse<"n_l_n_a_e">(Num(&r.ty_index), Letter(&r.ty_letter), Num(&r.ty_name_index),
                                Rest(&r.ty_begin, &r.ty_end)) == 0) {
            Check(r.ty_letter == 'N', 12, 2);
            Check(r.ty_name_index == r.index, 9, 0);
            if (!r.warning && !r.error && !InRange(r.ty_index, 256, 8000))
                SetWarning(2, 1);
        }
        ieee_sep_case = 32;
        break;
    case IEEE_WX:
        if (Parse<"n_[0n]_e">(Num(&r.wx_index), Num(&r.wx_value)) == 0)
            Check(r.wx_index == r.index, 9, 0);
        ieee_sep_case = 23;
        break;
    case IEEE_RE:
        if (Parse<"x_e">() == 0)
            Check(rdLook == IEEE_LD || rdLook == IEEE_LR, 13, 0);
        ieee_sep_case = 54;
        break;
    case IEEE_LD:
        if (Parse<"n_a_e">(Num(&r.first), Rest(&r.data_begin, &r.data_end)) == 0) {
            Check(InRange(r.first, 1, 127), 8, 1);
            CheckData();
        }
        ieee_sep_case = 55;
        break;
    case IEEE_BB:
        ParseBB();
        break;
    case IEEE_BE:
        Parse<"[x] e">();
        ieee_sep_case = 50;
        break;
    default:
        SetError(1, 0);
        break;
    }
}

// Frames and parses one record: 0, or -1 on an error.
int ReadOne()
{
    ieee.error = 0;
    ieee.warning = 0;
    if (Frame() < 0)
        return -1;
    if (rdNoParse)
        return 0;
    ieee_no_expr = 0;
    ParseRecord();
    return ieee.error ? -1 : 0;
}

// The record code of the next member of the current record's group, or 0.
int NextMember()
{
    IeeeRecord &r = ieee;
    switch (r.code) {
    case IEEE_ST:
        return rdLook == IEEE_SA || rdLook == IEEE_AS ? rdLook : 0;
    case IEEE_SA:
        return rdLook == IEEE_AS ? rdLook : 0;
    case IEEE_AS:
        if (r.selector == 0xD3 || r.selector == 0xCC || r.selector == 0xCD)
            return rdLook == IEEE_AS ? rdLook : 0;
        return 0;
    case IEEE_NI:
    case IEEE_NX:
    case IEEE_NN:
        return rdLook == IEEE_AT || rdLook == IEEE_TY ? rdLook : 0;
    case IEEE_AT:
        if (r.selector == 0xD8)
            return rdLook == IEEE_WX ? rdLook : 0;
        switch (r.at_attr) {
        case 3:
        case 7:
        case 8:
        case 11:
        case 19:
            if (rdLook == IEEE_AS)
                return rdLook;
            SetError(10, r.at_attr);
            return 0;
        case 12:
        case 16:
            return rdLook == IEEE_AS ? rdLook : 0;
        case 62:
        case 63:
        case 64:
            // Each value record of a sequence carries its value as the
            // expression of an ASN joined to it; the heading record, which
            // gives the kind and the item count, stands alone.
            return rdLook == IEEE_AS ? rdLook : 0;
        case 1: case 2: case 4: case 5: case 9: case 10: case 37: case 38: case 39:
        case 50: case 51: case 52: case 53: case 54: case 55:
            if (rdLook == IEEE_AS)
                SetError(11, r.at_attr);
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

// A number in the forms a plain group uses: one byte below 0x80, or 0x81 to
// 0x84 and its bytes. False for anything else (an omitted number, an
// operator, a number cut by the end).
[[gnu::always_inline]] inline bool PlainNumber(const uint8_t *p, size_t &q, size_t end, int32_t *value)
{
    if (q >= end)
        return false;
    uint8_t b = p[q];
    if (b < 0x80) {
        *value = b;
        q++;
        return true;
    }
    size_t n = (size_t)b - 0x80;
    if (b < 0x81 || b > 0x84 || end - q <= n)
        return false;
    *value = (int32_t)BigEndian(p + q + 1, n);
    q += 1 + n;
    return true;
}

// The group that carries a line number, NN + ATN 7 + ASN, in its plain
// form: every number plain, a name of ASCII characters shorter than 128,
// two arguments, a one-number address, each record ending at the next one's
// code, every check of the records passed. Such a group is most of a
// program's debug information; it is read here at once and leaves the
// reader exactly as the record-by-record path below does: the result of
// ieee_get_record (0 with warning 2 for a name index out of its range).
// -1, with nothing changed, for any other group, which that path then reads.
int PlainLineGroup()
{
    if (rdNoParse || !ieee_pairings || rdLook != IEEE_NN || rdMode != 0 || !img || imgFile != RdFile())
        return -1;
    const uint8_t *p = img;
    size_t end = imgLen;
    size_t nn = (size_t)ieee_curr_pos - 1;
    size_t q = nn + 1;
    int32_t index, atIndex, atType, atAttr, line, column, asnIndex, address;
    // NN: index and name.
    if (!PlainNumber(p, q, end, &index) || q >= end || p[q] >= 0x80)
        return -1;
    size_t nameLen = p[q++];
    if (end - q <= nameLen)
        return -1;
    const uint8_t *name = p + q;
    for (size_t i = 0; i < nameLen; i++)
        if (name[i] >= 0x80)
            return -1;
    q += nameLen;
    size_t at = q;
    // ATN 7: index, type, attribute, line and column, no more.
    if (p[at] != IEEE_AT || end - at < 2 || p[at + 1] != 0xCE)
        return -1;
    q = at + 2;
    if (!PlainNumber(p, q, end, &atIndex) || atIndex != index || !PlainNumber(p, q, end, &atType) ||
        !PlainNumber(p, q, end, &atAttr) || atAttr != 7 || !PlainNumber(p, q, end, &line) || line < 1 ||
        !PlainNumber(p, q, end, &column) || !InRange(column, 0, 512))
        return -1;
    size_t as = q;
    // ASN: index and an address of one number, then the next record's code.
    if (as >= end || p[as] != IEEE_AS || end - as < 2 || p[as + 1] != 0xCE)
        return -1;
    q = as + 2;
    if (!PlainNumber(p, q, end, &asnIndex) || asnIndex != index || !PlainNumber(p, q, end, &address) ||
        q >= end || p[q] < 0xE0)
        return -1;
    size_t next = q;

    IeeeRecord &r = ieee;
    r.error = 0;
    r.warning = 0;
    r.first = (int32_t)nn;
    r.index = index;
    for (size_t i = 0; i < nameLen; i++)
        r.name[i] = (char)name[i];
    r.name[nameLen] = 0;
    r.at_offset = (int32_t)at;
    r.at_index = atIndex;
    r.at_type = atType;
    r.at_attr = atAttr;
    r.at_arg1 = line;
    r.at_arg2 = column;
    r.at_arg3 = -1;
    r.at_arg4 = -1;
    r.asn_index = asnIndex;
    r.code = IEEE_AS;
    r.selector = 0xCE;
    r.offset = (int32_t)as;
    ieee_exprtyp[0] = IEEE_EXPR_NUM;
    ieee_express[0] = address;
    ieee_no_expr = 1;
    ieee_exprargs = 1;
    ieee_sep_case = 38;
    rdRecord = p + as;
    rdLen = next - as;
    rdCur = rdEnd = p + next;
    rdLook = p[next];
    rdEof = 0;
    ieee_curr_pos = (int32_t)(next + 1);
    if (!InRange(index, 32, 8000)) {
        r.warning = 2;
        r.detail = 1;
        return 0;
    }
    return 1;
}

}  // namespace

int ieee_rd_init(int x)
{
    memset(&ieee, 0, sizeof ieee);
    memset(ieee_express, 0, sizeof ieee_express);
    memset(ieee_exprtyp, 0, sizeof ieee_exprtyp);
    ieee_no_expr = 0;
    ieee_exprargs = 0;
    ieee_pairings = 1;
    ieee_block_size = 0;
    ieee_reader_vers = 320;
    ieee_curr_pos = 0;
    ieee_sep_case = 0;
    FreeImage();
    rdCur = rdEnd = nullptr;
    rdMode = 0;
    rdLibrary = 0;
    rdNoParse = 0;
    rdLook = 0;
    rdEof = 0;
    return x;
}

int ieee_seek(long offset)
{
    FILE *fp = RdFile();
    if (!fp || offset < 0 || offset > INT32_MAX)
        return -1;
    // A stream that names another file than the one read (closed and opened
    // again at the same address, or rewritten) is read afresh; one without a
    // file behind it (in memory, a pipe) is known by its address alone.
    if (img && imgFile == fp && imgStatKnown) {
        struct stat st;
        if (fstat(fileno(fp), &st) != 0 || !SameFile(st, imgStat))
            FreeImage();
    }
    rdLook = 0;
    rdMode = 0;
    rdEof = 0;
    ieee_curr_pos = (int32_t)offset;
    return 0;
}

void ieee_rd_release(void)
{
    FreeImage();
}

long ieee_tell(void)
{
    return rdLook ? (long)ieee_curr_pos - 1 : (long)ieee_curr_pos;
}

int ieee_at_end(void)
{
    return rdEof && !rdLook;
}

int ieee_get_record(void)
{
    IeeeRecord &r = ieee;
    int plain = PlainLineGroup();
    if (plain >= 0)
        return plain;
    ieee_sep_case = 0;
    if (ReadOne() < 0)
        return -1;
    if (rdNoParse)
        return 1;
    uint8_t head = r.code;
    // Join the group's members in a loop: a group may be long, never deep.
    while (ieee_pairings && !r.error) {
        int next = NextMember();
        if (!next || r.error)
            break;
        uint8_t savedWarning = r.warning;
        int32_t savedDetail = r.detail;
        if (ReadOne() < 0)
            return -1;
        if (!r.warning && savedWarning) {
            r.warning = savedWarning;
            r.detail = savedDetail;
        }
    }
    if (!r.error && (head == IEEE_NI || head == IEEE_NN)) {
        if (!r.warning && !InRange(r.index, 32, 8000))
            SetWarning(2, 1);
    }
    if (r.error)
        return -1;
    return r.warning ? 0 : 1;
}

namespace {

// The end of the current record when cursor lies within it, else cursor.
const uint8_t *RecordEndFor(const uint8_t *cursor)
{
    if (rdRecord && cursor >= rdRecord && cursor <= rdRecord + rdLen)
        return rdRecord + rdLen;
    return cursor;
}

}  // namespace

unsigned ieee_get_name_len(const uint8_t **cursor)
{
    const uint8_t *p = *cursor;
    const uint8_t *end = RecordEndFor(p);
    if (p >= end)
        return 0;
    unsigned len;
    if (*p == 0xDE) {
        len = p + 1 < end ? p[1] : 0;
        p += p + 1 < end ? 2 : 1;
    } else if (*p == 0xDF) {
        len = p + 2 < end ? (unsigned)(p[1] << 8 | p[2]) : 0;
        p += p + 2 < end ? 3 : end - p;
    } else {
        len = *p++;
    }
    *cursor = p;
    return len & 0xFFFF;
}

int32_t ieee_number_at(const uint8_t **cursor)
{
    const uint8_t *p = *cursor;
    const uint8_t *end = RecordEndFor(p);
    if (p >= end)
        return 0;
    uint8_t b = *p++;
    int32_t value = 0;
    if (b < 0x80) {
        value = b;
    } else if (b >= 0x81 && b <= 0x84) {
        uint32_t x = 0;
        for (int i = 0; i < b - 0x80; i++)
            x = x << 8 | (p < end ? *p++ : 0);
        value = (int32_t)x;
    }
    *cursor = p;
    return value;
}

const char *ieee_name_at(const uint8_t **cursor)
{
    static char name[8192];
    unsigned len = ieee_get_name_len(cursor);
    const uint8_t *p = *cursor;
    const uint8_t *end = RecordEndFor(p);
    size_t have = (size_t)(end - p);
    size_t take = len < have ? len : have;
    size_t keep = take < sizeof name - 1 ? take : sizeof name - 1;
    memcpy(name, p, keep);
    name[keep] = 0;
    *cursor = p + take;
    return name;
}

const char *ieee_mnemonic(int code)
{
    if (code >= 0xE0 && code <= 0xFA)
        return kMnemonic[code - 0xE0];
    return nullptr;
}

char *ieee_error(char *buf)
{
    const char *fmt = nullptr;
    if (ieee.error >= 1 && ieee.error <= 18)
        fmt = kErrText[ieee.error];
    else if (ieee.warning >= 1 && ieee.warning <= 3)
        fmt = kWarnText[ieee.warning];
    if (!fmt) {
        buf[0] = 0;
        return buf;
    }
    char hex[3];
    const char *mn = ieee_mnemonic(ieee.code);
    if (!mn) {
        snprintf(hex, sizeof hex, "%02X", ieee.code);
        mn = hex;
    }
    // The texts are fixed and take the offset, the mnemonic and the detail.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    snprintf(buf, IEEE_ERRMSG_SIZE, fmt, (long)ieee.offset, mn, (int)ieee.detail);
#pragma GCC diagnostic pop
    return buf;
}

int ieee_skip_block(int x)
{
    if (ieee.code != IEEE_BB)
        return x;
    if (ieee_block_size && ieee.index != 0) {
        ieee_seek((long)ieee.offset + (uint32_t)ieee.index);
        return x;
    }
    // Read to the BE that closes this block, counting nested blocks.
    int outer = !rdNoParse;
    rdNoParse = 1;
    long depth = 1;
    while (depth > 0) {
        if (ReadOne() < 0 || (ieee.code == 0 && ieee_at_end()))
            break;
        if (ieee.code == IEEE_BB)
            depth++;
        else if (ieee.code == IEEE_BE)
            depth--;
        if (ieee_at_end())
            break;
    }
    if (outer)
        rdNoParse = 0;
    return x;
}
