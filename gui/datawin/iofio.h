// The "File I/O" page of the I/O simulation set-up dialog: the probe
// points whose "fio" option moves a block between target memory and an FIO
// stream, as the page lists and edits them and as OK writes them back.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/rgui.h"

struct bp_breakpoint_t;

// One probe point with its transfer: the breakpoint's enabled state and
// number, the FIO stream (-1 none), the direction (0 read: stream to
// memory, 1 write), the address and length expressions and the hex flag.
struct ios_fio_point_t {
    int enabled;
    int number;
    bp_breakpoint_t *breakpoint;
    int stream;
    int direction;
    char *address;
    char *length;
    int hex;
};

// Parses an "fio" option text ("ios_read 1,buf,10,x") into the transfer
// fields of point (stream, direction, address, length, hex; the old texts
// freed); 1 when the text is a transfer, else 0 and point unchanged.
int ios_fio_parse_option(const char *text, ios_fio_point_t *point);
// The option text of a point's transfer.
std::string ios_fio_option_text(const ios_fio_point_t *point);
// The page's row of a point: "* " or two blanks, the breakpoint's
// description, a blank and the transfer.
std::string ios_fio_row_text(const ios_fio_point_t *point);
void ios_fio_point_free(ios_fio_point_t *point);

// The page's points while the dialog is open.
std::vector<ios_fio_point_t *> &ios_fio_points(void);

// The number a new FIO stream gets: the lowest from 0 up that none of the
// FIO entries of the set-up dialog's list uses.
int ios_fio_new_stream_number(void);

// The open flags of the FIO stream dialog's modes, by index: r, r+, w, w+,
// a, a+ (the stream layer's flag words).
int ios_fio_mode_flags(int index);
// Stores the FIO stream dialog's input as a new FIO entry of streams (kept
// sorted) that is to be opened on OK: the file, the mode index, binary and
// wrap-around. 1 on success; 0 after the error box.
int ios_fio_stream_dialog_store(std::vector<struct ios_stream_entry_t *> *streams, const char *file, int mode,
                                int binary, int wrap);
// After OK or Apply of the probe-point dialog: the streams it added join
// the set-up dialog's list, the page's points become the edited ones (those
// without a stream dropped), and a point's stream that does not exist yet is
// marked to be opened on OK. The points are taken over.
void ios_fio_transfer(std::vector<struct ios_stream_entry_t *> *streams, std::vector<ios_fio_point_t *> *points);

int ios_fio_setup_event_handler(Widget page, rgui_event_t *ev);
// One run of the probe-point dialog: copies of every probe point of the
// program, the one being edited, copies of the set-up dialog's FIO streams
// (and those added here), and whether a stream was added or OK pressed.
struct ios_fio_dialog_context_t {
    std::vector<ios_fio_point_t *> points;
    ios_fio_point_t *current;
    std::vector<struct ios_stream_entry_t *> streams;
    int stream_added;
    int accepted;
};

// The probe-point dialog (184) on the admin's probe points, and the FIO
// stream dialog (204) it opens for a new stream.
void ios_fio_point_dialog(Widget parent);
int ios_fio_point_dialog_event_handler(Widget dialog, rgui_event_t *ev);
// The breakpoint dialog for a new probe point (opened with "probe_point=true");
// tests put a fake in its place.
extern long (*ios_fio_new_probe_point)(Widget parent);
int ios_fio_stream_dialog_event_handler(Widget dialog, rgui_event_t *ev);
// Writes the points' transfers into the probe points (and the changed
// enabled states as "break set" lines); 1.
int ios_fio_process_configuration(Widget notebook);
// Refills the page's list from the points, keeping its selection.
void ios_fio_refill_list(void);
