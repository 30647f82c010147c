// The image reader and converter: owns the one reader state (vHexrdr), opens
// an image file and hands out its records one at a time through a table of
// record functions chosen at open: read (line reader or IEEE-695 load
// records), filter and convert (the input format's, when converting), write
// (copy, S-record, Intel hex or raw) and the start and finish records of the
// output format.
//
// Addresses of S-record and Intel hex data carry no memory space (the
// target model's hooks may give them one); they are kept below bit 27 so
// that they stay plain offsets of an address word.
#include "loader/image.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "record/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/image_impl.h"
#include "support/output.h"
#include "support/sys.h"
#include "target/target.h"

HexrdrState vHexrdr;

namespace {

// Offsets of spaceless addresses stay below the space bits of an address word.
constexpr uint32_t kPlainLimit = 1u << 27;
// Most data bytes of an S-record line whatever its address width (S3).
constexpr int kSDataMax = 255 - 4 - 1;

// The process record whose absolute-file stream the reader lent out.
PRR *vAbsOwner;

int Nothing(hexrdr_t *)
{
    return 0;
}

int EndInput(hexrdr_t *r)
{
    r->state = HEXRDR_ENDING;
    r->in.length = 0;
    return 0;
}

int Invalid(hexrdr_t *r)
{
    r->in.length = -1;
    return 0;
}

// --- Hexadecimal fields ----------------------------------------------------------

// Value of each character as a hexadecimal digit; -1 for the others.
struct HexTable {
    int8_t v[256];
    constexpr HexTable() : v()
    {
        for (int c = 0; c < 256; c++)
            v[c] = c >= '0' && c <= '9'   ? (int8_t)(c - '0')
                   : c >= 'A' && c <= 'F' ? (int8_t)(c - 'A' + 10)
                   : c >= 'a' && c <= 'f' ? (int8_t)(c - 'a' + 10)
                                          : (int8_t)-1;
    }
};
constexpr HexTable kHexValue;

// The byte of the two digits at p; -1 when they are not hexadecimal.
int HexByte(const char *p)
{
    int hi = kHexValue.v[(unsigned char)p[0]];
    int lo = kHexValue.v[(unsigned char)p[1]];
    return hi < 0 || lo < 0 ? -1 : hi << 4 | lo;
}

// Bytes of an S-record or Intel hex line, decoded after its length was
// checked: bytes[0..n) from the digits at line + first.
bool HexBytes(const char *line, int first, int n, uint8_t *bytes)
{
    for (int i = 0; i < n; i++) {
        int b = HexByte(line + first + 2 * i);
        if (b < 0)
            return false;
        bytes[i] = (uint8_t)b;
    }
    return true;
}

int SAddressBytes(char type)
{
    switch (type) {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
    }
}

// A whole S-record line: its type, address and data; false when the line
// breaks the format or the checksum. bytes receives count, address, data and
// checksum (at most 256 bytes).
struct SLine {
    char type;
    int abytes;
    uint32_t address;
    const uint8_t *data;
    int count;  // data bytes
    uint8_t bytes[256];
};

bool ParseSLine(const char *line, int length, SLine *s)
{
    if (length < 4)
        return false;
    s->type = line[1];
    int count = HexByte(line + 2);
    if (count < 0 || length < 4 + 2 * count)
        return false;
    // Only address-carrying types are parsed (data and end records).
    s->abytes = SAddressBytes(s->type);
    if (s->abytes == 0 || count < s->abytes + 1)
        return false;
    s->bytes[0] = (uint8_t)count;
    if (!HexBytes(line, 4, count, s->bytes + 1))
        return false;
    unsigned sum = 0;
    for (int i = 0; i <= count; i++)
        sum += s->bytes[i];
    if ((sum & 0xFF) != 0xFF)
        return false;
    s->address = 0;
    for (int i = 0; i < s->abytes; i++)
        s->address = s->address << 8 | s->bytes[1 + i];
    s->data = s->bytes + 1 + s->abytes;
    s->count = count - s->abytes - 1;
    return true;
}

// A whole Intel hex line; false when it breaks the format or the checksum.
struct ILine {
    int type;
    uint32_t address;
    const uint8_t *data;
    int count;
    uint8_t bytes[260];
};

bool ParseILine(const char *line, int length, ILine *s)
{
    if (length < 11)
        return false;
    int count = HexByte(line + 1);
    if (count < 0 || length < 11 + 2 * count)
        return false;
    if (!HexBytes(line, 1, count + 5, s->bytes))
        return false;
    unsigned sum = 0;
    for (int i = 0; i < count + 5; i++)
        sum += s->bytes[i];
    if ((sum & 0xFF) != 0)
        return false;
    s->count = count;
    s->address = (uint32_t)s->bytes[1] << 8 | s->bytes[2];
    s->type = s->bytes[3];
    s->data = s->bytes + 4;
    return true;
}

// --- Addresses -------------------------------------------------------------------

// Bytes of one memory unit at the address: its space's unit when the space
// is valid (the plain unit space's for an address without one), else one
// byte.
int UnitBytes(ADRT a)
{
    int space = MemSpaceFAdrt(a);
    if (space == 0)
        space = vHexrdr.plainSpace;
    if (a == ADRT_NONE || !FValidMemSpace(space))
        return 1;
    int bits = MauSizeFMemSpace(space);
    return bits >= 8 ? bits / 8 : 1;
}

ADRT Advance(ADRT base, uint32_t units)
{
    if (MemSpaceFAdrt(base) != 0)
        return AdrtAddOffset(base, (int32_t)units);
    return (base + units) & (kPlainLimit - 1);
}

// The offset written into S-record and Intel hex lines.
uint32_t RecOffset(ADRT a)
{
    if (a == ADRT_NONE)
        return 0;
    return MemSpaceFAdrt(a) != 0 ? OffsetFAdrt(a) : a;
}

// --- Line reader -----------------------------------------------------------------

// The start or base address of an S7/S8/S9 line or an Intel 02 to 05 line;
// such a line that breaks its format is invalid.
void ControlRecord(hexrdr_t *r)
{
    const char *line = r->in.start;
    int length = r->in.length;
    if (r->inFmt == 'S') {
        if (length < 2 || (line[1] != '7' && line[1] != '8' && line[1] != '9'))
            return;
        SLine s;
        if (!ParseSLine(line, length, &s) || s.address >= kPlainLimit) {
            Invalid(r);
            return;
        }
        r->start = s.address;
    } else if (r->inFmt == ':') {
        // The type field is read only once the line is known to hold it.
        if (length < 9)
            return;
        int type = HexByte(line + 7);
        if (type < 2 || type > 5)
            return;
        ILine s;
        int want = type == 2 || type == 4 ? 2 : 4;
        if (!ParseILine(line, length, &s) || s.count != want) {
            Invalid(r);
            return;
        }
        uint32_t hi = (uint32_t)s.data[0] << 8 | s.data[1];
        uint32_t lo = want == 4 ? (uint32_t)s.data[2] << 8 | s.data[3] : 0;
        switch (type) {
        case 2: r->base = hi << 4; break;
        case 4: r->base = hi << 16; break;
        case 3: r->start = (hi << 4) + lo; break;
        case 5: r->start = hi << 16 | lo; break;
        }
    }
}

int ReadLine(hexrdr_t *r)
{
    for (;;) {
        int n = 0, c;
        bool tooLong = false;
        // The reader owns its stream: no other thread locks it.
        while ((c = getc_unlocked(r->fp)) != EOF && c != '\n') {
            if (n < HEXRDR_BUF - 1)
                r->in.buf[n++] = (char)c;
            else
                tooLong = true;
        }
        if (c == EOF && ferror(r->fp)) {
            r->record++;
            EndInput(r);
            return Invalid(r);
        }
        if (c == EOF && n == 0 && !tooLong)
            return EndInput(r);
        r->record++;
        bool ended = c == '\n';
        if (n > 0 && r->in.buf[n - 1] == '\r') {
            n--;
            ended = true;
        }
        if (tooLong || !ended)
            return Invalid(r);
        if (n == 0)
            continue;
        r->in.buf[n] = '\0';
        r->in.start = r->in.buf;
        r->in.length = n;
        r->in.address = 0;
        if (r->in.buf[0] != r->inFmt) {
            EndInput(r);
            return Invalid(r);
        }
        ControlRecord(r);
        return 0;
    }
}

// --- IEEE-695 load records ----------------------------------------------------------

int ReadIeee(hexrdr_t *r)
{
    uint8_t *data = nullptr;
    ADRT at = 0;
    int n = GetIeeeLoadRecord(0, &data, &at);
    r->record++;
    if (n <= 0 || !data) {
        r->start = v ? v->hdr.entrypoint : ADRT_NONE;
        if (r->progress)
            r->progress(&r->start);
        return EndInput(r);
    }
    if (n > HEXRDR_BUF - 1)
        return Invalid(r);
    r->in.start = (char *)data;
    r->in.length = n;
    r->in.address = at;
    if (r->progress)
        r->progress(&r->in.address);
    return 0;
}

// --- Filters ---------------------------------------------------------------------------

int FilterS(hexrdr_t *r)
{
    switch (r->in.length >= 2 ? r->in.start[1] : 0) {
    case '1': case '2': case '3':
        return 0;
    case '0': case '5': case '6':
        // Header and record counts carry no data.
        r->in.length = 0;
        return 0;
    case '4': case '7': case '8': case '9':
        return EndInput(r);
    default:
        return Invalid(r);
    }
}

int FilterIntel(hexrdr_t *r)
{
    int type = r->in.length >= 9 ? HexByte(r->in.start + 7) : -1;
    if (type < 0)
        return Invalid(r);
    if (type == 0)
        return 0;
    if (type >= 2 && type <= 5) {
        r->in.length = 0;
        return 0;
    }
    return EndInput(r);
}

// --- Convert: input record to the intermediate record ----------------------------------

void SetMid(hexrdr_t *r, const uint8_t *data, int n, ADRT address)
{
    memcpy(r->mid.buf, data, (size_t)n);
    r->mid.length = n;
    r->mid.pos = 0;
    r->mid.address = address;
    r->in.length = 0;
}

int CopyIn(hexrdr_t *r)
{
    SetMid(r, (const uint8_t *)r->in.start, r->in.length, r->in.address);
    return 0;
}

int ParseS(hexrdr_t *r)
{
    SLine s;
    if (!ParseSLine(r->in.start, r->in.length, &s) || s.type < '1' || s.type > '3' ||
        s.address + (uint32_t)s.count > kPlainLimit)
        return Invalid(r);
    SetMid(r, s.data, s.count, s.address);
    return 0;
}

int ParseIntel(hexrdr_t *r)
{
    ILine s;
    if (!ParseILine(r->in.start, r->in.length, &s) || s.type != 0)
        return Invalid(r);
    uint64_t at = (uint64_t)r->base + s.address;
    if (at + (uint32_t)s.count > kPlainLimit)
        return Invalid(r);
    SetMid(r, s.data, s.count, (ADRT)at);
    return 0;
}

// --- Write: intermediate record to output records --------------------------------------

// The next piece of the intermediate record, at most limit bytes of whole
// units (one unit at least), and its address: the record's address (as the
// ready-for-output hook left it in the output record) advanced by the units
// already written.
int Piece(hexrdr_t *r, int limit, ADRT *at)
{
    ADRT base = r->out.address;
    int unit = UnitBytes(base);
    int per = limit / unit * unit;
    if (per < unit)
        per = unit;
    int left = r->mid.length - r->mid.pos;
    *at = Advance(base, (uint32_t)(r->mid.pos / unit));
    return left < per ? left : per;
}

void Consumed(hexrdr_t *r, int n)
{
    r->mid.pos += n;
    if (r->mid.pos >= r->mid.length) {
        r->mid.length = 0;
        r->mid.pos = 0;
    }
}

int CopyOut(hexrdr_t *r)
{
    int n = r->mid.length;
    if (n > HEXRDR_BUF - 1) {
        r->mid.length = -1;
        return 0;
    }
    memcpy(r->out.buf, r->mid.buf, (size_t)n);
    r->out.buf[n] = '\0';
    r->out.length = n;
    r->mid.length = 0;
    r->mid.pos = 0;
    return 0;
}

int WriteRaw(hexrdr_t *r)
{
    ADRT at;
    int n = Piece(r, r->reclen, &at);
    memcpy(r->out.buf, r->mid.buf + r->mid.pos, (size_t)n);
    r->out.length = n;
    r->out.address = at;
    Consumed(r, n);
    return 0;
}

int WriteS(hexrdr_t *r)
{
    ADRT at;
    int n = Piece(r, r->reclen < kSDataMax ? r->reclen : kSDataMax, &at);
    int length = hexrdr_get_Motorola_S_record(r->out.buf, r->mid.buf + r->mid.pos, RecOffset(at), n,
                                              HEXRDR_BUF);
    if (length < 0) {
        r->mid.length = -1;
        return 0;
    }
    r->out.length = length;
    r->out.address = at;
    Consumed(r, n);
    return 0;
}

int WriteIntel(hexrdr_t *r)
{
    ADRT at;
    int n = Piece(r, r->reclen, &at);
    int unit = UnitBytes(at);
    uint32_t first = RecOffset(at);
    // The whole line must lie below 0x10000: its 16-bit address would wrap.
    if (first >= 0x10000 || first + (uint32_t)((n + unit - 1) / unit) > 0x10000) {
        Xprintf("Conversion to extended Intel Hex not yet supported\n");
        r->mid.length = -1;
        return 0;
    }
    int length = hexrdr_get_Intel_hex_record(r->out.buf, r->mid.buf + r->mid.pos, first, n,
                                             HEXRDR_BUF);
    if (length < 0) {
        r->mid.length = -1;
        return 0;
    }
    r->out.length = length;
    r->out.address = at;
    Consumed(r, n);
    return 0;
}

// --- Start and finish records ------------------------------------------------------------

int Fixed(hexrdr_t *r, const char *text, ADRT address)
{
    snprintf(r->out.buf, sizeof r->out.buf, "%s", text);
    r->out.length = (int)strlen(r->out.buf);
    r->out.address = address;
    return 0;
}

int SHeader(hexrdr_t *r)
{
    return Fixed(r, hexrdr_Motorola_S0_record(), 0);
}

int SEnd(hexrdr_t *r)
{
    uint32_t at = RecOffset(r->start);
    int type = at > 0xFFFFFF ? 7 : at > 0xFFFF ? 8 : 9;
    int length = hexrdr_s_record_line(r->out.buf, type, at, nullptr, 0, HEXRDR_BUF);
    if (length < 0)
        return Fixed(r, hexrdr_Motorola_S9_record(), 0);
    r->out.length = length;
    r->out.address = r->start;
    return 0;
}

int IntelEnd(hexrdr_t *r)
{
    return Fixed(r, hexrdr_Intel_hex_end_record(), 0);
}

// --- Opening and closing -----------------------------------------------------------------

void Reset(int reclen, hexrdr_progress_fn progress)
{
    HexrdrState &r = vHexrdr;
    r = HexrdrState{};
    r.state = HEXRDR_CLOSED;
    r.inFmt = r.outFmt = 'S';
    r.read = EndInput;
    r.filter = Nothing;
    r.convert = CopyIn;
    r.write = CopyOut;
    r.start_fn = Nothing;
    r.finish = Nothing;
    r.progress = progress;
    r.reclen = reclen >= 1 && reclen <= 255 ? reclen : 255;
    r.in.start = r.in.buf;
}

// Closes the stream, giving a lent absolute-file stream back to nobody.
void CloseStream(hexrdr_t *r)
{
    if (!r->fp)
        return;
    if (vAbsOwner && vAbsOwner->fpAbs == r->fp)
        vAbsOwner->fpAbs = nullptr;
    fclose(r->fp);
    r->fp = nullptr;
    if (r->inFmt == 'I') {
        vIeeeAction = 0;
        ieee_rd_init(0);
    }
    vAbsOwner = nullptr;
}

// A failed open leaves nothing open behind it.
int Fail(hexrdr_t *r)
{
    CloseStream(r);
    r->state = HEXRDR_CLOSED;
    return -1;
}

void Release(hexrdr_t *r)
{
    if (r->releaseHook)
        r->releaseHook(r, &r->context);
}

long FileSize(FILE *fp)
{
    struct stat st;
    return fstat(fileno(fp), &st) == 0 ? (long)st.st_size : 0;
}

void CantOpen(const char *path)
{
    int err = errno ? errno : ENOENT;
    Xprintf("Error: can't open \"%s\": %s.\n", path, SbFError(err));
}

int Open(const char *path, const char *pref, int reclen, hexrdr_progress_fn progress, bool etc)
{
    hexrdr_t *r = &vHexrdr;
    if (r->state != HEXRDR_CLOSED)
        cclose();
    Reset(reclen, progress);
    if (!path)
        path = "";
    if (!pref)
        pref = "";
    errno = 0;
    FILE *fp = etc ? etc_rdopen_binary(path) : rdopen_binary(path);
    if (!fp) {
        CantOpen(path);
        return -1;
    }
    if (isieee(path)) {
        if (!v) {
            fclose(fp);
            Xprintf("Error: invalid imagefile \"%s\"\n", path);
            return -1;
        }
        vIeeeAction = 4;
        r->inFmt = 'I';
        // The record reader reads the process record's absolute-file stream.
        if (v->fpAbs && v->fpAbs != fp)
            fclose(v->fpAbs);
        v->fpAbs = fp;
        vAbsOwner = v;
        r->fp = fp;
        ieee_rd_init(0);
    } else {
        fclose(fp);
        errno = 0;
        fp = etc ? etc_rdopen(path) : rdopen(path);
        if (!fp) {
            CantOpen(path);
            return -1;
        }
        vIeeeAction = 0;
        int c = getc(fp);
        if (c == EOF) {
            fclose(fp);
            Xprintf("Error: empty imagefile or read error\n");
            return -1;
        }
        ungetc(c, fp);
        r->inFmt = (char)c;
        r->fp = fp;
    }
    r->state = HEXRDR_OPENED;
    if (r->inFmt == '\0' || !strchr("S:/%IE", r->inFmt)) {
        Xprintf("Error: invalid imagefile \"%s\"\n", path);
        return Fail(r);
    }
    if (strchr(pref, r->inFmt)) {
        r->outFmt = r->inFmt;
    } else {
        const char *o = "@S:";
        while (*o && !strchr(pref, *o))
            o++;
        if (!*o) {
            Xprintf("Error: no conversion for %s available\n", pref);
            return Fail(r);
        }
        r->outFmt = *o;
    }
    bool converting = r->outFmt != r->inFmt;
    switch (r->inFmt) {
    case '%':
    case '/':
        r->read = ReadLine;
        r->rangeBegin = 0;
        r->rangeEnd = FileSize(r->fp);
        if (converting) {
            Xprintf("Error: no conversion for %s available\n", "current input format");
            return Fail(r);
        }
        break;
    case ':':
    case 'S':
        r->read = ReadLine;
        r->lineFormat = 1;
        r->rangeBegin = 0;
        r->rangeEnd = FileSize(r->fp);
        if (converting) {
            r->convert = r->inFmt == 'S' ? ParseS : ParseIntel;
            r->filter = r->inFmt == 'S' ? FilterS : FilterIntel;
        }
        break;
    case 'I':
        if (InitIeeeDownload(1, &r->rangeBegin, &r->rangeEnd) != 1) {
            Xprintf("Error: invalid imagefile \"%s\"\n", path);
            return Fail(r);
        }
        r->read = ReadIeee;
        break;
    default:  // 'E'
        Xprintf("Error: invalid imagefile \"%s\"\n", path);
        return Fail(r);
    }
    if (converting) {
        switch (r->outFmt) {
        case ':':
            r->write = WriteIntel;
            r->finish = IntelEnd;
            break;
        case 'S':
            r->write = WriteS;
            r->start_fn = SHeader;
            r->finish = SEnd;
            break;
        case '@':
            r->write = WriteRaw;
            break;
        }
    }
    return (unsigned char)r->outFmt;
}

}  // namespace

int copen(const char *path, const char *pref, int reclen, hexrdr_progress_fn progress)
{
    return Open(path, pref, reclen, progress, false);
}

int etc_copen(const char *path, const char *pref, int reclen, hexrdr_progress_fn progress)
{
    return Open(path, pref, reclen, progress, true);
}

int cread(ADRT *address, char **record)
{
    hexrdr_t *r = &vHexrdr;
    for (;;) {
        switch (r->state) {
        case HEXRDR_CLOSED:
            return -1;
        case HEXRDR_DONE:
            return 0;
        case HEXRDR_OPENED:
            r->start_fn(r);
            r->state = HEXRDR_CONVERTING;
            break;
        case HEXRDR_ENDING:
            r->finish(r);
            Release(r);
            r->state = HEXRDR_DONE;
            break;
        default:
            if (r->mid.length == 0) {
                if (r->in.length == 0)
                    r->read(r);
                if (r->in.length > 0) {
                    if (r->inputHook)
                        r->inputHook(r, &r->context);
                    r->filter(r);
                    if (r->in.length > 0)
                        r->convert(r);
                }
            }
            if (r->in.length >= 0 && r->mid.length > 0) {
                r->out.address = r->mid.address;
                if (r->readyHook)
                    r->readyHook(r, &r->context);
                r->write(r);
            }
            if (r->in.length < 0 || r->mid.length < 0) {
                Xprintf("Error: record %lu is invalid\n", (unsigned long)r->record);
                r->in.length = 0;
                r->mid.length = 0;
                r->mid.pos = 0;
                r->out.length = -1;
            }
            break;
        }
        if (r->out.length != 0) {
            int n = r->out.length;
            r->out.length = 0;
            if (address)
                *address = r->out.address;
            if (record)
                *record = r->out.buf;
            return n;
        }
    }
}

int cprogress(long *total, long *remaining)
{
    hexrdr_t *r = &vHexrdr;
    if (r->state == HEXRDR_CLOSED || !r->fp || r->rangeEnd <= r->rangeBegin)
        return -1;
    long pos = r->inFmt == 'I' ? ieee_tell() : ftell(r->fp);
    if (pos < r->rangeBegin)
        pos = r->rangeBegin;
    if (pos > r->rangeEnd)
        pos = r->rangeEnd;
    if (total)
        *total = r->rangeEnd - r->rangeBegin;
    if (remaining)
        *remaining = r->rangeEnd - pos + 1;
    return (int)((double)(pos - r->rangeBegin) * 100.0 / (double)(r->rangeEnd - r->rangeBegin));
}

uint32_t cclose(void)
{
    hexrdr_t *r = &vHexrdr;
    if (r->state == HEXRDR_CLOSED)
        return 0;
    if (r->fp && ferror(r->fp))
        Xprintf("Warning: error on image file has occured\n");
    CloseStream(r);
    if (r->state == HEXRDR_CONVERTING || r->state == HEXRDR_ENDING) {
        r->finish(r);
        Release(r);
    }
    r->state = HEXRDR_CLOSED;
    return r->start;
}

int cislittle(void)
{
    return vHexrdr.lineFormat;
}

void hexrdr_set_plain_unit_space(int space)
{
    vHexrdr.plainSpace = space;
}
