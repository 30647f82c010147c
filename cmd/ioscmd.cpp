// The FIO stream commands: their argument readers, opening, closing and
// rewinding a stream, and the block transfers between a stream and target
// memory. The formatted reads and writes are in ioscmd_fmt.cpp, the file-
// system simulation's redirection commands in ioscmd_fss.cpp.
//
// Stream encodings of a block: a binary stream holds each memory unit as
// its bytes, most significant first; a text stream holds one character per
// unit, the unit's least significant byte, in both directions, so that what
// "ios_write" writes "ios_read" reads back. In hexadecimal mode every byte
// is two digits.
#include "cmd/ioscmd.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/shell_hooks.h"
#include "exec/ios.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "support/sys.h"
#include "target/adr.h"
#include "target/target.h"
#include "target/val.h"

namespace {

enum { CB_STREAM_TEXT = 512, CB_OPEN_NAME = 1024, CB_OPEN_WORD = 256 };

void no_prefix(int16_t fCount, const char *command) {
    if (fCount)
        UError("Cannot prefix anything to %s command", command);
}

// The end of the command: its text ends or the next command follows.
int at_end(void) { return !vsbCmd || *vsbCmd == '\0' || *vsbCmd == ';'; }

// The value of an expression text as a 32-bit number; 0 when it has none.
int parse_int32(const char *text, int32_t *out) {
    SER se = *vseInit;
    if (!ParseExpr(text, &se, 1) || SymTypeFSe(&se) == stNil)
        return 0;
    Coerce(vseCnLong, &se);
    *out = Int32FNht(se.val);
    return 1;
}

// A quoted text or the text up to "," or ";", blanks around it skipped.
void name_arg(char *buf, int capacity) {
    SkipBlanks();
    if (*vsbCmd == '"')
        SbFQuotedArg(buf, capacity);
    else
        StripTrailingChars(SbFArgWord(buf, capacity, ",;"), " \t");
    SkipBlanks();
}

// The word after a ",", blanks around it skipped; "" without a ",".
void word_after_comma(char *buf, int capacity) {
    buf[0] = '\0';
    if (!FExpectChar(',', 0))
        return;
    SkipBlanks();
    StripTrailingChars(SbFArgWord(buf, capacity, ",;"), " \t");
    SkipBlanks();
}

// "variable = stream" for the variable text of ios_open and ios_wopen.
void set_variable(const char *variable, int stream) {
    if (!variable[0])
        return;
    char text[CB_OPEN_WORD + 32];
    snprintf(text, sizeof text, "%s = %d", variable, stream);
    SER se = *vseInit;
    if (!ParseExpr(text, &se, 1))
        UError("No special variable");
    Xprintf("%s\n", text);
}

int bytes_per_mau(ADRT adr) {
    int bits = MauSizeFMemSpace(MemSpaceFAdrt(adr));
    return bits < 8 ? 1 : bits / 8;
}

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;  // not a digit: a nibble of nothing
}

// Stores units whole units of chars (charsPerMau each) at adr.
void store_units(ADRT adr, const unsigned char *chars, int units, int bytesPerMau, int binary,
                 int fHex) {
    if (units <= 0)
        return;
    int bytesStored = binary ? bytesPerMau : 1;
    if (!fHex) {
        for (int k = 0; k < units; k++) {
            uint32_t w = 0;
            for (int b = 0; b < bytesStored; b++)
                w = w << 8 | chars[(size_t)k * (size_t)bytesStored + (size_t)b];
            PutTargetWord(AdrtAddOffset(adr, k), w);
        }
        return;
    }
    // Each unit's bytes as the unit's width holds them, most significant
    // first; a text stream's single byte is the least significant.
    std::vector<uint8_t> bytes((size_t)units * (size_t)bytesPerMau, 0);
    for (int k = 0; k < units; k++) {
        for (int b = 0; b < bytesStored; b++) {
            size_t digit = ((size_t)k * (size_t)bytesStored + (size_t)b) * 2;
            uint8_t byte = (uint8_t)(hex_value(chars[digit]) << 4 | hex_value(chars[digit + 1]));
            bytes[(size_t)k * (size_t)bytesPerMau + (size_t)(bytesPerMau - bytesStored + b)] = byte;
        }
    }
    std::vector<DiMemValueT> recs((size_t)units, DiMemValueT{});
    if (ConvCharArrayToDiMemValueTArray(bytes.data(), bytesPerMau * 8, recs.data(), units) != 0)
        UError("Invalid memory unit width for ios_read");
    PutBlock(adr, recs.data(), units);
}

// A halt (the Halt button or Ctrl-C) asked for.
int halt_pending(void) { return halt_requested() || InterruptPending(); }

// The cache range of ios_write, released on every way out.
struct CacheRange {
    explicit CacheRange(ADRT adr, uint32_t units) {
        DiAddrT d = DiAddrTFAdrt(adr);
        mem_set_block_cache(&d, units, 0, 0);
    }
    ~CacheRange() { mem_delete_last_data_block_from_cache(); }
    CacheRange(const CacheRange &) = delete;
    CacheRange &operator=(const CacheRange &) = delete;
};

}  // namespace

// --- Argument readers ---------------------------------------------------------

int IosStreamArg(const char *delims) {
    SkipBlanks();
    if (at_end())
        UError("IOS stream number required.");
    char text[CB_STREAM_TEXT];
    int32_t n;
    if (*vsbCmd == '"') {
        SbFQuotedArg(text, (int)sizeof text);
        n = ios_get_stream_number_from_file(text);
    } else {
        // No stream expression holds a ";": the next command starts there.
        char stops[16];
        snprintf(stops, sizeof stops, "%.14s;", delims);
        SbFArgWord(text, (int)sizeof text, stops);
        SkipBlanks();
        if (!parse_int32(text, &n))
            UError("Invalid stream number specified.");
    }
    if (n == -1)
        UError("Unable to access FIO stream.");
    // A negative number names no stream either.
    if (n < 0 || n > IOS_MAX_STREAM)
        UError("Illegal stream number. Valid range is [0..%d].", IOS_MAX_STREAM);
    return n;
}

ADRT IosAddressArg(void) {
    if (!FExpectChar(',', 0))
        UError("IOS address is missing.");
    SkipBlanks();
    char text[CB_STREAM_TEXT];
    SbFArgWord(text, (int)sizeof text, ",;");
    SkipBlanks();
    char expr[CB_STREAM_TEXT + 16];
    snprintf(expr, sizeof expr, "((int *)%s)", text);
    SER se = *vseInit;
    if (!text[0] || !ParseExpr(expr, &se, 1) || SymTypeFSe(&se) == stNil)
        UError("Invalid address specified.");
    if (!IsConstSe(&se))
        ValFSe(nullptr, &se);
    return AdrFValueSe(&se);
}

int32_t IosCountArg(void) {
    if (!FExpectChar(',', 0))
        UError("IOS number of MAU's is missing.");
    char text[CB_STREAM_TEXT];
    SbFArgWord(text, (int)sizeof text, ",;");
    int32_t n;
    if (!parse_int32(text, &n))
        UError("Invalid number of MAU's specified.");
    return n;
}

int IosModeArg(void) {
    if (!FExpectChar(',', 0))
        return 0;
    SkipBlanks();
    char text[CB_STREAM_TEXT];
    SbFArgWord(text, (int)sizeof text, ",;");
    SkipBlanks();
    if (text[0] == 'x' || text[0] == 'X')
        return 1;
    UError("Invalid mode specified.");
}

void IosFormatArg(char *buf, int capacity) {
    SkipBlanks();
    if (!FExpectChar(',', 0))
        UError("Format string is missing.");
    SkipBlanks();
    if (*vsbCmd != '"')
        UError("Format string is expected.");
    SbFQuotedArg(buf, capacity);
}

int OpenFlagsFMode(const char *mode, int *flags) {
    int f;
    switch (mode[0]) {
    case 'r': f = 0; break;
    case 'w': f = 1 | 0x100 | 0x200; break;  // write-only, create, truncate
    case 'a': f = 1 | 0x08 | 0x100; break;   // write-only, append, create
    default: return -1;
    }
    for (const char *p = mode + 1; *p == '+' || *p == 'b'; p++) {
        if (*p == '+')
            f = (f & ~3) | 2;
        else
            f |= IOS_FLAG_BINARY;
    }
    *flags = f;
    return 0;
}

// --- Transfers ------------------------------------------------------------------

void IosRefuseTerminalInput(int stream) {
    // Messages printed instead of shown in boxes: no GUI is visible, so no
    // terminal window either.
    if (shell_hooks.notify_prints_instead_of_pops_up() && ios_input_is_terminal(stream, IOS_FIO))
        UError("Cannot read FIO stream %d: its input is a terminal window, and there are no windows "
               "without the GUI.",
               stream);
}

void IosRefuseTerminalOutput(int stream) {
    if (shell_hooks.notify_prints_instead_of_pops_up() && ios_output_is_terminal(stream, IOS_FIO))
        UError("Cannot write FIO stream %d: its output is a terminal window, and there are no windows "
               "without the GUI.",
               stream);
}

int IosReadToMemory(int stream, ADRT adr, int32_t count, int fHex) {
    int bytesPerMau = bytes_per_mau(adr);
    int binary = ios_is_binary(stream, IOS_FIO);
    if (ios_stream_is_created(stream, IOS_FIO) && !ios_stream_is_enabled(stream, IOS_FIO)) {
        Xprintf("FIO stream %d is disabled.\n", stream);
        return -1;
    }
    int charsPerMau = (fHex ? 2 : 1) * (binary ? bytesPerMau : 1);
    int64_t wanted = count > 0 ? (int64_t)count * charsPerMau : 0;
    // A chunk holds whole units, so that no unit is split between two.
    int chunk = IOS_CHUNK / charsPerMau * charsPerMau;
    if (chunk < charsPerMau)
        chunk = charsPerMau;
    std::vector<unsigned char> buf((size_t)chunk + 1);
    int result = 0;
    try {
        RecoveryPoint rp;
        if (wanted > 0)
            IosRefuseTerminalInput(stream);
        int64_t stored = 0;  // units stored
        int carry = 0;       // characters of a unit not yet complete
        while (wanted > 0) {
            int room = (int)std::min<int64_t>(wanted + carry, chunk);
            ios_stream_progress_create_window(stream, IOS_FIO, (unsigned long)adr, count, fHex);
            // No progress window to resume a halted transfer from without
            // the GUI: a halt request ends the wait as it ends the read.
            while (ios_stream_progress_is_halted(stream, IOS_FIO) && !halt_pending())
                EventsZRN();
            if (halt_pending())
                UError("ios_read aborted");
            EventsZRN();
            int got = carry;
            while (got < room) {
                int n = room - got, err = 0;
                int r = ios_read(stream, IOS_FIO, &n, buf.data() + got, &err);
                if (halt_pending())
                    UError("ios_read aborted");
                if (r <= 0)
                    break;
                got += std::min(r, room - got);
            }
            int fresh = got - carry;
            if (fresh == 0) {
                // What came of the last unit is stored, the rest of it as
                // zero digits (or bytes).
                if (carry > 0) {
                    memset(buf.data() + carry, fHex ? '0' : 0, (size_t)(charsPerMau - carry));
                    store_units(AdrtAddOffset(adr, (int32_t)stored), buf.data(), 1, bytesPerMau,
                                binary, fHex);
                    stored++;
                    carry = 0;
                    result = 1;
                }
                int answer = shell_hooks.notify(
                    NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO,
                    "Could not read %d bytes because file is empty or end of file "
                    "is reached.\nDisable FIO stream %d ?",
                    (int)std::min<int64_t>(wanted, INT32_MAX), stream);
                if (answer == NOTIFY_ANS_YES) {
                    ios_stream_progress_destroy_window(stream, IOS_FIO);
                    ios_stream_set_enabled(stream, IOS_FIO, 0);
                    break;
                }
                if (answer == NOTIFY_ANS_NO)
                    break;
                continue;
            }
            int units = got / charsPerMau;
            store_units(AdrtAddOffset(adr, (int32_t)stored), buf.data(), units, bytesPerMau, binary,
                        fHex);
            stored += units;
            carry = got - units * charsPerMau;
            memmove(buf.data(), buf.data() + units * charsPerMau, (size_t)carry);
            result = units;
            ios_stream_progress_update_window(stream, IOS_FIO);
            wanted -= fresh;
        }
    } catch (const QpkUnwind &u) {
        // A Ctrl-C served by the event pump ends the transfer as one seen
        // between the reads does.
        if (u.code == UNWIND_INTERRUPT)
            Xprintf("ios_read aborted\n");
        result = -1;
    }
    SetCmdInterpreterRdy();
    ios_stream_progress_update_window(stream, IOS_FIO);
    SetCmdInterpreterBusy();
    return result;
}

int IosWriteFromMemory(int stream, ADRT adr, int32_t count, int fHex) {
    int bytesPerMau = bytes_per_mau(adr);
    if (count <= 0)
        return -1;
    // Refused as a read is: the rest of the line still runs.
    try {
        RecoveryPoint rp;
        IosRefuseTerminalOutput(stream);
    } catch (const QpkUnwind &) {
        return -1;
    }
    int binary = ios_is_binary(stream, IOS_FIO);
    int bytesKept = binary ? bytesPerMau : 1;
    int64_t total = (int64_t)count * bytesKept * (fHex ? 2 : 1);
    if (total > INT32_MAX)
        UError("Too many MAU's for one ios_write");
    std::vector<unsigned char> data;
    try {
        data.resize((size_t)count * (size_t)bytesKept);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    {
        CacheRange cache(adr, (uint32_t)count);
        for (int32_t k = 0; k < count; k++) {
            if ((k & 0xFFF) == 0xFFF)
                ServiceInterruptRequest();
            uint32_t w = GetTargetWord(AdrtAddOffset(adr, k));
            for (int b = 0; b < bytesKept; b++)
                data[(size_t)k * (size_t)bytesKept + (size_t)b] =
                    (unsigned char)(w >> (8 * (bytesKept - 1 - b)));
        }
    }
    std::vector<unsigned char> hex;
    const unsigned char *out = data.data();
    int n = (int)data.size();
    if (fHex) {
        static const char kDigits[] = "0123456789ABCDEF";
        try {
            hex.resize(data.size() * 2);
        } catch (const std::bad_alloc &) {
            return -1;
        }
        for (size_t i = 0; i < data.size(); i++) {
            hex[2 * i] = (unsigned char)kDigits[data[i] >> 4];
            hex[2 * i + 1] = (unsigned char)kDigits[data[i] & 0xF];
        }
        out = hex.data();
        n = (int)hex.size();
    }
    int err = 0, inout = n;
    int written = ios_write(stream, IOS_FIO, &inout, out, &err);
    if (written < 0)
        return -1;
    Xprintf("FIO %d: %d bytes written.\n", stream, written);
    if (fHex)
        return written / 2;
    return binary ? written / bytesPerMau : written;
}

// --- Commands --------------------------------------------------------------------

void IosReadCmd(int16_t fCount) {
    no_prefix(fCount, "ios_read");
    int stream = IosStreamArg(",");
    ADRT adr = IosAddressArg();
    int32_t count = IosCountArg();
    int fHex = IosModeArg();
    IosReadToMemory(stream, adr, count, fHex);
}

void IosWriteCmd(int16_t fCount) {
    no_prefix(fCount, "ios_write");
    int stream = IosStreamArg(",");
    ADRT adr = IosAddressArg();
    int32_t count = IosCountArg();
    int fHex = IosModeArg();
    IosWriteFromMemory(stream, adr, count, fHex);
}

void IosRewindCmd(int16_t fCount) {
    no_prefix(fCount, "ios_rewind");
    int stream = IosStreamArg(";");
    if (ios_rewind(stream, IOS_FIO) == -1)
        UError("Error: ios_rewind failed.");
}

void IosOpenCmd(int16_t fCount) {
    no_prefix(fCount, "ios_open");
    char name[CB_OPEN_NAME], mode[CB_OPEN_WORD] = "", rewind[CB_OPEN_WORD] = "",
         variable[CB_OPEN_WORD] = "";
    name_arg(name, (int)sizeof name);
    word_after_comma(mode, (int)sizeof mode);
    word_after_comma(rewind, (int)sizeof rewind);
    word_after_comma(variable, (int)sizeof variable);
    int flags = 2;  // read-write without a mode
    if (mode[0] && OpenFlagsFMode(mode, &flags) != 0)
        UError("Invalid mode specified.");
    int wrap = 0;
    if (rewind[0]) {
        if (rewind[0] != 'r' && rewind[0] != 'R')
            UError("Invalid rewind mode specified.");
        wrap = 1;
    }
    int fd = -1, err = 0;
    int stream = ios_open(IOS_FIO, name, flags, &fd, &err);
    if (stream < 0) {
        const char *why = err ? ios_get_error_message(err) : nullptr;
        if (why && *why)
            UError("Cannot create FIO stream: %s", why);
        UError("Cannot create FIO stream.");
    }
    ios_stream_set_wrap_around_option(stream, IOS_FIO, wrap);
    ios_stream_set_enabled(stream, IOS_FIO, 1);
    Xprintf("FIO stream %d opened.\n", stream);
    set_variable(variable, stream);
}

void IosWopenCmd(int16_t fCount) {
    no_prefix(fCount, "ios_wopen");
    char name[CB_OPEN_WORD], variable[CB_OPEN_WORD] = "";
    name_arg(name, (int)sizeof name);
    int stream = ios_wopen(IOS_FIO, name);
    if (stream < 0)
        UError("Cannot create FIO stream.");
    Xprintf("FIO stream %d opened.\n", stream);
    ios_stream_set_enabled(stream, IOS_FIO, 1);
    word_after_comma(variable, (int)sizeof variable);
    set_variable(variable, stream);
}

void IosCloseCmd(int16_t fCount) {
    no_prefix(fCount, "ios_close");
    int stream = IosStreamArg(";");
    int fd = -1, err = 0;
    if (ios_close(stream, IOS_FIO, &fd, &err) == -1)
        UError("Cannot close FIO stream %d: %s.", stream, ios_get_error_message(err));
    Xprintf("FIO stream %d closed.\n", stream);
}

void CmdIosOpen(CmdArgs *cmd) { IosOpenCmd(cmd->fCount); }
void CmdIosWopen(CmdArgs *cmd) { IosWopenCmd(cmd->fCount); }
void CmdIosClose(CmdArgs *cmd) { IosCloseCmd(cmd->fCount); }
void CmdIosRead(CmdArgs *cmd) { IosReadCmd(cmd->fCount); }
void CmdIosReadf(CmdArgs *cmd) { IosReadfCmd(cmd->fCount); }
void CmdIosRewind(CmdArgs *cmd) { IosRewindCmd(cmd->fCount); }
void CmdIosWrite(CmdArgs *cmd) { IosWriteCmd(cmd->fCount); }
void CmdIosWritef(CmdArgs *cmd) { IosWritefCmd(cmd->fCount); }
