// A debug-instrument library for the end-to-end tests: our simulator as if
// it sat behind a link and drove several CPUs. It is linked against the
// simulator, so every entry point it does not define is the simulator's
// own (the debugger's look-up searches a library's dependencies too); the
// few it defines change what a test needs and hand the rest over.
//
// Its environment sets it up:
//   QPK_LINKDI_HOST  "host:port[,host:port...]", the TCP/IP addresses at
//                    which the target answers; any other link is refused
//                    with an error. Unset: every link connects.
//   QPK_LINKDI_CPUS  the number of CPUs it reports (the simulator's one when
//                    unset); the current CPU is only remembered.
//   QPK_LINKDI_LOG   a file to which each connection attempt, each CPU
//                    switch, each direct command and each state-set call
//                    appends a line, for the test to read.
//   QPK_LINKDI_STATES when set, the library offers named state sets (which
//                    the simulator does not): it hands out handles from 1
//                    and logs each open, save, restore and close.
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "target/di.h"

namespace {

char vError[256];
bool vOwnError = false;  // the last failure was this library's
DiUInt32T vCurrentCpu = 0;
DiUInt32T vLastState = 0;

template <typename F>
F Real(F, const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
#define REAL(name) Real(&name, #name)

const char *Env(const char *name) {
    const char *value = getenv(name);
    return value && *value ? value : nullptr;
}

__attribute__((format(printf, 1, 2))) void Log(const char *fmt, ...) {
    const char *path = Env("QPK_LINKDI_LOG");
    if (!path)
        return;
    FILE *out = fopen(path, "a");
    if (!out)
        return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(out, fmt, ap);
    va_end(ap);
    fputc('\n', out);
    fclose(out);
}

__attribute__((format(printf, 2, 3))) DiReturnT Fail(DiReturnT code, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(vError, sizeof vError, fmt, ap);
    va_end(ap);
    vOwnError = true;
    return code;
}

// An answer that is not this library's failure: the simulator's own, or a
// success.
DiReturnT Answer(DiReturnT code) {
    vOwnError = false;
    return code;
}

DiUInt32T Cpus() {
    const char *n = Env("QPK_LINKDI_CPUS");
    return n ? (DiUInt32T)strtoul(n, nullptr, 10) : 0;
}

std::string Text(const char *s) { return s ? s : ""; }

// Whether the target answers over the link ("tcpip host:port", ...).
bool Answers(const std::string &link) {
    const char *wanted = Env("QPK_LINKDI_HOST");
    if (!wanted)
        return true;
    std::string list = std::string(wanted) + ",";
    for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1)
        if (link == "tcpip " + list.substr(at, comma - at))
            return true;
    return false;
}

}  // namespace

extern "C" {

DI_EXPORT DiReturnT DiGdiOpen(DiUInt32T high, DiUInt32T low, DiUInt32T argc, char **argv,
                              DiProcessEventsT pump) {
    vCurrentCpu = 0;
    return Answer(REAL(DiGdiOpen)(high, low, argc, argv, pump));
}

DI_EXPORT DiReturnT DiGdiGetFeatures(DiFeaturesT *features) {
    DiReturnT r = Answer(REAL(DiGdiGetFeatures)(features));
    if (r != DI_OK)
        return r;
    features->szIdentification = "DSP563xx simulator behind a test link";
    features->dccCommTypes = DI_COMM_RS232 | DI_COMM_TCPIP;
    if (DiUInt32T n = Cpus())
        features->dnNrCpus = n;
    if (Env("QPK_LINKDI_STATES"))
        features->fInstrumentMenu = 1;
    return r;
}

DI_EXPORT DiReturnT DiGdiInitIO(DiCommSetupT *setup) {
    if (!setup)
        return Fail(DI_ERR_PARAM, "no set-up record");
    std::string link;
    if (setup->dccType == DI_COMM_TCPIP)
        link = "tcpip " + Text(setup->u.TcpIp.szHost) + ":" + Text(setup->u.TcpIp.szPort);
    else if (setup->dccType == DI_COMM_RS232)
        link = "serial " + Text(setup->u.Rs232.szPortName) + " " + std::to_string(setup->u.Rs232.dnBaudRate);
    else
        link = "kind " + std::to_string((unsigned)setup->dccType);
    if (!Answers(link)) {
        Log("%s refused", link.c_str());
        return Fail(DI_ERR_COMMUNICATION, "No answer from the target over %s", link.c_str());
    }
    Log("%s connected", link.c_str());
    // The simulator itself needs no link.
    DiCommSetupT none{};
    none.dccType = DI_COMM_NONE;
    return Answer(REAL(DiGdiInitIO)(&none));
}

DI_EXPORT DiReturnT DiErrorGetMessage(const char **text) {
    if (vOwnError && text) {
        *text = vError;
        return DI_OK;
    }
    return REAL(DiErrorGetMessage)(text);
}

DI_EXPORT DiReturnT DiDirectCommand(const char *command, DiUserInfoT *info) {
    Log("direct %s", command ? command : "");
    return Answer(REAL(DiDirectCommand)(command, info));
}

DI_EXPORT DiReturnT DiCpuSelect(DiUInt32T cpu) {
    DiUInt32T n = Cpus();
    if (cpu >= (n ? n : 1))
        return Fail(DI_ERR_PARAM, "There is no CPU %u", (unsigned)cpu);
    vCurrentCpu = cpu;
    Log("cpu %u", (unsigned)cpu);
    return Answer(DI_OK);
}

DI_EXPORT DiReturnT DiCpuCurrent(DiUInt32T *cpu) {
    if (!cpu)
        return Fail(DI_ERR_PARAM, "no result place");
    *cpu = vCurrentCpu;
    return Answer(DI_OK);
}

DI_EXPORT DiReturnT DiStateOpen(DiUInt32T *handle, const char *name) {
    if (!Env("QPK_LINKDI_STATES"))
        return REAL(DiStateOpen)(handle, name);
    if (!handle)
        return Fail(DI_ERR_PARAM, "no result place");
    *handle = ++vLastState;
    Log("state open %s %u", name ? name : "", (unsigned)*handle);
    return Answer(DI_OK);
}

DI_EXPORT DiReturnT DiStateSave(DiUInt32T handle, DiUInt32T index) {
    if (!Env("QPK_LINKDI_STATES"))
        return REAL(DiStateSave)(handle, index);
    Log("state save %u %u", (unsigned)handle, (unsigned)index);
    return Answer(DI_OK);
}

DI_EXPORT DiReturnT DiStateRestore(DiUInt32T handle, DiUInt32T index) {
    if (!Env("QPK_LINKDI_STATES"))
        return REAL(DiStateRestore)(handle, index);
    Log("state restore %u %u", (unsigned)handle, (unsigned)index);
    return Answer(DI_OK);
}

DI_EXPORT DiReturnT DiStateClose(DiUInt32T handle, DiBoolT remove) {
    if (!Env("QPK_LINKDI_STATES"))
        return REAL(DiStateClose)(handle, remove);
    Log("state close %u %u", (unsigned)handle, (unsigned)remove);
    return Answer(DI_OK);
}

}  // extern "C"
