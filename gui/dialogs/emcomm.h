// The target communication dialog (114) and its two small companions: the
// connection check message (115) and the emulator start-up option (113).
#pragma once

#include <string>

#include "platform/xvt/xvt.h"

// What the communication dialog saw when it opened, to tell on OK whether
// the instrument must be initialised again.
struct CommDialogSnapshot {
    std::string kind;  // the list text of the kind shown
    std::string ioport, baud, tcphost, tcpport, parallelport;
    std::string canTargId, canLongAddr, canHostIf, canHostPort, canBaud, canTimeout;
};

long invoke_dlg114(void *parent);
long D_EM_COMM_eh(WINDOW dlg, EVENT *ev);
// The kind to show for the kind text: the first offered one from it on in
// the order Serial, TCP/IP, Parallel, ISA Bus, CAN Bus, round again; an
// unknown text counts as "Serial", and "Serial" when none is offered.
const char *first_supported_link_kind(const char *kind);
// Selects the kind's row, shows its controls, hides every other kind's and
// focuses its first field; every kind hidden for an unknown text.
void show_link_kind_controls(WINDOW dlg, const char *kind);
void enable_can_dialog(WINDOW dlg, int show);
long invoke_dlg115(void *message);
long invoke_dlg113(void *parent);
