// System services of the ground: signal installation, the texts of system
// error numbers, the halt requests of the GUI's halt button, directories and
// drives. Whether the interpreter is busy (for a halt request) is asked
// through the ground's hooks.
//
// Owns the halt-request flags.
#include "support/sys.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"

static int fHaltRequest;
static int fHaltServicingSuspended;

SigHandler set_signal(int signo, SigHandler handler) { return signal(signo, handler); }

const char *SbFError(int err) {
    static char buf[32];
    if (err > 0) {
        const char *text = strerrordesc_np(err);
        if (text)
            return text;
    }
    snprintf(buf, sizeof buf, "unknown errno = %d", err);
    return buf;
}

void gl_memory_alloc_failure(void) {
    SysDeath("Can't allocate memory for windowing administration");
}

int flag_halt_request(int n) {
    fHaltRequest = 1;
    return n;
}

int reset_halt_request(int n) {
    fHaltRequest = 0;
    return n;
}

int halt_requested(void) { return fHaltRequest; }

int halt_requested_and_clear_flag(void) {
    int was = fHaltRequest;
    fHaltRequest = 0;
    return was;
}

int suspend_halt_request_servicing(int n) {
    fHaltServicingSuspended = 1;
    return n;
}

int resume_halt_request_servicing(int n) {
    fHaltServicingSuspended = 0;
    return n;
}

void service_halt_request(void) {
    if (!fHaltRequest || fHaltServicingSuspended)
        return;
    fHaltRequest = 0;
    if (!ground_hooks.busy())
        return;
    SigHandler h = set_signal(SIGINT, SIG_IGN);
    set_signal(SIGINT, h);
    if (h != SIG_DFL && h != SIG_IGN && h != SIG_ERR)
        h(SIGINT);
}

int GetDrive(void) { return 65; }

int SetDrive(int drive) { return drive; }

char *GetDirectory(void) {
    char buf[2048];
    if (!getcwd(buf, sizeof buf))
        return nullptr;
    return strdup(buf);
}

const char *SetDirectory(const char *path) {
    if (!path || chdir(path) != 0)
        UError("Cannot change directory to %s", path ? path : "");
    return path;
}

int MakeDirectory(const char *path, int report) {
    int status = mkdir(path ? path : "", 0777);
    if (status != 0 && report)
        DisplayMsg("Could not create directory '%s' (%s)", path ? path : "", strerror(errno));
    return status;
}

void InitOs(PRR *) {}
