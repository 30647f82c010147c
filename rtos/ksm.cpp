// Binding a kernel-awareness library. The cells are only written here: by a
// successful bind, and emptied by a failed bind and by a close, so that no
// forwarder can reach an unloaded library.
#include "rtos/ksm.h"

#include <dlfcn.h>

#include <cstddef>
#include <string>

#include "target/di.h"

// Loads a shared library, keeps its entry points in an array of pointers and offers functions of
// the same names that call through it. _ksm_dllopen walks KdiEntryTable and stores each address in
// the cell its row points at. A forwarder reads that cell again on every call, so a bind or a
// close takes effect at once, and an empty cell yields a fixed answer instead of a call.
// kdi_set_entry_copies hands out the forwarders, not the library's addresses, so a copy kept past
// _ksm_dllclose still lands on code that checks its cell.
static_assert(sizeof(KdiAddress) == sizeof(DiAddrT), "a KdiAddress is a byte copy of a DiAddrT");
static_assert(sizeof(KdiValue) == sizeof(DiValueT), "a KdiValue is a byte copy of a DiValueT");
static_assert(sizeof(KdiRegisterValue) == sizeof(DiRegisterValueT),
              "a KdiRegisterValue is a byte copy of a DiRegisterValueT");
// Equal sizes do not prove equal layouts: a field could move inside the struct, and a byte copy
// would then put its value in the wrong place.
static_assert(offsetof(KdiAddress, dvOffset) == offsetof(DiAddrT, dvOffset));
static_assert(offsetof(KdiRegisterValue, dnStatus) == offsetof(DiRegisterValueT, dnStatus));

namespace {

// Indexes cells, and ROWS, coming last, is its length of 19. A new entry point needs a constant
// here before ROWS, a row in KdiEntryTable and a forwarder.
enum KdiRow {
    ROW_GET_KDI_VERSION,
    ROW_OPEN,
    ROW_SET_CALLBACK,
    ROW_SET_CPU_NAME,
    ROW_INIT_REGISTER_MAP,
    ROW_INIT_MEMORY_MAP,
    ROW_CLOSE,
    ROW_ADD_MENU_ITEMS,
    ROW_EVENT_OCCURRED,
    ROW_TASK_REGISTER_READ,
    ROW_TASK_REGISTER_WRITE,
    ROW_REGISTER_CLASS_CREATE,
    ROW_REGISTER_CLASS_DELETE,
    ROW_TASK_REGISTER_CLASS_READ,
    ROW_TASK_REGISTER_CLASS_WRITE,
    ROW_GET_LIST,
    ROW_GET_ACTIVE_TASK,
    ROW_TASK_NAME_F_TASK_ID,
    ROW_WINDOW_DESTROY,
    ROWS
};

void *cells[ROWS];
void *handle;
// Set by every open, successful or not, and cleared by the first _ksm_dllerror after it.
int errorPending;
// The loader's text of a failed open or look-up, taken before the handle is
// closed: the loader forgets it at the close.
std::string failure;

// The cast switches off type checking, so Fn must be the function type that belongs to the row.
template <typename Fn> Fn cell(KdiRow row) { return reinterpret_cast<Fn>(cells[row]); }

void empty_cells(void) {
    for (void *&c : cells)
        c = nullptr;
}

}  // namespace

// Row 0 must stay the version entry, because _ksm_dllopen looks it up on its own and starts its
// loop at row 1. Its 0x10200 means 1.2.0, above the binder's 1.0.0, so the loop would skip it. The
// null name in the last row ends the loop.
const KdiEntryRow KdiEntryTable[] = {
    {0x10200, 0, &cells[ROW_GET_KDI_VERSION], "KdiGetKdiVersion"},
    {0x10000, 0, &cells[ROW_OPEN], "KdiOpen"},
    {0x10000, 0, &cells[ROW_SET_CALLBACK], "KdiSetCallback"},
    {0x10000, 0, &cells[ROW_SET_CPU_NAME], "KdiSetCpuName"},
    {0x10000, 0, &cells[ROW_INIT_REGISTER_MAP], "KdiInitRegisterMap"},
    {0x10000, 0, &cells[ROW_INIT_MEMORY_MAP], "KdiInitMemoryMap"},
    {0x10000, 0, &cells[ROW_CLOSE], "KdiClose"},
    {0x10000, 0, &cells[ROW_ADD_MENU_ITEMS], "KdiAddMenuItems"},
    {0x10000, 0, &cells[ROW_EVENT_OCCURRED], "KdiEventOccurred"},
    {0x10000, 0, &cells[ROW_TASK_REGISTER_READ], "KdiTaskRegisterRead"},
    {0x10000, 0, &cells[ROW_TASK_REGISTER_WRITE], "KdiTaskRegisterWrite"},
    {0x10000, 0, &cells[ROW_REGISTER_CLASS_CREATE], "KdiRegisterClassCreate"},
    {0x10000, 0, &cells[ROW_REGISTER_CLASS_DELETE], "KdiRegisterClassDelete"},
    {0x10000, 0, &cells[ROW_TASK_REGISTER_CLASS_READ], "KdiTaskRegisterClassRead"},
    {0x10000, 0, &cells[ROW_TASK_REGISTER_CLASS_WRITE], "KdiTaskRegisterClassWrite"},
    {0x10000, 0, &cells[ROW_GET_LIST], "KdiGetList"},
    {0x10000, 0, &cells[ROW_GET_ACTIVE_TASK], "KdiGetActiveTask"},
    {0x10000, 0, &cells[ROW_TASK_NAME_F_TASK_ID], "KdiTaskNameFTaskId"},
    {0x10000, 0, &cells[ROW_WINDOW_DESTROY], "KdiWindowDestroy"},
    {0, 0, nullptr, nullptr},
};

// Binding is all or nothing for the rows the loop requires: one missing entry closes the library
// again. A null path fails like an unopenable one; the loader then has no text, so the fixed
// message is used.
int _ksm_dllopen(const char *path) {
    errorPending = 1;
    failure.clear();
    dlerror();  // forget an older text
    // RTLD_NOW resolves the library's undefined symbols here, so an unresolvable one fails the
    // open instead of a later call.
    handle = path ? dlopen(path, RTLD_NOW) : nullptr;
    if (!handle) {
        const char *text = dlerror();
        failure = text ? text : "cannot open the kernel-awareness library";
        return -1;
    }
    // Optional: a library without it counts as an older one.
    *KdiEntryTable[0].cell = dlsym(handle, KdiEntryTable[0].name);
    // Drops the text a missing version entry leaves behind; otherwise _ksm_dllerror would report
    // an error after a successful open.
    dlerror();
    if (KdiGetKdiVersionFn version = cell<KdiGetKdiVersionFn>(ROW_GET_KDI_VERSION))
        version();
    for (const KdiEntryRow *row = &KdiEntryTable[1]; row->name; row++) {
        // A skipped row leaves its cell null, so its forwarder gives the fixed answer.
        if (row->minVersion > KSM_BINDER_VERSION)
            continue;
        void *entry = dlsym(handle, row->name);
        if (!entry) {
            const char *text = dlerror();
            failure = text ? text : std::string(row->name) + ": entry point missing";
            dlclose(handle);
            handle = nullptr;
            // The rows before the missing one are already bound: if row 6 is missing, cells 1 to 5
            // still point into the library just closed.
            empty_cells();
            return -1;
        }
        *row->cell = entry;
    }
    return 0;
}

// May be called with nothing open. vkdiEntry is not touched; its copies then reach forwarders with
// empty cells.
void _ksm_dllclose(void) {
    if (handle)
        dlclose(handle);
    handle = nullptr;
    empty_cells();
}

// A second call after the same open returns null. The text lives in failure, so the pointer holds
// only until the next _ksm_dllopen clears it.
const char *_ksm_dllerror(void) {
    if (!errorPending)
        return nullptr;
    errorPending = 0;
    if (!failure.empty())
        return failure.c_str();
    return dlerror();
}

int _ksm_dlldynamic(void) { return 1; }

void *_ksm_dll_instance(void) { return handle; }

// ---- the forwarders --------------------------------------------------------------------

extern "C" {

const char *KdiGetKdiVersion(void) {
    auto f = cell<KdiGetKdiVersionFn>(ROW_GET_KDI_VERSION);
    return f ? f() : nullptr;
}

// 2 is the answer of the status forwarders while their cell is empty, so callers need not check
// for a library first.
uint32_t KdiOpen(KdiVersion high, KdiVersion low, int argc, char **argv, KdiProcessEvents pump) {
    auto f = cell<KdiOpenFn>(ROW_OPEN);
    return f ? f(high, low, argc, argv, pump) : 2;
}

uint32_t KdiSetCallback(uint32_t number, KdiCallbackFn function) {
    auto f = cell<KdiSetCallbackFn>(ROW_SET_CALLBACK);
    return f ? f(number, function) : 2;
}

uint32_t KdiSetCpuName(const char *cpu) {
    auto f = cell<KdiSetCpuNameFn>(ROW_SET_CPU_NAME);
    return f ? f(cpu) : 2;
}

uint32_t KdiInitRegisterMap(uint32_t count, KdiRegisterMapEntry *entries) {
    auto f = cell<KdiInitRegisterMapFn>(ROW_INIT_REGISTER_MAP);
    return f ? f(count, entries) : 2;
}

uint32_t KdiInitMemoryMap(uint32_t count, KdiMemoryMapEntry *entries) {
    auto f = cell<KdiInitMemoryMapFn>(ROW_INIT_MEMORY_MAP);
    return f ? f(count, entries) : 2;
}

// Calls the library's own close routine but does not unload it. It has to come before
// _ksm_dllclose, after which the cell is empty and the answer is just 2.
uint32_t KdiClose(void) {
    auto f = cell<KdiCloseFn>(ROW_CLOSE);
    return f ? f() : 2;
}

uint32_t KdiAddMenuItems(uint32_t *count, KdiMenuItem **items) {
    auto f = cell<KdiAddMenuItemsFn>(ROW_ADD_MENU_ITEMS);
    return f ? f(count, items) : 2;
}

// With no status to return, an event without a library is dropped silently.
void KdiEventOccurred(uint32_t event) {
    if (auto f = cell<KdiEventOccurredFn>(ROW_EVENT_OCCURRED))
        f(event);
}

uint32_t KdiTaskRegisterRead(uint32_t reg, KdiRegisterValue *value) {
    auto f = cell<KdiTaskRegisterReadFn>(ROW_TASK_REGISTER_READ);
    return f ? f(reg, value) : 2;
}

uint32_t KdiTaskRegisterWrite(uint32_t reg, KdiRegisterValue value) {
    auto f = cell<KdiTaskRegisterWriteFn>(ROW_TASK_REGISTER_WRITE);
    return f ? f(reg, value) : 2;
}

uint32_t KdiRegisterClassCreate(uint32_t classId, uint32_t *regs, uint32_t count) {
    auto f = cell<KdiRegisterClassCreateFn>(ROW_REGISTER_CLASS_CREATE);
    return f ? f(classId, regs, count) : 2;
}

uint32_t KdiRegisterClassDelete(uint32_t classId) {
    auto f = cell<KdiRegisterClassDeleteFn>(ROW_REGISTER_CLASS_DELETE);
    return f ? f(classId) : 2;
}

uint32_t KdiTaskRegisterClassRead(uint32_t classId, KdiRegisterValue *values) {
    auto f = cell<KdiTaskRegisterClassReadFn>(ROW_TASK_REGISTER_CLASS_READ);
    return f ? f(classId, values) : 2;
}

uint32_t KdiTaskRegisterClassWrite(uint32_t classId, KdiRegisterValue *values) {
    auto f = cell<KdiTaskRegisterClassWriteFn>(ROW_TASK_REGISTER_CLASS_WRITE);
    return f ? f(classId, values) : 2;
}

// The fixed 2 is neither the 0 that the slots in kernel_kdi.cpp take as an answer nor the 1 that
// kdi_select takes as a switch.
intptr_t KdiGetList(uint32_t request, void *arg) {
    auto f = cell<KdiGetListFn>(ROW_GET_LIST);
    return f ? f(request, arg) : 2;
}

// Answers 0 instead of 2, since the result names a task and is not a status.
uint32_t KdiGetActiveTask(void) {
    auto f = cell<KdiGetActiveTaskFn>(ROW_GET_ACTIVE_TASK);
    return f ? f() : 0;
}

uint32_t KdiTaskNameFTaskId(uint32_t taskId, char *buf, uint32_t size) {
    auto f = cell<KdiTaskNameFTaskIdFn>(ROW_TASK_NAME_F_TASK_ID);
    return f ? f(taskId, buf, size) : 2;
}

void KdiWindowDestroy(void *cellData, uint32_t flag) {
    if (auto f = cell<KdiWindowDestroyFn>(ROW_WINDOW_DESTROY))
        f(cellData, flag);
}

}  // extern "C"

// ---- the entry copies ------------------------------------------------------------------

KdiEntryCopies vkdiEntry;

void kdi_set_entry_copies(int clear) {
    if (clear) {
        vkdiEntry = KdiEntryCopies{};
        return;
    }
    // Filled by position, so the order must be that of KdiEntryCopies, which differs from the
    // table's: the version entry comes last and KdiTaskNameFTaskId has no copy. Swapping two
    // entries of the same signature, such as the class read and write, would still compile.
    vkdiEntry = KdiEntryCopies{
        KdiOpen,
        KdiSetCallback,
        KdiSetCpuName,
        KdiInitRegisterMap,
        KdiInitMemoryMap,
        KdiClose,
        KdiAddMenuItems,
        KdiEventOccurred,
        KdiTaskRegisterRead,
        KdiTaskRegisterWrite,
        KdiRegisterClassCreate,
        KdiRegisterClassDelete,
        KdiTaskRegisterClassRead,
        KdiTaskRegisterClassWrite,
        KdiGetList,
        KdiGetActiveTask,
        KdiWindowDestroy,
        KdiGetKdiVersion,
    };
}
