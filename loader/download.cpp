// Download of an image into target memory. The image reader (loader/image.h)
// opens and converts the file and hands out one record at a time; each
// record becomes one write of memory units (GdiPutBlock) or one data command
// of the instrument's own download entry, as the instrument's features ask.
// Owns the downloaded flag and the progress estimate of one download.
#include "loader/download.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "record/process.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "loader/image.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "target/adr.h"
#include "target/target.h"
#include "instrument/hooks.h"

int vfDnSomething;
int (*dn_gettime)(ts_t *t) = ts_gettime;
int (*dn_timeout)(const ts_t *t) = ts_timeout;
void *(*dn_calloc)(size_t count, size_t size) = calloc;

namespace {

// Download format codes of the instrument's features and requests.
enum : uint32_t {
    DN_WRITE = 0,     // the debugger writes every record itself
    DN_FILE = 1,      // the instrument reads the file itself
    DN_SREC = 8,
    DN_INTEL = 16,
    DN_RAW = 128,
};

enum { kPumpMs = 50 };

struct DnProgress {
    ts_t next;          // next update; seconds -1 when the clock failed
    ts_t start;
    unsigned estimate;  // seconds left; never rises
    int percent;        // last reported
    long records;
    long bytes;
    ts_t pump;  // next time events are let in; seconds -1 when the clock failed
};

struct DnSession {
    const char *file;
    DownloadProgressFn progress;
    int forced;
    int warned;  // the forced-space warning was given
    DiBoolT aux;
    uint32_t code;
    DiDownloadFormatT request;
    DnProgress pr;
};

// How the protected part of a download ended.
enum DnEnd { DN_DONE, DN_ABANDON, DN_NO_INPUT };

struct FreeDeleter {
    void operator()(void *p) const { free(p); }
};

std::string Format(const char *fmt, ...) QPK_PRINTF(1, 2);
std::string Format(const char *fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

const char *InstrumentText()
{
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text && *text ? text : "error message not available";
}

void Report(DnSession &s, int percent, const char *text)
{
    if (s.progress)
        s.progress(percent, text);
}

// The text shown when the download ends, well or not.
std::string Closing(const DnSession &s)
{
    if (s.pr.percent < 0)
        return Format("Records: %ld", s.pr.records);
    return "00:00:00";
}

// The memory space an address goes to: the forced one, else its own when
// valid, else space 1 (with one warning per download).
ADRT Force(DnSession &s, ADRT a)
{
    int space = MemSpaceFAdrt(a);
    if (s.forced) {
        uint32_t offset = a & get_ADDRESS_BUS_MASK(space) & ((1u << 27) - 1);
        return (uint32_t)(s.forced & 0xF) << 27 | offset;
    }
    if (FValidMemSpace(space))
        return a;
    if (!s.warned) {
        s.warned = 1;
        WriteMsg("Warning: Forced code/data without memory space to \"%s\" space\n",
                 GetMemoryCName(1));
    }
    EnsureValidMemSpace(&a);
    return a;
}

void ProgressStart(DnSession &s)
{
    Report(s, 0, "--:--:--");
    s.pr = DnProgress{};
    s.pr.estimate = UINT_MAX;
    ts_t now;
    if (dn_gettime(&now) == 0) {
        s.pr.start = now;
        s.pr.next = now;
        ts_add(&s.pr.next, 2, 0);
        s.pr.pump = now;
        ts_add(&s.pr.pump, 0, kPumpMs);
    } else {
        s.pr.start = ts_t{-1, 0};
        s.pr.next = ts_t{-1, 0};
        s.pr.pump = ts_t{-1, 0};
    }
}

bool Before(const ts_t &a, const ts_t &b)
{
    return a.seconds < b.seconds || (a.seconds == b.seconds && a.milliseconds < b.milliseconds);
}

// Every 50 ms of work the toolkit runs what came meanwhile, so the progress
// window repaints and a click on its Cancel lands however long the
// download; true when the user asked the download to stop (the request is
// taken back then).
bool Interrupted(DnSession &s)
{
    ts_t now;
    if (s.pr.pump.seconds < 0 || dn_gettime(&now) != 0 || Before(now, s.pr.pump))
        return false;
    s.pr.pump = now;
    ts_add(&s.pr.pump, 0, kPumpMs);
    instrument_hooks.pump_events();
    if (!halt_requested())
        return false;
    reset_halt_request(0);
    return true;
}

// True when the download is to stop.
bool ProgressStep(DnSession &s, int n)
{
    s.pr.records++;
    s.pr.bytes += n;
    if (Interrupted(s))
        return true;
    if (dn_timeout(&s.pr.next) != 1)
        return false;
    long total = 0, remaining = 0;
    int percent = cprogress(&total, &remaining);
    std::string text;
    ts_t now;
    if (dn_gettime(&now) == 0) {
        double elapsed = (double)(now.seconds - s.pr.start.seconds) +
                         (double)(now.milliseconds - s.pr.start.milliseconds) / 1000.0;
        double left = 0;
        if (elapsed > 0) {
            double rate = (double)s.pr.bytes / elapsed;
            if (rate >= 1)
                left = (double)remaining / rate;
        }
        unsigned secs = left >= (double)UINT_MAX ? UINT_MAX - 1 : (unsigned)left;
        if (secs < s.pr.estimate)
            s.pr.estimate = secs;
        else if (s.pr.estimate > 0)
            s.pr.estimate--;
        unsigned e = s.pr.estimate;
        text = Format("%02d:%02d:%02d", (int)(e / 3600 % 60), (int)(e / 60 % 60), (int)(e % 60));
        s.pr.next = now;
        ts_add(&s.pr.next, 2, 0);
    } else {
        text = "00:00:00";
        s.pr.next = ts_t{-1, 0};
    }
    if (percent < 0)
        text = Format("Records: %ld", s.pr.records);
    s.pr.percent = percent;
    Report(s, percent, text.c_str());
    return false;
}

// Makes the process record's program counter the target's (and, in window
// mode, the shown position).
void RestorePc()
{
    if (!v)
        return;
    instrument_hooks.set_pc(v->adrPC);
    if (vfWindows) {
        instrument_hooks.set_position(v->adrPC);
        instrument_hooks.set_mark(v->iline);
        instrument_hooks.show_position(30);
    }
}

// Tells the instrument and the target model the download is off, puts the
// program counter back and ends the command with the message.
[[noreturn]] void Abandon(DnSession &s, const std::string &message)
{
    try {
        RecoveryPoint rp;
        if (s.code != DN_FILE)
            cclose();
        Report(s, s.pr.percent, Closing(s).c_str());
        instrument_hooks.progress_end(s.file);
        if (s.code != DN_WRITE)
            gdi_DiMemoryDownload(s.aux, DI_DNLD_ABANDON, s.request, nullptr);
        instrument_hooks.download_finish();
        RestorePc();
    } catch (const QpkUnwind &) {
        // The download's own message is the one the command ends with.
    }
    UError("%s", message.c_str());
}

DnEnd Body(DnSession &s, const char *pref, int reclen, std::string &message)
{
    if (s.code == DN_FILE) {
        Report(s, 0, s.file);
    } else {
        switch (copen(s.file, pref, reclen, nullptr)) {
        case '@':
            break;
        case 'S':
            s.code = DN_SREC;
            break;
        case ':':
            s.code = DN_INTEL;
            break;
        default:
            cclose();
            return DN_NO_INPUT;
        }
        // Records split at the instrument's record length keep whole units of
        // the space their addresses will get.
        hexrdr_set_plain_unit_space(s.forced ? s.forced : 1);
        ProgressStart(s);
    }

    if (s.code != DN_WRITE) {
        std::string name = s.file;
        s.request = DiDownloadFormatT{};
        s.request.dnFormat = s.code;
        s.request.dnLength = (DiUInt32T)name.size();
        if (gdi_DiMemoryDownload(s.aux, DI_DNLD_START, s.request, name.data()) != DI_OK) {
            message = Format("Download failure: %s\n", InstrumentText());
            return DN_ABANDON;
        }
    }
    instrument_hooks.download_init(0, nullptr);

    ADRT start = 0;
    if (s.code != DN_FILE) {
        mem_disable_caching();
        ADRT at = 0;
        char *data = nullptr;
        int n;
        // Binary records are whole units; S-record and Intel hex lines are
        // text of any length.
        bool binary = s.code == DN_WRITE || s.code == DN_RAW;
        while ((n = cread(&at, &data)) > 0) {
            at = Force(s, at);
            int bits = MauSizeFMemSpace(MemSpaceFAdrt(at));
            int bpu = bits / 8;
            if (bpu == 0 || bpu > 8) {
                message = "Cannot download into specified memory space";
                return DN_ABANDON;
            }
            if (binary && n % bpu) {
                message = "DownLoad: cread() returned number of bytes not a multiple of MAU size";
                return DN_ABANDON;
            }
            int rc;
            if (s.code != DN_WRITE) {
                s.request.dnFormat = s.code;
                s.request.dnLength = (DiUInt32T)n;
                s.request.daAddress = DiAddrTFADRT(at);
                rc = gdi_DiMemoryDownload(s.aux, DI_DNLD_DATA, s.request, data);
            } else {
                rc = DnPutRecord(at, (const uint8_t *)data, n / bpu, bpu, cislittle());
                if (rc < 0) {
                    message = "DownLoad: Out of memory";
                    return DN_ABANDON;
                }
            }
            if (rc == DI_ERR_CANCEL) {
                message = "Download aborted\n";
                return DN_ABANDON;
            }
            if (rc != DI_OK) {
                message = Format("Download failure: %s\n", InstrumentText());
                return DN_ABANDON;
            }
            if (ProgressStep(s, n)) {
                message = "Download aborted\n";
                return DN_ABANDON;
            }
        }
        // A record the reader could not read ends the download as failed:
        // what follows it in the file never reached the target.
        if (n < 0) {
            message = "Read error, download has failed.\n";
            return DN_ABANDON;
        }
        Report(s, 100, Closing(s).c_str());
        start = cclose();
    }

    // Only a start address the instrument gets is given a space (and a
    // warning): writing the records ourselves leaves it unused.
    if (s.code != DN_WRITE) {
        if (start != ADRT_NONE)
            start = Force(s, start);
        s.request.dnFormat = s.code;
        s.request.daAddress = DiAddrTFADRT(start);
        if (gdi_DiMemoryDownload(s.aux, DI_DNLD_END, s.request, nullptr) != DI_OK) {
            message = Format("Closing download failure: %s\n", InstrumentText());
            return DN_ABANDON;
        }
    }
    return DN_DONE;
}

}  // namespace

int DnPutRecord(ADRT at, const uint8_t *data, int units, int bpu, int little)
{
    if (units <= 0)
        return DI_OK;
    DiMemValueT local[DN_STACK_UNITS];
    std::unique_ptr<DiMemValueT, FreeDeleter> heap;
    DiMemValueT *buf = local;
    if (units > DN_STACK_UNITS) {
        heap.reset(static_cast<DiMemValueT *>(dn_calloc((size_t)units, sizeof(DiMemValueT))));
        if (!heap)
            return -1;
        buf = heap.get();
    }
    for (int i = 0; i < units; i++) {
        DiMemValueT &u = buf[i];
        u = DiMemValueT{};
        const uint8_t *p = data + (size_t)i * (size_t)bpu;
        for (int k = 0; k < bpu; k++)
            u.dvValue.b[little ? 7 - k : 8 - bpu + k] = p[k];
    }
    return GdiPutBlock(at, buf, units);
}

void Download(const char *file, DownloadProgressFn progress, int, int, int forced, int setStart)
{
    DnSession s{};
    s.file = file ? file : "";
    s.progress = progress;
    s.forced = forced;
    s.aux = GetBoolRes("em_comm_downl_dll") ? 1 : 0;
    uint32_t mask = 0, length = 0;
    if (v) {
        mask = s.aux ? v->features.dnAuxDownloadFormats : v->features.dnDownloadFormats;
        length = s.aux ? v->features.dnAuxDownloadRecordLength : v->features.dnDownloadRecordLength;
    }
    int reclen = length == 0 || length > 255 ? -1 : (int)length;

    char pref[4] = "";
    if (mask == 0) {
        strcpy(pref, "@");
    } else if (mask & DN_FILE) {
        s.code = DN_FILE;
    } else {
        if (mask & ~(DN_SREC | DN_INTEL | DN_RAW))
            UError("Cannot download in a given download format");
        int k = 0;
        if (mask & DN_RAW)
            pref[k++] = '@';
        if (mask & DN_SREC)
            pref[k++] = 'S';
        if (mask & DN_INTEL)
            pref[k++] = ':';
        pref[k] = '\0';
        s.code = DN_RAW;
    }

    std::string message;
    DnEnd end;
    try {
        RecoveryPoint rp;
        end = Body(s, pref, reclen, message);
    } catch (const QpkUnwind &) {
        mem_invalidate_cache();
        message = Format("Download failure: %s\n", InstrumentText());
        end = DN_ABANDON;
    }
    if (end == DN_NO_INPUT)
        UError("Cannot download from given input");
    if (end == DN_ABANDON)
        Abandon(s, message);

    instrument_hooks.download_finish();
    mem_flush_cache();
    mem_invalidate_cache();
    if (setStart)
        RestorePc();
    vfDnSomething = 1;
}

int DidDnSomethingCmdOnce(void)
{
    if (vfDnSomething)
        return 1;
    vfDnSomething = 1;
    return 0;
}
