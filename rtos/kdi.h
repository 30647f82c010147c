// Kernel awareness: the front end (rtos/ks.h), the register path through which the debugger reads and
// writes the registers of the selected kernel task, and the current task.
// While no kernel-awareness library is loaded the registers are the
// instrument's own guarded register access. Also the library's session
// (opening, events, closing) and the client's error reporter.
#pragma once

#include <cstdint>

#include "target/di.h"
#include "rtos/kdi_api.h"
#include "rtos/ks.h"

// Reads register reg of the selected task into *value: with a library, 0 or 5
// on failure; without one, the result of gdi_KdiRegisterRead.
int TaskRegisterRead(DiUInt32T reg, DiRegisterValueT *value);
// Writes register reg of the selected task: with a library, 0 or 5; without
// one, the result of gdi_KdiRegisterWrite.
int TaskRegisterWrite(DiUInt32T reg, DiRegisterValueT value);

// Register classes through the library: created and deleted there (0 and
// nothing else without a library; 5 when the library refuses, 7 out of
// memory), read and written there with the sizes recorded at creation (7 for
// a class of unknown size); without a library the instrument's class calls.
int kdi_RegisterClassCreate(uint32_t classId, const uint32_t *regs, uint32_t count);
int kdi_RegisterClassDelete(uint32_t classId);
int TaskRegisterClassRead(uint32_t classId, DiRegisterValueT *values);
int TaskRegisterClassWrite(uint32_t classId, const DiRegisterValueT *values);
// The number of registers of a class created through the library (0: none).
uint32_t kdi_register_class_size(uint32_t classId);
// Forgets every recorded class (the library was closed).
void kdi_destroy_register_class_sizes(void);

// The current kernel task's id (0 without a kernel-awareness library).
uint32_t KdiGetCurrentTask(void);
// The library's element lists (0 without a library).
intptr_t KdiGetElems(uint32_t request, void *arg);
// Writes the id as eight lower-case hexadecimal digits into buf (at least 9
// bytes); returns buf.
char *MeaningLessStringFTaskId(char *buf, uint32_t id);
// 1 and the id when text is exactly eight digits 0-9, a-f; else 0 and id 0.
int TaskIdFMeaningLessString(const char *text, uint32_t *id);

// --- The library session ----------------------------------------------------------------

// Keeps the arguments KdiOpen gets after its two versions: the debugger's
// argument count and vector and its event pump.
void KdiSetOpenArgs(int argc, char **argv, DiProcessEventsT pump);
// 1 while a kernel-awareness library is open.
int KdiDllLoaded(void);
// Opens the library file (null: none) and hands it the call-backs, the CPU
// name and the instrument's maps; a library that cannot be loaded gives an
// error box, a refusal after that ends the program.
void kdi_open_library(const char *name);
// Registers the call-backs by the library's version: 0, or 2 when any
// registration was refused (every one is attempted).
int kdi_register_callbacks(void);
// Adds the library's menu items and tells it that it is initialised.
void KdiFinalizeInit(void);

// The debugger's events to the library.
enum KdiEvent {
    KDI_EVENT_RESET = 0,        // the target was reset
    KDI_EVENT_RUNNING = 1,      // the target starts running
    KDI_EVENT_BREAKPOINT = 2,   // it stopped at a breakpoint
    KDI_EVENT_STEP = 3,         // a step ended
    KDI_EVENT_STOPPED = 4,      // a run stopped otherwise
    KDI_EVENT_DOWNLOADED = 5,   // an image was downloaded
    KDI_EVENT_LOADED = 6,       // symbols were loaded
    KDI_EVENT_INITIALISED = 8,  // the library is initialised, its menu items added
    KDI_EVENT_QUIT = 9,         // the debugger quits
};
// Sends a debugger event to the open library (dropped while none is open).
void SendKdiEvent(int event);
// Closes the library and its windows; nothing while none is open. The
// caller has removed the library's menu items.
void CloseKdi(void);
// Closes the library when one is open, opens the file (null: none) again
// unless a failed close forbade it, and finalises when fFinalize is set.
void KdiReInit(int fFinalize, const char *file);
// Runs a library menu item: fn(data), unless a running command is pumping
// GUI events.
void DoKdiMenuItem(KdiMenuFn fn, void *data);

// --- The error reporter ---------------------------------------------------------------

// How the client's failures are shown: 0 quiet, 1 message boxes, 2 strict.
enum KdiErrorMode { KDI_ERRORS_QUIET = 0, KDI_ERRORS_MESSAGES = 1, KDI_ERRORS_STRICT = 2 };
extern int kdi_error_mode;
// Report levels: a notice, an error (the operation gives up), fatal.
enum { KDI_LEVEL_NOTICE = 0, KDI_LEVEL_ERROR = 1, KDI_LEVEL_FATAL = 2 };
// Reports a failure of the client; 1 when the caller gives up. Fatal reports
// (and every report in strict mode) end the program.
int kdi_report_error(int level, const char *text);
// The hook every check of the client reports through (kdi_report_error).
extern int (*kdi_report)(int level, const char *text);
