// Task registers: every register read and write of the debugger comes here
// and goes to the kernel-awareness library while one is bound (the entry
// copies say so), to the instrument otherwise. Also the register-class sizes
// the library's class calls need, the active task, and the eight-digit text
// form of task ids.
#include <cstdlib>
#include <cstring>

#include "instrument/gdi.h"
#include "rtos/kdi.h"
#include "rtos/ksm.h"
#include "support/avl.h"

namespace {

struct KdiRegisterClassSize {
    uint32_t classId;  // first: a record is its own search key
    uint32_t count;
};

AVT *kdi_register_class_sizes;

int compare_class(const void *key, const void *value) {
    uint32_t a = static_cast<const KdiRegisterClassSize *>(key)->classId;
    uint32_t b = static_cast<const KdiRegisterClassSize *>(value)->classId;
    return a < b ? -1 : a > b ? 1 : 0;
}

void free_class(void *value) { std::free(value); }

KdiRegisterClassSize *find_class(uint32_t classId) {
    KdiRegisterClassSize key{classId, 0};
    return static_cast<KdiRegisterClassSize *>(avl_find(kdi_register_class_sizes, &key, compare_class));
}

uint32_t map_status(uint32_t status) { return status <= 2 ? status : 3; }

KdiRegisterValue to_library(const DiRegisterValueT &v) {
    KdiRegisterValue k;
    std::memcpy(k.dvValue.b, v.dvValue.b, sizeof k.dvValue.b);
    k.dnStatus = map_status(v.dnStatus);
    return k;
}

DiRegisterValueT from_library(const KdiRegisterValue &k) {
    DiRegisterValueT v;
    std::memcpy(v.dvValue.b, k.dvValue.b, sizeof v.dvValue.b);
    v.dnStatus = map_status(k.dnStatus);
    return v;
}

}  // namespace

int TaskRegisterRead(DiUInt32T reg, DiRegisterValueT *value) {
    if (!vkdiEntry.pKdiTaskRegisterRead)
        return gdi_KdiRegisterRead(reg, value);
    KdiRegisterValue k{};
    if (vkdiEntry.pKdiTaskRegisterRead(reg, &k) != 0)
        return DI_ERR_NONFATAL;
    *value = from_library(k);
    return DI_OK;
}

int TaskRegisterWrite(DiUInt32T reg, DiRegisterValueT value) {
    if (!vkdiEntry.pKdiTaskRegisterWrite)
        return gdi_KdiRegisterWrite(reg, value);
    return vkdiEntry.pKdiTaskRegisterWrite(reg, to_library(value)) != 0 ? DI_ERR_NONFATAL : DI_OK;
}

int kdi_RegisterClassCreate(uint32_t classId, const uint32_t *regs, uint32_t count) {
    if (!vkdiEntry.pKdiRegisterClassCreate)
        return DI_OK;
    // The library gets a copy of its own, freed after the call.
    uint32_t *copy = static_cast<uint32_t *>(std::malloc((count ? count : 1) * sizeof *copy));
    if (!copy)
        return DI_ERR_FATAL;
    if (count)
        std::memcpy(copy, regs, count * sizeof *copy);
    uint32_t rc = vkdiEntry.pKdiRegisterClassCreate(classId, copy, count);
    std::free(copy);
    if (rc != 0)
        return DI_ERR_NONFATAL;
    if (KdiRegisterClassSize *known = find_class(classId)) {
        known->count = count;
        return DI_OK;
    }
    auto *entry = static_cast<KdiRegisterClassSize *>(std::malloc(sizeof(KdiRegisterClassSize)));
    if (!entry)
        return DI_ERR_FATAL;
    *entry = KdiRegisterClassSize{classId, count};
    kdi_register_class_sizes = avl_insert(kdi_register_class_sizes, entry, compare_class);
    return DI_OK;
}

int kdi_RegisterClassDelete(uint32_t classId) {
    if (!vkdiEntry.pKdiRegisterClassDelete)
        return DI_OK;
    if (vkdiEntry.pKdiRegisterClassDelete(classId) != 0)
        return DI_ERR_NONFATAL;
    KdiRegisterClassSize key{classId, 0};
    kdi_register_class_sizes = avl_delete(kdi_register_class_sizes, &key, compare_class, free_class);
    return DI_OK;
}

uint32_t kdi_register_class_size(uint32_t classId) {
    KdiRegisterClassSize *known = find_class(classId);
    return known ? known->count : 0;
}

void kdi_destroy_register_class_sizes(void) {
    kdi_register_class_sizes = avl_destroy_tree(kdi_register_class_sizes, free_class);
}

int TaskRegisterClassRead(uint32_t classId, DiRegisterValueT *values) {
    if (!vkdiEntry.pKdiTaskRegisterClassRead)
        return gdi_DiRegisterClassRead(classId, values);
    uint32_t count = kdi_register_class_size(classId);
    if (count == 0)
        return DI_ERR_FATAL;
    auto *buf = static_cast<KdiRegisterValue *>(std::calloc(count, sizeof(KdiRegisterValue)));
    if (!buf)
        return DI_ERR_FATAL;
    if (vkdiEntry.pKdiTaskRegisterClassRead(classId, buf) != 0) {
        std::free(buf);
        return DI_ERR_NONFATAL;
    }
    for (uint32_t i = 0; i < count; i++)
        values[i] = from_library(buf[i]);
    std::free(buf);
    return DI_OK;
}

int TaskRegisterClassWrite(uint32_t classId, const DiRegisterValueT *values) {
    if (!vkdiEntry.pKdiTaskRegisterClassWrite)
        return gdi_DiRegisterClassWrite(classId, const_cast<DiRegisterValueT *>(values));
    uint32_t count = kdi_register_class_size(classId);
    if (count == 0)
        return DI_ERR_FATAL;
    auto *buf = static_cast<KdiRegisterValue *>(std::calloc(count, sizeof(KdiRegisterValue)));
    if (!buf)
        return DI_ERR_FATAL;
    for (uint32_t i = 0; i < count; i++)
        buf[i] = to_library(values[i]);
    uint32_t rc = vkdiEntry.pKdiTaskRegisterClassWrite(classId, buf);
    std::free(buf);
    return rc != 0 ? DI_ERR_NONFATAL : DI_OK;
}

uint32_t KdiGetCurrentTask(void) {
    return vkdiEntry.pKdiGetActiveTask ? vkdiEntry.pKdiGetActiveTask() : 0;
}

intptr_t KdiGetElems(uint32_t request, void *arg) {
    return vkdiEntry.pKdiGetList ? vkdiEntry.pKdiGetList(request, arg) : 0;
}

char *MeaningLessStringFTaskId(char *buf, uint32_t id) {
    for (int i = 7; i >= 0; i--, id >>= 4)
        buf[i] = "0123456789abcdef"[id & 0xF];
    buf[8] = '\0';
    return buf;
}

int TaskIdFMeaningLessString(const char *text, uint32_t *id) {
    uint32_t v = 0;
    *id = 0;
    if (!text)
        return 0;
    for (int i = 0; i < 8; i++) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return 0;
        v = v * 16 + (uint32_t)digit;
    }
    if (text[8] != '\0')
        return 0;
    *id = v;
    return 1;
}
