/* The kernel-awareness library interface: the records, call-back numbers and
 * entry points that a kernel-awareness library written for the debugger
 * exports with C linkage. The debugger binds the entry points by name at run
 * time and calls back into itself through the numbered call-backs it hands
 * to KdiSetCallback.
 *
 * Written so that a C library can include it. The address, value and
 * register-value records are byte copies of the instrument's DiAddrT,
 * DiValueT and DiRegisterValueT: the offset and the value are 8-byte
 * big-endian arrays, the memory-space id and the status are host-order words
 * as in the instrument records. */
#ifndef QPK_RTOS_KDI_API_H
#define QPK_RTOS_KDI_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Interface version: major, minor and release in 4 bits each, the release
 * lowest (1.2.0 is 0x120). */
typedef struct KdiVersion {
    uint32_t dnVersion;
} KdiVersion;

/* An 8-byte big-endian integer, most significant byte first. */
typedef struct KdiValue {
    uint8_t b[8];
} KdiValue;

/* A target address: memory-space id and the offset (a 32-bit offset sits in
 * the last four bytes). */
typedef struct KdiAddress {
    uint32_t dnMemSpace;
    KdiValue dvOffset;
} KdiAddress;

/* Register value status: 0 defined, 1 floating, 2 uninitialised, 3 unknown
 * (every other instrument status is given as 3). */
enum {
    KDI_RS_DEFINED = 0,
    KDI_RS_FLOATING = 1,
    KDI_RS_UNINITIALIZED = 2,
    KDI_RS_UNKNOWN = 3
};

typedef struct KdiRegisterValue {
    KdiValue dvValue;
    uint32_t dnStatus;
} KdiRegisterValue;

/* An expression's result (call-back 43): kind 0 nothing, 1 address (payload
 * a KdiAddress), 2 text (payload's first 8 bytes a pointer to the text, valid
 * until the next call of call-back 43), 3 value (payload's first 8 bytes a
 * KdiValue). */
enum {
    KDI_EVAL_NONE = 0,
    KDI_EVAL_ADDRESS = 1,
    KDI_EVAL_TEXT = 2,
    KDI_EVAL_VALUE = 3
};

typedef struct KdiEvalResult {
    uint32_t dnKind;
    uint8_t payload[12];
} KdiEvalResult;

/* One entry of the register map given to KdiInitRegisterMap. */
typedef struct KdiRegisterMapEntry {
    const char *szRegName;
    uint32_t dnRegNumber;
} KdiRegisterMapEntry;

/* One entry of the memory-space map given to KdiInitMemoryMap. */
typedef struct KdiMemoryMapEntry {
    const char *szMemSpaceName;
    uint32_t dnMemSpace;
    uint8_t fSupported;
} KdiMemoryMapEntry;

/* A menu item the library adds to the debugger's menu bars; the debugger
 * calls pfn(data) when the item is chosen. */
typedef void (*KdiMenuFn)(void *data);
typedef struct KdiMenuItem {
    const char *szMenuPath;
    KdiMenuFn pfn;
    void *data;
} KdiMenuItem;

/* The debugger's event pump, handed to KdiOpen. */
typedef void (*KdiProcessEvents)(void);

/* Call-backs are registered as a generic function pointer; each number has
 * its own signature, which the library casts back to. */
typedef void (*KdiCallbackFn)(void);

/* The call-back numbers of KdiSetCallback. */
enum KdiCallbackNumber {
    KDI_CB_NEW_WINDOW_DATA = 0,
    KDI_CB_SET_WINDOW_ATTRIBUTE = 1,
    KDI_CB_GET_WINDOW_ATTRIBUTE = 2,
    KDI_CB_ADD_PICTURE_BUTTON = 3,
    KDI_CB_ADD_TOGGLE_BUTTON = 4,
    KDI_CB_GET_BUTTON_STATE = 5,
    KDI_CB_SET_BUTTON_STATE = 6,
    KDI_CB_GET_TOOLBAR_MODE = 7,
    KDI_CB_SET_TOOLBAR_MODE = 8,
    KDI_CB_CLEAR_TOOLBAR = 9,
    KDI_CB_SHOW_TOOLBAR_BUTTONS = 10,
    KDI_CB_ADD_COLUMN = 11,
    KDI_CB_ADD_COLUMN_GAP = 12,
    KDI_CB_ADD_ROW = 13,
    KDI_CB_ADD_ROW_GAP = 14,
    KDI_CB_GET_ROW_GAP_BEFORE = 15,
    KDI_CB_GET_ROW_GAP_AFTER = 16,
    KDI_CB_DELETE_ROW = 17,
    KDI_CB_INSERT_ROW = 18,
    KDI_CB_GET_PREVIOUS_ROW = 19,
    KDI_CB_GET_NEXT_ROW = 20,
    KDI_CB_UPDATE_LAYOUT = 21,
    KDI_CB_GET_CELL = 22,
    KDI_CB_FIND_CELL = 23,
    KDI_CB_RESET_CELL = 24,
    KDI_CB_SET_CELL_ATTRIBUTE = 25,
    KDI_CB_GET_CELL_ATTRIBUTE = 26,
    KDI_CB_REDRAW_CELL = 27,
    KDI_CB_EDIT_CELL = 28,
    KDI_CB_END_EDIT = 29,
    KDI_CB_SET_WINDOW_RECT = 30,
    KDI_CB_GET_WINDOW_RECT = 31,
    KDI_CB_OPEN_WINDOW = 32,
    KDI_CB_FIND_WINDOW = 33,
    KDI_CB_FOR_ALL_WINDOWS = 34,
    KDI_CB_FOR_KIND_ONCE = 35,
    KDI_CB_FOR_KIND = 36,
    KDI_CB_READ_MEMORY = 37,
    KDI_CB_WRITE_MEMORY = 38,
    KDI_CB_CLOSE_WINDOW = 39,
    KDI_CB_ADD_POPUP_ITEM = 40,
    KDI_CB_READ_REGISTER = 41,
    KDI_CB_WRITE_REGISTER = 42,
    KDI_CB_EVALUATE = 43,
    KDI_CB_ADDRESS_TO_SYMBOL = 44,
    KDI_CB_REFRESH_STATE = 45,
    KDI_CB_GET_SETTING = 46,
    KDI_CB_SET_SETTING = 47,
    KDI_CB_DELETE_SETTING = 48,
    KDI_CB_SET_ERROR_MODE = 49,
    KDI_CB_RAISE_WINDOW = 50,
    KDI_CB_SHOW_MESSAGE = 51,
    KDI_CB_READ_REGISTER_CLASS = 52,
    KDI_CB_WRITE_REGISTER_CLASS = 53,
    KDI_CB_NOT_AVAILABLE = 54,
    KDI_CB_WRITE_MEMORY_BLOCK = 55,
    KDI_CB_READ_MEMORY_BLOCK = 56,
    KDI_CB_COMMAND = 57
};

/* The library's functions a KDI window calls back (the window's handle, its
 * cell data, comes first): a toolbar button pressed; a cell clicked; an edit
 * of a cell committed with Return (moving on 0) or Tab (1); a popup item's
 * state (1 enabled, 0 left out, 2 disabled, 3 to 6 check items) and its
 * action; a broadcast's visit; the function of a call request (given the
 * toolkit window). */
typedef uint32_t (*KdiButtonActionFn)(void *cellData, uint32_t buttonId);
typedef uint32_t (*KdiCellClickFn)(void *cellData, uint32_t rowId, uint32_t columnId);
typedef uint32_t (*KdiCellEditFn)(void *cellData, uint32_t rowId, uint32_t columnId, const char *text,
                                  uint32_t movingOn);
typedef uint32_t (*KdiPopupStateFn)(void *cellData, uint32_t argument);
typedef uint32_t (*KdiPopupActionFn)(void *cellData, uint32_t shift, uint32_t control, uint32_t argument);
typedef void (*KdiCallFn)(void *window, uint32_t argument);

/* The requests of KdiGetList: how the debugger's kernel listing and task
 * contexts reach a library that knows the kernel. arg's type is the
 * request's own; a library answers -1 for a request it does not know. */
enum KdiListRequest {
    /* arg: KdiKernelInfo * to fill. 0 when the library finds a kernel to
     * describe (the kernel's data may still be missing: a listing checks it
     * again); anything else means that no kernel is present. */
    KDI_LIST_DESCRIBE = 1,
    /* arg: KdiListing *. Writes the listing of one kind of kernel object (the
     * kind numbers of the debugger's kernel listing, 0 tasks to 12 misc)
     * through the print function, every line ended by "\n"; damaged kernel
     * data is reported in the listing. 0 when listed, -1 for a kind the
     * kernel does not display. */
    KDI_LIST_OBJECTS = 2,
    /* arg: const char *, a task's name. Makes that task's saved registers the
     * ones KdiTaskRegisterRead and KdiTaskRegisterWrite work on: 1 when the
     * context was switched, 0 when not (the library has said why through
     * KDI_CB_SHOW_MESSAGE). */
    KDI_LIST_SELECT_TASK = 3,
    /* arg: null. Drops the selection, so the registers are the CPU's again:
     * 1 when a task had been selected, else 0. */
    KDI_LIST_RESET_SELECTION = 4,
    /* arg: KdiTaskName *. The running task's name: 0 when written, anything
     * else when no task is known. */
    KDI_LIST_RUNNING_TASK = 5,
    /* arg: KdiTaskName *. The selected task's name: 0 when written, anything
     * else when no task is selected. */
    KDI_LIST_SELECTED_TASK = 6
};

/* The number of kinds of kernel object a listing knows. */
#define KDI_OBJECT_KINDS 13

typedef struct KdiKernelInfo {
    char szName[32];                      /* the kernel's name, NUL-ended */
    uint32_t fTaskContexts;               /* a task's saved registers can be selected */
    uint32_t fTaskBreakpoints;            /* KdiGetActiveTask answers the running task */
    uint32_t afDisplay[KDI_OBJECT_KINDS]; /* kind k can be listed */
} KdiKernelInfo;

/* The print function a listing writes through (printf's conventions). */
typedef void (*KdiPrintFn)(const char *fmt, ...);

typedef struct KdiListing {
    uint32_t dnKind;
    KdiPrintFn pfnPrint;
} KdiListing;

/* Where a task's name goes: cut to fit dnSize bytes, NUL-ended. */
typedef struct KdiTaskName {
    char *szName;
    uint32_t dnSize;
} KdiTaskName;

/* The entry points. Results are 0 for done; the library chooses its other
 * codes. */
const char *KdiGetKdiVersion(void);
uint32_t KdiOpen(KdiVersion high, KdiVersion low, int argc, char **argv, KdiProcessEvents pump);
uint32_t KdiSetCallback(uint32_t number, KdiCallbackFn function);
uint32_t KdiSetCpuName(const char *cpu);
uint32_t KdiInitRegisterMap(uint32_t count, KdiRegisterMapEntry *entries);
uint32_t KdiInitMemoryMap(uint32_t count, KdiMemoryMapEntry *entries);
uint32_t KdiClose(void);
uint32_t KdiAddMenuItems(uint32_t *count, KdiMenuItem **items);
void KdiEventOccurred(uint32_t event);
uint32_t KdiTaskRegisterRead(uint32_t reg, KdiRegisterValue *value);
uint32_t KdiTaskRegisterWrite(uint32_t reg, KdiRegisterValue value);
uint32_t KdiRegisterClassCreate(uint32_t classId, uint32_t *regs, uint32_t count);
uint32_t KdiRegisterClassDelete(uint32_t classId);
uint32_t KdiTaskRegisterClassRead(uint32_t classId, KdiRegisterValue *values);
uint32_t KdiTaskRegisterClassWrite(uint32_t classId, KdiRegisterValue *values);
intptr_t KdiGetList(uint32_t request, void *arg);
/* The id of the task the target is running. */
uint32_t KdiGetActiveTask(void);
/* The task's name into buf (size bytes); never called by the debugger, but a
 * library must export it. */
uint32_t KdiTaskNameFTaskId(uint32_t taskId, char *buf, uint32_t size);
void KdiWindowDestroy(void *cellData, uint32_t flag);

/* The entry points' types, as the binder stores them. */
typedef const char *(*KdiGetKdiVersionFn)(void);
typedef uint32_t (*KdiOpenFn)(KdiVersion, KdiVersion, int, char **, KdiProcessEvents);
typedef uint32_t (*KdiSetCallbackFn)(uint32_t, KdiCallbackFn);
typedef uint32_t (*KdiSetCpuNameFn)(const char *);
typedef uint32_t (*KdiInitRegisterMapFn)(uint32_t, KdiRegisterMapEntry *);
typedef uint32_t (*KdiInitMemoryMapFn)(uint32_t, KdiMemoryMapEntry *);
typedef uint32_t (*KdiCloseFn)(void);
typedef uint32_t (*KdiAddMenuItemsFn)(uint32_t *, KdiMenuItem **);
typedef void (*KdiEventOccurredFn)(uint32_t);
typedef uint32_t (*KdiTaskRegisterReadFn)(uint32_t, KdiRegisterValue *);
typedef uint32_t (*KdiTaskRegisterWriteFn)(uint32_t, KdiRegisterValue);
typedef uint32_t (*KdiRegisterClassCreateFn)(uint32_t, uint32_t *, uint32_t);
typedef uint32_t (*KdiRegisterClassDeleteFn)(uint32_t);
typedef uint32_t (*KdiTaskRegisterClassReadFn)(uint32_t, KdiRegisterValue *);
typedef uint32_t (*KdiTaskRegisterClassWriteFn)(uint32_t, KdiRegisterValue *);
typedef intptr_t (*KdiGetListFn)(uint32_t, void *);
typedef uint32_t (*KdiGetActiveTaskFn)(void);
typedef uint32_t (*KdiTaskNameFTaskIdFn)(uint32_t, char *, uint32_t);
typedef void (*KdiWindowDestroyFn)(void *, uint32_t);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#ifdef __cplusplus
#define QPK_KDI_ASSERT static_assert
#else
#define QPK_KDI_ASSERT _Static_assert
#endif
QPK_KDI_ASSERT(sizeof(KdiVersion) == 4, "KdiVersion is one 32-bit word");
QPK_KDI_ASSERT(sizeof(KdiValue) == 8, "KdiValue is 8 bytes");
QPK_KDI_ASSERT(sizeof(KdiAddress) == 12, "KdiAddress is 12 bytes");
QPK_KDI_ASSERT(sizeof(KdiRegisterValue) == 12, "KdiRegisterValue is 12 bytes");
QPK_KDI_ASSERT(sizeof(KdiEvalResult) == 16, "KdiEvalResult is 16 bytes");
#undef QPK_KDI_ASSERT
#endif

#endif
