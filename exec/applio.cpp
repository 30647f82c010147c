// Application I/O of the instrument, routed to the DIO streams: a DIO
// stream that is not open is set up from its settings on first use, and one
// without a host file reads from and writes to a terminal window opened on
// demand.
#include "exec/applio.h"

#include <cerrno>
#include <climits>

#include "exec/ios.h"
#include "instrument/gdi.h"
#include "support/output.h"

namespace {

// One call-back: the stream's transfer on copies of count and error. Nothing
// unwinds into the instrument's frames.
DiCallbackT serve(DiCallbackT kind, DiUInt32T stream, DiUInt32T *count, char *buffer,
                  DiUInt32T *error, int output) {
    gdi_StartServicingGdiCallback(kind);
    try {
        int n = stream > INT_MAX ? -1 : static_cast<int>(stream);
        int c = count && *count <= INT_MAX ? static_cast<int>(*count) : 0;
        int e = error ? static_cast<int>(*error) : 0;
        int result =
            output ? ios_write(n, IOS_DIO, &c, buffer, &e) : ios_read(n, IOS_DIO, &c, buffer, &e);
        // A failed transfer moved nothing.
        if (result < 0 || c < 0) c = 0;
        if (count) *count = static_cast<DiUInt32T>(c);
        if (error) *error = static_cast<DiUInt32T>(result < 0 && e == 0 ? EBADF : e);
    } catch (...) {
        if (count) *count = 0;
        if (error) *error = EIO;
    }
    gdi_StopServicingGdiCallback(kind);
    return kind;
}

} // namespace

DiCallbackT applio_input_callback(DiCallbackT kind, DiUInt32T stream, DiUInt32T *count,
                                  char *buffer, DiUInt32T *error) {
    return serve(kind, stream, count, buffer, error, 0);
}

DiCallbackT applio_output_callback(DiCallbackT kind, DiUInt32T stream, DiUInt32T *count,
                                   char *buffer, DiUInt32T *error) {
    return serve(kind, stream, count, buffer, error, 1);
}

void applio_dump_output_buffers(void) {
    Xprintf("Application Output pending:\n");
}

// The list is always empty: nothing to free.
void applio_clear_output_buffers(void) {}

void applio_redirect_output_to_DDE(int) {
    applio_clear_output_buffers();
}

int applio_redirected_output_to_DDE(void) {
    return 0;
}
