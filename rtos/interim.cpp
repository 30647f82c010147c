// Minimal bodies of the kernel-awareness library client until it is built:
// no kernel-awareness library is ever loaded, so every register access goes
// straight to the instrument's guarded register calls.
#include "instrument/gdi.h"
#include "rtos/kdi.h"
#include "support/compiler.h"

QPK_INTERIM int TaskRegisterRead(DiUInt32T reg, DiRegisterValueT *value) {
    return gdi_KdiRegisterRead(reg, value);
}

QPK_INTERIM int TaskRegisterWrite(DiUInt32T reg, DiRegisterValueT value) {
    return gdi_KdiRegisterWrite(reg, value);
}

QPK_INTERIM uint32_t KdiGetCurrentTask(void) { return 0; }

QPK_INTERIM char *MeaningLessStringFTaskId(char *buf, uint32_t id) {
    for (int i = 7; i >= 0; i--, id >>= 4)
        buf[i] = "0123456789abcdef"[id & 0xF];
    buf[8] = '\0';
    return buf;
}

// No kernel-awareness library is ever opened: nothing to close.
QPK_INTERIM void CloseKdi(void) {}

// No kernel-awareness library is ever opened: nothing to keep or tell.
QPK_INTERIM void KdiSetOpenArgs(int, char **, DiProcessEventsT) {}
QPK_INTERIM void SendKdiEvent(int) {}

// No kernel-awareness library is ever opened: nothing to open again.
QPK_INTERIM void KdiReInit(int, const char *) {}
