// The "dump" command: reads its arguments, prints target memory as
// hexadecimal lines with a character column, as Motorola S-records, as
// Intel hex records or in a display format, to the terminal or to a file.
//
// Owns the dump file while a dump runs: it is the data of print_hook
// (DumpPrintHookFile), and every way out of the command closes it.
#include "cmd/dumpcmd.h"

#include <cerrno>
#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/os.h"
#include "exec/process.h"
#include "expr/display.h"
#include "value/se.h"
#include "expr/token.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "loader/image.h"
#include "support/error.h"
#include "support/output.h"
#include "support/util.h"
#include "target/target.h"
#include "target/val.h"

namespace {

enum { CCH_FORMAT = 19, CB_SRECORD = 196, CB_INTEL = 192 };

// The dump file's name for the messages, and the errno of its first failed
// write (0 while every write went through).
char vsbDumpFile[CB_DUMP_FILE];
int vDumpErrno;

// The redirection ends first: the message is for the screen, not for the
// file that cannot take it.
[[noreturn]] void dump_write_failed(int err) {
    CloseDumpFile();
    UError("Could not write dump file \"%s\" (%s)", vsbDumpFile, SbFError(err));
}

// A dump that can no longer be written stops at the next line or record,
// not at the end of the range.
void check_dump_file(void) {
    if (print_hook == DumpPrintHookFile && vDumpErrno)
        dump_write_failed(vDumpErrno);
}

int is_blank(char c) { return c == ' ' || c == '\t'; }

// 1 when nothing but blanks comes before the end of the text or a delimiter.
int empty_argument(const char *delims) {
    const char *p = vsbCmd;
    while (is_blank(*p))
        p++;
    return *p == '\0' || strchr(delims, *p) != nullptr;
}

SER *last_value(void) {
    if (!v || !v->pseSpare)
        UError("No process");
    return v->pseSpare;
}

uint32_t offset_in_space(ADRT a) {
    return a & AdrtMaskFMemSpace(MemSpaceFAdrt(a));
}

// Bytes per memory unit of the address's space.
int bytes_per_unit(ADRT a) {
    int bits = MauSizeFMemSpace(MemSpaceFAdrt(a));
    int m = (bits + 7) / 8;
    return m < 1 ? 1 : m > 8 ? 8 : m;
}

// Reads n units at a and lays their values out as n * m bytes.
void read_bytes(ADRT a, int n, int m, int bigEndian, uint8_t *bytes) {
    DiMemValueT units[34];
    memset(units, 0, sizeof units);
    DiAddrT da = DiAddrTFADRT(a);
    mem_get_data(&da, units, (uint32_t)n);
    for (int i = 0; i < n; i++) {
        DiValueT val;
        ConvDiMemTToDiValueT(&units[i], &val);
        if (bigEndian)
            BigEndianByteArrayFVal(&val, bytes + i * m, m);
        else
            LittleEndianByteArrayFVal(&val, bytes + i * m, m);
    }
}

// The name and append mode of a dump file text: a last "," followed by
// "a" or "A" and blanks only asks to append.
void split_append_mode(char *name, char *mode) {
    strcpy(mode, "w");
    char *comma = strrchr(name, ',');
    if (!comma)
        return;
    const char *p = comma + 1;
    while (is_blank(*p))
        p++;
    if (*p != 'a' && *p != 'A')
        return;
    p++;
    while (is_blank(*p))
        p++;
    if (*p)
        return;
    *comma = '\0';
    StripTrailingChars(name, "\t ");
    strcpy(mode, "a");
}

}  // namespace

int DumpArgs(ADRT *start, ADRT *end, int *fMotorola, int *fIntel, int *fFormat, char *file,
             int capacity, char *mode) {
    SetMode(vmode, "c1", 1);
    *fMotorola = *fIntel = *fFormat = 0;
    if (capacity > 0)
        file[0] = '\0';
    strcpy(mode, "w");
    int nonEmpty = 1;

    SER *last = last_value();
    if (empty_argument(",;"))
        UError("Bad start address");
    *start = AdrFExpr(last, ",;");
    if (SymTypeFSe(last) == stNil)
        UError("Bad start address");
    ADRT adrEnd = *start;
    int fCount = 0;
    int32_t units = 1;

    if (FExpectChar(',', 0)) {
        SkipBlanks();
        if (*vsbCmd == '#') {
            vsbCmd++;
            SER se = *vseInit;
            if (empty_argument(",;"))
                UError("Bad count");
            int32_t count = CountFExpr(&se, ",;");
            if (SymTypeFSe(&se) == stNil || count < 0)
                UError("Bad count");
            fCount = 1;
            units = count;
            // No unit at all: the end would wrap below the start.
            nonEmpty = count > 0;
            // A count past the end of the space ends at its last unit
            // rather than wrapping round to a range below the start.
            uint32_t room = AdrtMaskFMemSpace(MemSpaceFAdrt(*start)) - offset_in_space(*start);
            if (count > 0 && (uint32_t)(count - 1) > room)
                adrEnd = AdrtAddOffset(*start, (int32_t)room);
            else
                adrEnd = count > 0 ? AdrtAddOffset(*start, count - 1) : *start;
            vmode->count = (int16_t)count;
            vmode->width = 1;
        } else if (!empty_argument(",;")) {
            SER se = *vseInit;
            ADRT a = AdrFExpr(&se, ",;");
            if (SymTypeFSe(&se) == stNil)
                UError("Bad end address");
            // The end names an offset in the start's space; the last
            // offset of program memory stands for "to the end".
            int toTop = OffsetFAdrt(a) == AdrtMaskFMemSpace(1);
            CopyMemSpace(&a, *start, 1);
            if (toTop)
                a = AdrtFMemSpaceOffset(MemSpaceFAdrt(*start), AdrtMaskFMemSpace(1));
            else if (offset_in_space(a) < offset_in_space(*start))
                UError("Bad end address");
            adrEnd = a;
            if (offset_in_space(a) >= offset_in_space(*start))
                units = (int32_t)(offset_in_space(a) - offset_in_space(*start) + 1);
            else
                nonEmpty = 0;
            vmode->count = (int16_t)units;
            vmode->width = 1;
        }

        if (FExpectChar(',', 0)) {
            SkipBlanks();
            if (!empty_argument(",;")) {
                char format[CCH_FORMAT + 1];
                SbFArgWord(format, (int)sizeof format, ",;");
                StripTrailingChars(format, "\t ");
                if (format[0] == 'I' || format[0] == 'M') {
                    (format[0] == 'I' ? *fIntel : *fMotorola) = 1;
                    vmode->width = 1;
                } else if (format[0] == 'i') {
                    UError("i type dump not supported");
                } else {
                    *fFormat = 1;
                    fmt_get_display_radix_width(vmode, format);
                    if (vmode->width < 1)
                        vmode->width = 1;
                    if (!fCount)
                        vmode->count = (int16_t)(units / vmode->width);
                }
            }
            if (FExpectChar(',', 0)) {
                SkipBlanks();
                char name[CB_DUMP_FILE + 1];
                SbFRestOfCmd(name, &vsbCmd, CB_DUMP_FILE);
                StripTrailingChars(name, "\t ");
                if (!name[0])
                    UError("Filename missing");
                split_append_mode(name, mode);
                if ((int)strlen(name) >= capacity)
                    UError("Argument with too many characters specified");
                strcpy(file, name);
            }
        }
    }

    TkCode tk = TkPeek();
    if (tk != tkEnd && tk != tkSemicolon)
        UError("Too many arguments");
    *end = adrEnd;
    return nonEmpty;
}

Nht ReadUnitNht(ADRT a, int width) {
    Nht n{};
    n.ucSize = (uint8_t)(width < 1 ? 1 : width > 64 ? 64 : width);
    DiAddrT da = DiAddrTFADRT(a);
    GetNht(&da, &n);
    return n;
}

int AdvanceAdrt(ADRT *a, int32_t n) {
    ADRT old = *a;
    *a = AdrtAddOffset(old, n);
    return *a < old;
}

void DumpAsciiColumn(int units, int perLine, int digits, const uint32_t *values) {
    for (int i = units; i < perLine; i++)
        Xprintf(" %*s", digits, "");
    char text[64 + 1];
    int n = 0;
    for (int i = 0; i < units && n < 64; i++) {
        unsigned c = values[i] & 0xFF;
        text[n++] = c >= 0x20 && c < 0x7F ? (char)c : '.';
    }
    text[n] = '\0';
    Xprintf("  %s\n", text);
}

void DumpLines(ADRT start, ADRT end) {
    int bits = MauSizeFMemSpace(MemSpaceFAdrt(start));
    if (bits < 1)
        bits = 1;
    int digits = (bits + 3) / 4;
    int perLine = 2 * (34 / (digits + 2));
    if (perLine < 1)
        perLine = 1;
    if (perLine > 64)
        perLine = 64;
    if (offset_in_space(start) > offset_in_space(end))
        return;
    uint32_t values[64];
    int onLine = 0;
    ADRT a = start;
    for (;;) {
        if (onLine == perLine) {
            DumpAsciiColumn(onLine, perLine, digits, values);
            onLine = 0;
        }
        if (onLine == 0) {
            // A long dump stays interruptible.
            EventsZRN();
            check_dump_file();
            Xprintf("%s:", SbFAdr(a));
        }
        Nht n = ReadUnitNht(a, bits);
        char hex[24];
        if (SbHexFNht(hex, (int)sizeof hex, n, 0, digits) == 0)
            Xprintf(" %s", hex);
        else
            Xprintf(" ??");
        values[onLine++] = UInt32FNht(n);
        if (offset_in_space(a) == offset_in_space(end) || AdvanceAdrt(&a, 1))
            break;
    }
    DumpAsciiColumn(onLine, perLine, digits, values);
}

const char *DumpPrintHookFile(const char *text, void *data) {
    if (data && text && fputs(text, (FILE *)data) == EOF && !vDumpErrno)
        vDumpErrno = errno ? errno : EIO;
    return text;
}

void CloseDumpFile(void) {
    // Only the dump's own redirection is ended: another hook's data is not
    // a file of ours.
    if (print_hook != DumpPrintHookFile)
        return;
    print_hook = nullptr;
    if (print_hook_data && fclose((FILE *)print_hook_data) != 0 && !vDumpErrno)
        vDumpErrno = errno ? errno : EIO;
    print_hook_data = nullptr;
}

// Shared loop of the two record writers: units per record, byte order, the
// record builder and its buffer size.
static void dump_records(ADRT start, ADRT end, int perRecord, int bigEndian, int intel) {
    int m = bytes_per_unit(start);
    uint32_t busMask = get_ADDRESS_BUS_MASK(MemSpaceFAdrt(start));
    for (;;) {
        if (offset_in_space(start) > offset_in_space(end))
            return;
        EventsZRN();
        check_dump_file();
        uint32_t left = offset_in_space(end) - offset_in_space(start) + 1;
        int n = left < (uint32_t)perRecord ? (int)left : perRecord;
        uint8_t bytes[34 * 8];
        read_bytes(start, n, m, bigEndian, bytes);
        char record[CB_SRECORD];
        uint32_t address = OffsetFAdrt(start) & busMask;
        if (intel) {
            if (hexrdr_get_Intel_hex_record(record, bytes, address, n * m, CB_INTEL) < 0) {
                DisplayNote("%s", record);
                UError(nullptr);
            }
        } else if (hexrdr_get_Motorola_S_record(record, bytes, address, n * m, CB_SRECORD) < 0) {
            UError("Error converting data into Motorola S record");
        }
        Xprintf("%s\n", record);
        if (AdvanceAdrt(&start, n))
            return;
    }
}

void DumpMotorolaSRecords(ADRT start, ADRT end) {
    Xprintf("%s\n", hexrdr_Motorola_S0_record());
    int perRecord = 32 / bytes_per_unit(start);
    dump_records(start, end, perRecord < 1 ? 1 : perRecord, 1, 0);
    Xprintf("%s\n", hexrdr_Motorola_S9_record());
}

void DumpIntelHex(ADRT start, ADRT end) {
    int perRecord = 34 / bytes_per_unit(start);
    dump_records(start, end, perRecord < 1 ? 1 : perRecord, 0, 1);
    Xprintf("%s\n", hexrdr_Intel_hex_end_record());
}

void DoDumpCommand(ADRT start, ADRT end, const char *file, const char *mode, int fFormat,
                   int fMotorola, int fIntel) {
    if (print_hook)
        UError("output is already redirected");
    if (file && file[0]) {
        FILE *fp = fopen_no_wait(file, mode);
        if (!fp)
            UError("Cannot open dump file");
        snprintf(vsbDumpFile, sizeof vsbDumpFile, "%s", file);
        vDumpErrno = 0;
        print_hook_data = fp;
        print_hook = DumpPrintHookFile;
    } else {
        print_hook = nullptr;
        print_hook_data = nullptr;
    }
    SER *last = last_value();
    if (fFormat) {
        DisplaySe(last, vmode, 1, 1, 1);
        Xprintf("\n");
    } else {
        if (fMotorola)
            DumpMotorolaSRecords(start, end);
        else if (fIntel)
            DumpIntelHex(start, end);
        else
            DumpLines(start, end);
        SetValueAdrSe(last, end);
    }
    // What stdio still holds goes out now: a full disk must not pass for a
    // written dump.
    FILE *fp = print_hook == DumpPrintHookFile ? (FILE *)print_hook_data : nullptr;
    if (fp && fflush(fp) != 0 && !vDumpErrno)
        vDumpErrno = errno ? errno : EIO;
    CloseDumpFile();
    vcmdDef = 0;
    if (fp && vDumpErrno)
        dump_write_failed(vDumpErrno);
}

void CmdDump(CmdArgs *cmd) {
    if (cmd->fCount)
        UError("Cannot prefix anything to dump command");
    ADRT start, end;
    int fMotorola, fIntel, fFormat;
    char file[CB_DUMP_FILE];
    char mode[2 + 1];
    int nonEmpty = DumpArgs(&start, &end, &fMotorola, &fIntel, &fFormat, file, (int)sizeof file, mode);
    int fCached = 0;
    try {
        RecoveryPoint rp;
        if (nonEmpty && offset_in_space(end) >= offset_in_space(start)) {
            DiAddrT da = DiAddrTFADRT(start);
            mem_set_block_cache(&da, offset_in_space(end) - offset_in_space(start) + 1, 0, 0);
            fCached = 1;
            DoDumpCommand(start, end, file, mode, fFormat, fMotorola, fIntel);
            fCached = 0;
            mem_delete_last_data_block_from_cache();
        } else {
            vcmdDef = 0;
        }
    } catch (const QpkUnwind &u) {
        CloseDumpFile();
        // The cached range must not outlive the command that declared it.
        if (fCached)
            mem_delete_last_data_block_from_cache();
        UnwindTo(u.code);
    }
}
