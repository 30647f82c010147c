// Minimal bodies of execution-control services whose own parts are not
// built yet: the target I/O streams. No stream can be opened, so there is
// nothing to transfer, reset or release.
#include <cerrno>

#include "cmd/output.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "support/compiler.h"



// No target I/O streams exist yet: nothing to free.
QPK_INTERIM void ios_free_all(void) {}

// No target I/O streams or file-system simulation yet: nothing to set up.
QPK_INTERIM void ios_init_admin(const char *) {}

// No file-system simulation yet: no request can have been interrupted.
QPK_INTERIM void ios_restart_aborted_IOS_call(int *cont) { *cont = 1; }

// --- Resets of a program reset -------------------------------------------------
// No streams, file-system simulation or simulated I/O exist yet: there is
// nothing to reset.
QPK_INTERIM void ios_reset(void) {}

// --- Routing of the target program's output ------------------------------------
// No streams exist yet, so there is nothing to route or print; only the
// choice is kept, for the report of "dio".
static int vfApplioToDDE = 0;
QPK_INTERIM int applio_redirected_output_to_DDE(void) { return vfApplioToDDE; }
QPK_INTERIM void applio_redirect_output_to_DDE(int toDDE) { vfApplioToDDE = toDDE ? 1 : 0; }
QPK_INTERIM void applio_dump_output_buffers(void) {}

// --- The streams themselves -------------------------------------------------------
// No stream can be opened yet: every opening fails, every stream is closed,
// and transfers answer "bad file number".
QPK_INTERIM int ios_wopen(int, const char *) { return -1; }
QPK_INTERIM int ios_open(int, const char *, int, int *fd, int *err)
{
    if (fd)
        *fd = -1;
    if (err)
        *err = EBADF;
    return -1;
}
QPK_INTERIM int ios_close(int, int, int *fd, int *err)
{
    if (fd)
        *fd = -1;
    if (err)
        *err = EBADF;
    return -1;
}
QPK_INTERIM int ios_read(int, int, int *, void *, int *err)
{
    if (err)
        *err = EBADF;
    return -1;
}
QPK_INTERIM int ios_write(int, int, int *, const void *, int *err)
{
    if (err)
        *err = EBADF;
    return -1;
}
QPK_INTERIM int ios_stream_is_created(int, int) { return 0; }
QPK_INTERIM int ios_stream_is_enabled(int, int) { return 0; }
QPK_INTERIM int ios_get_host_file_descr(int, int) { return -1; }
QPK_INTERIM int ios_is_binary(int, int) { return 0; }
QPK_INTERIM int ios_set_flags(int n, int, int) { return n; }
QPK_INTERIM int ios_set_opened_by_qpk(int n, int, int) { return n; }
QPK_INTERIM const char *ios_get_terminal(int, int) { return nullptr; }
QPK_INTERIM int ios_get_maximum_used_stream_number(int) { return 0; }
QPK_INTERIM void ios_signal_need_to_restart_ios_call(int) {}
QPK_INTERIM void ios_remove_need_to_restart_ios_call(int) {}
QPK_INTERIM const char *ios_terminal_output(const char *name, int, int, int *, const void *, int *err)
{
    if (err)
        *err = 1;
    return name;
}
