// Image files and the absolute file of a process record.
//
// The image reader: one reader at a time opens an image file (Motorola
// S-records, Intel hex, Tektronix hex, or the load data of an IEEE-695
// absolute file) and hands out its records one by one, converted on request
// to S-records, Intel hex or raw binary records with their target addresses.
// Format characters: "S" S-records, ":" Intel hex, "/" and "%" Tektronix
// (passed through unchanged), "I" IEEE-695 load data, "@" raw records.
//
// The target model hooks into the reader: an input-record hook sees every
// record read, a ready-for-output hook may change the address of every data
// record before it is handed out, and a release hook frees the hooks' context
// word when the reader finishes. The DSP56xxx's hooks, which pick the memory
// space from an S-record file's S0 record, are here too; the CPU model
// installs them as a download starts (through its hook table).
#pragma once

#include <cstdint>
#include <cstdio>

#include "target/adr.h"

struct PRR;

enum { HEXRDR_BUF = 526 };

enum HexrdrStateCode : int16_t {
    HEXRDR_CLOSED = 0,
    HEXRDR_CONVERTING = 1,
    HEXRDR_DONE = 2,
    HEXRDR_OPENED = 3,
    HEXRDR_ENDING = 4,
};

struct HexrdrState;
typedef HexrdrState hexrdr_t;

// A hook gets the reader and the address of its context word.
typedef int (*hexrdr_hook_fn)(hexrdr_t *reader, void **context);
// The release hook gets the reader (as value) and the address of the word.
typedef int (*hexrdr_release_fn)(void *value, void **context);
// The caller's progress function: the address of the record just read, and
// at the end of IEEE-695 input the start address.
typedef void (*hexrdr_progress_fn)(ADRT *address);
typedef int (*hexrdr_step_fn)(hexrdr_t *reader);

struct HexrdrState {
    int16_t state;              // HexrdrStateCode
    uint32_t record;            // lines (records) read so far
    uint32_t start;             // start address
    uint32_t base;              // Intel base address
    FILE *fp;
    char inFmt, outFmt;
    long rangeBegin, rangeEnd;  // progress range
    int reclen;                 // most data bytes per output record, 1..255
    int lineFormat;             // 1 for S-record and Intel hex input
    int plainSpace;             // whose units spaceless addresses count; 0 bytes
    hexrdr_step_fn read, filter, convert, write, start_fn, finish;
    hexrdr_progress_fn progress;
    hexrdr_hook_fn inputHook, readyHook;
    hexrdr_release_fn releaseHook;
    struct {
        char buf[HEXRDR_BUF];
        char *start;            // the record's bytes (buf, or the loader's)
        int length;             // 0 empty, -1 invalid
        ADRT address;
    } in;
    struct {
        uint8_t buf[HEXRDR_BUF];
        int pos;                // bytes already written out
        int length;             // 0 empty, -1 invalid
        ADRT address;
    } mid;
    struct {
        char buf[HEXRDR_BUF];
        int length;             // 0 none yet, -1 invalid
        ADRT address;
    } out;
    void *context;              // the hooks' context word
};

extern HexrdrState vHexrdr;

// --- The reader ----------------------------------------------------------------------

// Closes any open reader, opens path and sets up the conversion to the first
// acceptable output format of pref (a string of format characters); reclen
// 1..255 (others mean 255). Returns the output format character, or -1 after
// printing the reason. etc_copen finds the file in the working or the etc
// directory.
int copen(const char *path, const char *pref, int reclen, hexrdr_progress_fn progress);
int etc_copen(const char *path, const char *pref, int reclen, hexrdr_progress_fn progress);
// The next output record: its length (0 at the end, -1 for an invalid record
// or when no reader is open), the record in *record and its target address.
// The record stays valid until the next call.
int cread(ADRT *address, char **record);
// The reading position as a percentage; -1 when no size is known.
int cprogress(long *total, long *remaining);
// Finishes and closes the reader; the start address (0 when nothing is open).
uint32_t cclose(void);
// 1 for S-record and Intel hex input, whose units are stored least
// significant byte first.
int cislittle(void);
// The memory space whose units the addresses without a space count, for
// splitting records at the record length (0, the default: bytes). A download
// names the space such addresses will go to.
void hexrdr_set_plain_unit_space(int space);

// --- Services for the target model's hooks ------------------------------------------

// The current input record, its length and its address; null when an
// argument is null.
char *hexrdr_get_input_record_buffer(hexrdr_t *state, int *length, ADRT *address);
ADRT hexrdr_get_output_record_address(hexrdr_t *state);
void hexrdr_set_output_record_address(hexrdr_t *state, ADRT a);
int hexrdr_input_fmt_is_Motorola_S(hexrdr_t *state);
// Install a hook and clear the context word; 1.
int hexrdr_set_input_record_hook(hexrdr_hook_fn hook);
int hexrdr_set_ready_for_output_hook(hexrdr_hook_fn hook);
int hexrdr_set_release_hook_context(hexrdr_release_fn hook);

// --- The DSP56xxx's hooks (image_dsp.cpp) --------------------------------------------

// The S0 record of a Motorola S-record file selects the memory space of the
// data records that follow.
int dsp_hexrdr_input_record_hook(hexrdr_t *reader, void **context);
int dsp_hexrdr_ready_for_output_hook(hexrdr_t *reader, void **context);
int dsp_hexrdr_release_hook_context(void *value, void **context);
// Installs the three; a refused one is a user error.
void dsp_hexrdr_install_hooks(void);

// --- Record writers (the reader and the dump command) --------------------------------

// One S-record data line (S1 below 0x10000, S2 up to 0xFFFFFF, S3 above),
// NUL-terminated without a line end; its length, or -1 with a message when it
// does not fit size or its count field.
int hexrdr_get_Motorola_S_record(char *buffer, const uint8_t *data, uint32_t address, int count,
                                 int size);
// One Intel hex data line; its length, or -1 with the reason in the buffer.
int hexrdr_get_Intel_hex_record(char *buffer, const uint8_t *data, uint32_t address, int count,
                                int size);
const char *hexrdr_Motorola_S0_record(void);
const char *hexrdr_Motorola_S9_record(void);
const char *hexrdr_Intel_hex_end_record(void);

// --- Opening files --------------------------------------------------------------------

FILE *rdopen(const char *path);
FILE *rdopen_binary(const char *path);
FILE *etc_rdopen(const char *path);
FILE *etc_rdopen_binary(const char *path);
// 1 when the part after the name's last "." is "abs" in any letter case.
int isieee(const char *name);

// Opens prr's absolute file for reading into prr->fpAbs, sets its symbol
// file name and file time; UError when it cannot be opened.
void OpenAndGetFileInfoFPrExec(PRR *prr);
