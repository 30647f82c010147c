// Binding a kernel-awareness library: the test library's variants loaded for
// real. Each test opens the library itself first, so the library stays
// mapped (and its records readable) after the binder's close.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "target/di.h"
#include "rtos/ksm.h"
#include "tests/rtos/kdi_stub.h"

namespace {

struct Pinned {
    void *handle = nullptr;
    KdiStub *stub = nullptr;
    explicit Pinned(const char *path) {
        handle = dlopen(path, RTLD_NOW);
        if (!handle)
            return;
        auto control = reinterpret_cast<KdiStubControlFn>(dlsym(handle, "kdistub_control"));
        stub = control ? control() : nullptr;
        if (stub) {
            stub->nCalls = 0;
            stub->answer = 0;
            stub->version = "1.2.0";
        }
    }
    ~Pinned() {
        if (handle)
            dlclose(handle);
    }
    int Count(const char *name) const {
        int n = 0;
        for (int i = 0; i < stub->nCalls; i++)
            n += std::strcmp(stub->calls[i].name, name) == 0;
        return n;
    }
    const KdiStubCall *Last(const char *name) const {
        for (int i = stub->nCalls; i-- > 0;)
            if (std::strcmp(stub->calls[i].name, name) == 0)
                return &stub->calls[i];
        return nullptr;
    }
};

struct Binding : ::testing::Test {
    void TearDown() override { _ksm_dllclose(); }
};

// Nothing reaches a library through the forwarders: they answer their fixed
// values and the library records no call.
void ExpectUnbound(const Pinned &lib) {
    int before = lib.stub->nCalls;
    EXPECT_EQ(KdiOpen({0x120}, {0x110}, 0, nullptr, nullptr), 2u);
    EXPECT_EQ(KdiTaskRegisterRead(1, nullptr), 2u);
    EXPECT_EQ(KdiGetActiveTask(), 0u);
    EXPECT_EQ(KdiGetKdiVersion(), nullptr);
    KdiEventOccurred(3);
    KdiWindowDestroy(nullptr, 0);
    EXPECT_EQ(lib.stub->nCalls, before);
    EXPECT_EQ(_ksm_dll_instance(), nullptr);
}

TEST_F(Binding, TheFullLibraryBindsEveryEntry) {
    Pinned lib(KDISTUB_FULL);
    ASSERT_NE(lib.stub, nullptr) << dlerror();
    lib.stub->activeTask = 0x1a2b;
    ASSERT_EQ(_ksm_dllopen(KDISTUB_FULL), 0) << _ksm_dllerror();
    EXPECT_EQ(lib.Count("KdiGetKdiVersion"), 1);  // the binder's own call
    EXPECT_NE(_ksm_dll_instance(), nullptr);
    EXPECT_STREQ(KdiGetKdiVersion(), "1.2.0");
    EXPECT_EQ(KdiGetActiveTask(), 0x1a2bu);
    KdiEventOccurred(6);
    EXPECT_EQ(lib.Last("KdiEventOccurred")->a, 6u);

    // The two version records arrive by value, in order.
    char arg0[] = "qpk";
    char *argv[] = {arg0, nullptr};
    lib.stub->answer = 9;
    EXPECT_EQ(KdiOpen({0x120}, {0x110}, 1, argv, nullptr), 9u);
    const KdiStubCall *open = lib.Last("KdiOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->a, 0x120u);
    EXPECT_EQ(open->b, 0x110u);
    EXPECT_EQ(open->c, 1u);
    EXPECT_EQ(open->p, reinterpret_cast<uintptr_t>(argv));

    _ksm_dllclose();
    ExpectUnbound(lib);
}

TEST_F(Binding, ALibraryWithoutAVersionEntryBinds) {
    Pinned lib(KDISTUB_NOVERSION);
    ASSERT_NE(lib.stub, nullptr) << dlerror();
    ASSERT_EQ(_ksm_dllopen(KDISTUB_NOVERSION), 0) << _ksm_dllerror();
    EXPECT_EQ(KdiGetKdiVersion(), nullptr);
    EXPECT_EQ(KdiClose(), 0u);
    EXPECT_EQ(lib.Count("KdiClose"), 1);
}

// The debugger never calls KdiTaskNameFTaskId, yet a library without it is
// refused, and the text says which entry is missing even though the loader
// forgets its text when the handle is closed.
TEST_F(Binding, ALibraryWithoutATaskNameEntryIsRefusedWithTheEntryNamed) {
    Pinned lib(KDISTUB_NOTASKNAME);
    ASSERT_NE(lib.stub, nullptr) << dlerror();
    lib.stub->activeTask = 5;
    EXPECT_EQ(_ksm_dllopen(KDISTUB_NOTASKNAME), -1);
    const char *why = _ksm_dllerror();
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::strstr(why, "KdiTaskNameFTaskId"), nullptr) << why;
    EXPECT_EQ(_ksm_dllerror(), nullptr);
    ExpectUnbound(lib);
}

TEST_F(Binding, AFileThatCannotBeOpenedGivesTheLoadersTextOnce) {
    EXPECT_EQ(_ksm_dllopen("/nonexistent/kdi_none.so"), -1);
    const char *why = _ksm_dllerror();
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::strstr(why, "kdi_none.so"), nullptr) << why;
    EXPECT_EQ(_ksm_dllerror(), nullptr);
    EXPECT_EQ(_ksm_dll_instance(), nullptr);
}

TEST_F(Binding, TheEntryCopiesAreTheForwardersOrNothing) {
    kdi_set_entry_copies(0);
    EXPECT_EQ(vkdiEntry.pKdiOpen, &KdiOpen);
    EXPECT_EQ(vkdiEntry.pKdiGetKdiVersion, &KdiGetKdiVersion);
    EXPECT_EQ(vkdiEntry.pKdiWindowDestroy, &KdiWindowDestroy);
    kdi_set_entry_copies(1);
    const KdiEntryCopies none{};
    EXPECT_EQ(std::memcmp(&vkdiEntry, &none, sizeof none), 0);
}

// ---- records that cross the interface ----------------------------------------------------

TEST(KdiRecords, AnAddressIsAByteCopyOfTheInstruments) {
    DiAddrT x{};
    x.dnMemSpace = 2;
    x.dvOffset.b[5] = 0x12;
    x.dvOffset.b[6] = 0x34;
    x.dvOffset.b[7] = 0x56;
    KdiAddress k;
    std::memcpy(&k, &x, sizeof k);
    EXPECT_EQ(k.dnMemSpace, 2u);
    const uint8_t offset[8] = {0, 0, 0, 0, 0, 0x12, 0x34, 0x56};
    EXPECT_EQ(std::memcmp(k.dvOffset.b, offset, 8), 0);
    EXPECT_EQ(std::memcmp(&k, &x, 12), 0);
}

TEST_F(Binding, ARegisterValueIsWrittenAsACopy) {
    Pinned lib(KDISTUB_FULL);
    ASSERT_NE(lib.stub, nullptr) << dlerror();
    ASSERT_EQ(_ksm_dllopen(KDISTUB_FULL), 0) << _ksm_dllerror();
    KdiRegisterValue value{{{0, 0, 0, 0, 0, 0xab, 0xcd, 0xef}}, 1};
    const KdiRegisterValue before = value;
    EXPECT_EQ(KdiTaskRegisterWrite(17, value), 0u);
    const KdiStubCall *write = lib.Last("KdiTaskRegisterWrite");
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->a, 17u);
    EXPECT_EQ(std::memcmp(&write->value, &before, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&value, &before, sizeof before), 0);  // the library changed its copy
}

}  // namespace
