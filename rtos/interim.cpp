// Minimal bodies of the kernel-awareness register path until that subsystem
// is built: no kernel library is ever loaded, so every access goes straight
// to the instrument's guarded register calls.
#include "cmd/output.h"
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

QPK_INTERIM void ksListKernel(const char *)
{
    Xprintf("No kernel present\n");
}

// No kernel-awareness library is ever opened: nothing to close.
QPK_INTERIM void CloseKdi(void) {}

// No kernel-awareness library is ever opened: nothing to keep, load or tell.
QPK_INTERIM void KdiSetOpenArgs(int, char **, DiProcessEventsT) {}
QPK_INTERIM void ksKernelLoadModule(void) {}
QPK_INTERIM void ksKernelSupportInit(void) {}
QPK_INTERIM void SendKdiEvent(int) {}

// No kernel-awareness library: no other task can have been selected.
QPK_INTERIM int ksKernelResetTaskContext(void) { return 0; }
// No kernel-awareness library: no task can be selected.
QPK_INTERIM int ksKernelSelectTaskContext(const char *) { return 0; }

// No kernel-awareness library is ever opened: nothing to open again.
QPK_INTERIM void KdiReInit(int, const char *) {}
