// The instrument's application I/O: the call-backs through which an
// instrument that runs the target program's console I/O itself hands it to
// the debugger's DIO streams, and the pending-output list of application
// output (which nothing fills on this host).
#pragma once

#include "target/di.h"

// DI_CB_APPLI_INPUT: reads up to *count bytes of DIO stream `stream` into
// buffer; *count and *error as the stream's read leaves them.
DiCallbackT applio_input_callback(DiCallbackT kind, DiUInt32T stream, DiUInt32T *count,
                                  char *buffer, DiUInt32T *error);
// DI_CB_APPLI_OUTPUT: writes *count bytes of buffer to DIO stream `stream`.
DiCallbackT applio_output_callback(DiCallbackT kind, DiUInt32T stream, DiUInt32T *count,
                                   char *buffer, DiUInt32T *error);
// Prints the pending application output.
void applio_dump_output_buffers(void);
void applio_clear_output_buffers(void);
// Application output cannot go to DDE clients on this host: the choice is
// ignored and the answer is always 0.
void applio_redirect_output_to_DDE(int toDDE);
int applio_redirected_output_to_DDE(void);
