// Simulated I/O: the target's run-time routines _simi and _simo stop at an
// internal "SIO" breakpoint, and the debugger moves one request between the
// routine's buffer and a numbered stream bound to a host file or the screen.
// This module owns the stream table, the two service breakpoints and the
// conversion of requests to and from text.
#include "exec/sio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "support/sys.h"
#include "support/util.h"
#include "symbols/symbols.h"
#include "cpu/frame.h"
#include "target/target.h"

namespace {

enum {
    SIO_MAX = 8,
    SIO_PROMPT = 16,
    SIO_MAX_REQUEST = 512,
    SIO_TEXT = 2052,
    SIO_INPUT = 0x8000,
    SIO_SCREEN = 0x4000,
    SIO_ACTIVE = 1,
    SIO_KNOWN = 4,
    SIO_EOF = 8,
};

struct SioStream {
    ADRT port;
    int32_t terminal;  // IOS_FIO stream of a screen stream, -1 for a file
    FILE *fp;          // a file stream's host file
    int screen;        // display-layer screen of a screen stream, or -1
    char prompt[SIO_PROMPT];
    uint16_t number;
    uint16_t flags;
    char *name;
    uint16_t state;
    uint16_t length;
    char format;
};

SioStream *vrgSIO;
uint16_t viSI, viSO;
ADRT vAdrSIOI = ADRT_NONE, vAdrSIOO = ADRT_NONE;

int Count() { return viSI + viSO; }

SioStream *Find(unsigned number)
{
    for (int i = 0; vrgSIO && i < Count(); i++)
        if (vrgSIO[i].number == number)
            return &vrgSIO[i];
    return nullptr;
}

bool IsInput(const SioStream *s) { return (s->flags & SIO_INPUT) != 0; }

// Releases what the record holds open; the record itself stays in the table.
void CloseStream(SioStream *s, bool report)
{
    if (s->flags & SIO_SCREEN) {
        if (s->terminal >= 0 && ios_stream_is_created(s->terminal, IOS_FIO)) {
            int fd = -1, err = 0;
            if (ios_close(s->terminal, IOS_FIO, &fd, &err) != 0 && report)
                UError("Bad stream descriptor");
        }
        s->terminal = -1;
    } else if (s->fp) {
        fclose(s->fp);
        s->fp = nullptr;
    }
    free(s->name);
    s->name = nullptr;
}

// Undoes the count of a set-up that failed after it took its entry.
void Uncount(bool input)
{
    if (input)
        viSI--;
    else
        viSO--;
}

// The first source-line address of the routine, ADRT_NONE when the program
// has no such function.
ADRT RoutineAddress(const char *name)
{
    SymProcedure *pd = v ? sym_search_function_by_name(v, name) : nullptr;
    return pd ? AdrFPreamble(sym_function_start_address(pd)) : ADRT_NONE;
}

void Plant(ADRT adr)
{
    if (v && v->bpAdmin && adr != ADRT_NONE)
        bp_qpk_add_internal_breakpoint_at_ADRT(v->bpAdmin, adr, "SIO");
}

void Unplant(ADRT *adr)
{
    if (v && v->bpAdmin && *adr != ADRT_NONE) {
        bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_address(v->bpAdmin, address_tFADRT(*adr));
        if (bp)
            bp_admin_remove_breakpoint(v->bpAdmin, bp);
    }
    *adr = ADRT_NONE;
}

// --- Conversion between bytes and text ------------------------------------------

// Bytes to text for 'x' ("%02x ") and 'o' ("%03o ").
void Print(const unsigned char *bytes, int n, char format, std::string &out)
{
    char item[8];
    for (int i = 0; i < n; i++) {
        snprintf(item, sizeof item, format == 'x' ? "%02x " : "%03o ", bytes[i]);
        out += item;
    }
}

// Text to bytes: items of three ('x') or four ('o') characters, each its low
// byte; parsing ends at the end of the text or at an item that does not
// convert, and every byte not parsed is zero.
void Parse(const char *text, char format, unsigned char *bytes, int length)
{
    memset(bytes, 0, (size_t)length);
    int width = format == 'x' ? 3 : 4;
    int items = (length + width - 1) / width;
    if (items > length)
        items = length;
    size_t len = strlen(text);
    for (int i = 0; i < items && (size_t)(i * width) < len; i++) {
        char item[8] = {};
        size_t at = (size_t)(i * width);
        memcpy(item, text + at, len - at < (size_t)width ? len - at : (size_t)width);
        unsigned value = 0;
        if (sscanf(item, format == 'x' ? "%02x" : "%03o", &value) != 1)
            break;
        bytes[i] = (unsigned char)value;
    }
}

// --- One request on a stream ------------------------------------------------------

// Reads one request of an input stream into text (SIO_TEXT bytes, NUL-ended);
// false when nothing came.
bool ReadRequest(SioStream *s, char *text)
{
    text[0] = '\0';
    if (s->flags & SIO_SCREEN) {
        int count = SIO_TEXT - 1, err = 0;
        int n = ios_read(s->terminal, IOS_FIO, &count, text, &err);
        if (n < 0)
            return false;
        text[n < SIO_TEXT ? n : SIO_TEXT - 1] = '\0';
        // The line end the user typed ends the request's text.
        char *end = strpbrk(text, "\r\n");
        if (end)
            *end = '\0';
        if (s->format == 'c') {
            char lf[] = "\n";
            int one = 1;
            ios_write(s->terminal, IOS_FIO, &one, lf, &err);
        }
        return true;
    }
    if (s->state & SIO_EOF)
        return false;
    if (!s->fp || !exec_hooks.read_line(s->prompt, text, SIO_TEXT - 1, s->fp)) {
        s->state |= SIO_EOF;
        return false;
    }
    text[SIO_TEXT - 1] = '\0';
    // A line too long for the buffer loses its rest.
    if (strlen(text) >= (size_t)SIO_TEXT - 2 && s->fp) {
        int c;
        while ((c = fgetc(s->fp)) != EOF && c != '\n') {
        }
    }
    return true;
}

// The screen form of 'c' output: every CR and LF ends a piece, each piece is
// followed by one line feed, a BEL sounds the bell and shows as a space.
void ScreenPieces(SioStream *s, const char *text)
{
    std::string piece;
    int err = 0;
    auto flush = [&](bool lineEnd) {
        if (lineEnd)
            piece += '\n';
        if (!piece.empty()) {
            int count = (int)piece.size();
            ios_write(s->terminal, IOS_FIO, &count, piece.c_str(), &err);
        }
        piece.clear();
    };
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p == '\n' || *p == '\r')
            flush(true);
        else if (*p == 7) {
            exec_hooks.beep();
            piece += ' ';
        } else if ((*p < 0x20 && *p != '\t') || *p >= 0x7f)
            piece += ' ';
        else
            piece += (char)*p;
    }
    flush(false);
}

void WriteRequest(SioStream *s, const char *text)
{
    if (s->flags & SIO_SCREEN) {
        if (s->format == 'c')
            ScreenPieces(s, text);
        else {
            std::string copy(text);
            int count = (int)copy.size(), err = 0;
            ios_write(s->terminal, IOS_FIO, &count, copy.c_str(), &err);
        }
    } else if (s->fp) {
        fprintf(s->fp, "%s", text);
        fflush(s->fp);
    }
}

// --- Parameters of the stopped routine -----------------------------------------------

// The parameter's value as unsigned int, or false (after the note) when the
// routine's debug information does not have it.
bool Parameter(SymProcedure *pd, const char *name, const char *missing, const char *dead,
               SER *se)
{
    if (!sym_search_local(v, name, pd, v->stackLevel, se)) {
        DisplayNote("%s", missing);
        return false;
    }
    if (sym_is_dead_variable(se))
        DisplayNote("%s", dead);
    return true;
}

uint32_t UIntValue(SER *se)
{
    ValFSe(nullptr, se);
    Coerce(vseUInt, se);
    return UInt32FNht(se->val);
}

void Serve(ADRT bpAdr, ADRT pc, int *cont)
{
    SymProcedure *pd = v ? sym_search_function_by_address(v, pc) : nullptr;
    if (!pd || !sym_function_has_source_lines(v, pd)) {
        // Without line information the routine's parameters cannot be found;
        // the target stays where it is and the user can look.
        DisplayNote("Simulated I/O: no line information for the routine at %s.\n"
                    "Object compiled without debug information?\n",
                    SbFAdr(pc));
        *cont = 0;
        return;
    }
    SER se{};
    if (!Parameter(pd, "stream",
                   "Simulated I/O: parameter \"stream\" not found.\nObject compiled without debug information?\n",
                   "Simulated I/O: parameter \"stream\" is dead.\nReduce optimization level for _simi/_simo functions.\n",
                   &se))
        return;
    SioStream *s = Find(UIntValue(&se) & 0xFFFF);
    if (!s)
        return;
    // The buffer and the length are the request's own: read at every stop.
    SER port{};
    if (!Parameter(pd, "port",
                   "Simulated I/O: parameter \"port\" not found.\nObject compiled without debug information?\n",
                   "Simulated I/O: parameter \"port\" is dead.\nReduce optimization level for _simi/_simo functions.\n",
                   &port))
        return;
    ValFSe(nullptr, &port);
    Coerce(vseDataAdr, &port);
    ADRT adr = AdrFValueSe(&port);
    SER len{};
    if (!Parameter(pd, "len",
                   "Simulated I/O: parameter \"len\" not found\nObject compiled without debug information?\n",
                   "Simulated I/O: parameter \"len\" is dead\nReduce optimization level for _simi/_simo functions\n",
                   &len))
        return;
    unsigned length = UIntValue(&len) & 0xFFFF;
    if (length > SIO_MAX_REQUEST) {
        DisplayNote("Sim I/O request too long (>%d bytes)", SIO_MAX_REQUEST);
        return;
    }
    s->port = adr;
    s->length = (uint16_t)length;
    s->state |= SIO_KNOWN;

    if (IsInput(s)) {
        if (bpAdr != vAdrSIOI) {
            DisplayNote("Cannot output to input stream\n");
            return;
        }
        char text[SIO_TEXT];
        if (!ReadRequest(s, text))
            return;
        if (s->format == 'c') {
            size_t n = strlen(text) + 1;
            for (size_t i = 0; i < n && i < length; i++)
                PutByte(AdrtAddOffset(s->port, (int32_t)i), (unsigned char)text[i]);
        } else {
            unsigned char bytes[SIO_MAX_REQUEST];
            Parse(text, s->format, bytes, (int)length);
            for (unsigned i = 0; i < length; i++)
                PutByte(AdrtAddOffset(s->port, (int32_t)i), bytes[i]);
        }
        return;
    }
    unsigned char bytes[SIO_MAX_REQUEST + 1];
    for (unsigned i = 0; i < length; i++)
        bytes[i] = (unsigned char)GetByte(AdrtAddOffset(s->port, (int32_t)i));
    bytes[length] = 0;
    std::string text;
    if (s->format == 'c')
        text = (const char *)bytes;
    else
        Print(bytes, (int)length, s->format, text);
    WriteRequest(s, text.c_str());
}

// Halt servicing suspended for the service, resumed on every way out.
struct HaltDeferred {
    HaltDeferred() { suspend_halt_request_servicing(0); }
    ~HaltDeferred() { resume_halt_request_servicing(0); }
};

}  // namespace

void SetSIO(unsigned number, const char *name, int input, int format)
{
    if (!vrgSIO) {
        vrgSIO = (SioStream *)array_alloc(SIO_MAX, (int16_t)sizeof(SioStream));
        if (!vrgSIO)
            UError("failed to allocate the SIO tables");
    }
    if (number > 7)
        UError("Simulated I/O stream out of range");
    SioStream *old = Find(number);
    if (old && (old->state & SIO_ACTIVE))
        UError("Stream already active");
    if (Count() >= SIO_MAX)
        UError("Too many streams (> %d)", SIO_MAX);
    bool in = (input & 1) != 0;
    if (in)
        viSI++;
    else
        viSO++;
    SioStream *s = &vrgSIO[Count() - 1];
    *s = SioStream{};
    s->terminal = -1;
    s->screen = -1;
    if (format == 0)
        format = 'c';
    if (format != 'c' && format != 'x' && format != 'o') {
        Uncount(in);
        UError("Unsupported format type (%c)", format);
    }
    if (!name)
        name = "";
    if (strcmp(name, "screen") == 0) {
        s->terminal = ios_wopen(IOS_FIO, "SIO");
        if (s->terminal < 0) {
            Uncount(in);
            UError("Cannot open file (%s)", name);
        }
        s->flags = SIO_SCREEN;
    } else {
        s->fp = fopen_no_wait(name, in ? "r" : "w");
        if (!s->fp) {
            Uncount(in);
            UError("Cannot open file (%s)", name);
        }
        s->name = strdup(name);
        if (!s->name) {
            CloseStream(s, false);
            Uncount(in);
            UError("Failled to allocate memory for SIO tables");
        }
    }
    if (in)
        s->flags |= SIO_INPUT;
    s->state = SIO_ACTIVE;
    s->number = (uint16_t)number;
    s->format = (char)format;
    ADRT *adr = in ? &vAdrSIOI : &vAdrSIOO;
    if ((in ? viSI : viSO) == 1) {
        if (*adr == ADRT_NONE)
            *adr = RoutineAddress(in ? "_simi" : "_simo");
        if (*adr == ADRT_NONE) {
            // The stream is not kept: nothing of it may stay open.
            CloseStream(s, false);
            Uncount(in);
            if (in)
                UError("Your application must call the function _simi() to use simulated input");
            UError("Your application must call the function _simo() to use simulated output");
        }
        Plant(*adr);
    }
    snprintf(s->prompt, sizeof s->prompt, "%s", "SIO_input>");
}

void DeleteSIO(unsigned number)
{
    SioStream *s = Find(number);
    if (!s)
        UError("No such stream");
    bool in = IsInput(s);
    CloseStream(s, true);
    Uncount(in);
    if ((in ? viSI : viSO) == 0)
        Unplant(in ? &vAdrSIOI : &vAdrSIOO);
    int i = (int)(s - vrgSIO);
    memmove(&vrgSIO[i], &vrgSIO[i + 1], (size_t)(Count() - i) * sizeof(SioStream));
    vrgSIO[Count()] = SioStream{};
}

void DeleteAllSIO(void)
{
    if (Count() == 0)
        return;
    Xprintf("Deleting simulated I/O streams\n");
    while (Count() > 0) {
        // A stream whose terminal stream will not close is dropped all the
        // same: the records go with their program.
        try {
            RecoveryPoint rp;
            DeleteSIO(vrgSIO[0].number);
        } catch (const QpkUnwind &) {
            SioStream *s = &vrgSIO[0];
            s->terminal = -1;
            CloseStream(s, false);
            Uncount(IsInput(s));
            memmove(&vrgSIO[0], &vrgSIO[1], (size_t)Count() * sizeof(SioStream));
        }
    }
    vAdrSIOI = vAdrSIOO = ADRT_NONE;
}

void ListSIOAll(void)
{
    if (Count() == 0) {
        Xprintf("No simulated I/O active\n");
        return;
    }
    for (int i = 0; i < Count(); i++) {
        SioStream *s = &vrgSIO[i];
        Xprintf("stream: %d  ", s->number);
        Xprintf("%s", s->flags & SIO_SCREEN ? "screen " : "file ");
        Xprintf("%s", IsInput(s) ? "input " : "output ");
        if (s->format)
            Xprintf("format: %c  ", s->format);
        if (s->state & SIO_KNOWN)
            Xprintf("adr: %s len: %d\n", SbFAdr(s->port), s->length);
        else
            Xprintf("\n");
    }
}

void PromptSIO(unsigned number, const char *prompt)
{
    SioStream *s = Find(number);
    if (!s)
        UError("No such stream");
    if (!prompt)
        prompt = "";
    if (strlen(prompt) >= SIO_PROMPT)
        UError("Prompt too long (> %d)", SIO_PROMPT - 1);
    snprintf(s->prompt, sizeof s->prompt, "%s", prompt);
}

void DoSIO(ADRT bpAdr, ADRT pc, ADRT, ADRT, int *cont)
{
    int c = 1;
    {
        HaltDeferred deferred;
        try {
            RecoveryPoint rp;
            Serve(bpAdr, pc, &c);
        } catch (const QpkUnwind &) {
            // A parameter that cannot be read leaves the target stopped.
            c = 0;
        }
        if (halt_requested_and_clear_flag())
            c = 0;
    }
    if (cont)
        *cont = c;
}

void ReloadSioAdmin(void)
{
    if (Count() == 0)
        return;
    Xprintf("Updating simulated I/O streams\n");
    for (int i = 0; i < Count(); i++)
        vrgSIO[i].state = SIO_ACTIVE;
    struct Direction {
        bool input;
        ADRT *adr;
        const char *routine;
        const char *gone;
    } dirs[] = {
        {true, &vAdrSIOI, "_simi", "_simi() is not present anymore: cannot re-install input streams\n"},
        {false, &vAdrSIOO, "_simo", "_simo() is not present anymore: cannot re-install output streams\n"},
    };
    for (const Direction &d : dirs) {
        if ((d.input ? viSI : viSO) == 0)
            continue;
        *d.adr = RoutineAddress(d.routine);
        if (*d.adr != ADRT_NONE) {
            Plant(*d.adr);
            continue;
        }
        Xprintf("%s", d.gone);
        for (int i = Count() - 1; i >= 0; i--)
            if (IsInput(&vrgSIO[i]) == d.input)
                DeleteSIO(vrgSIO[i].number);
    }
}

void ResetSIO(void)
{
    for (int i = 0; i < Count(); i++) {
        SioStream *s = &vrgSIO[i];
        if (IsInput(s) && !(s->flags & SIO_SCREEN) && s->fp) {
            rewind(s->fp);
            // The rewound file has its lines again.
            s->state &= (uint16_t)~SIO_EOF;
        }
    }
}

void ResetSIOScrn(void)
{
    for (int i = 0; i < Count(); i++) {
        SioStream *s = &vrgSIO[i];
        if (!(s->flags & SIO_SCREEN))
            continue;
        char label[32];
        snprintf(label, sizeof label, "STREAM %d (%c)", s->number, IsInput(s) ? 'I' : 'O');
        s->screen = exec_hooks.sio_screen(label);
        if (s->screen < 0) {
            Xprintf("No more SIO windows, I/O to command window.\n");
            return;
        }
    }
}

ADRT SioInputRoutineAdr(void) { return vAdrSIOI; }
ADRT SioOutputRoutineAdr(void) { return vAdrSIOO; }
