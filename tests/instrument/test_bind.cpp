// Binding of the debug-instrument library: all sixty names or nothing, the
// library closed again after a failed bind, the loader's text once, and the
// forwarders reaching the bound entries.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "instrument/bind.h"

namespace {

struct FakeDiProbe {
    DiUInt32T stateHandle;
    DiBoolT deleteFlag;
};

const char *const kEntryNames[] = {
#define NAME(name) #name,
    DI_ENTRY_POINTS(NAME)
#undef NAME
};

std::string FakeLibrary(const std::string &name) {
    return std::string(FAKEDI_DIR) + "/" + name + ".so";
}

bool StillLoaded(const std::string &path) {
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    dlclose(h);
    return true;
}

bool TableEmpty() {
    bool empty = true;
#define CHECK_SLOT(name) empty = empty && DigdiEntryTable.name == nullptr;
    DI_ENTRY_POINTS(CHECK_SLOT)
#undef CHECK_SLOT
    return empty;
}

class BindTest : public ::testing::Test {
  protected:
    void TearDown() override {
        _digdi_dllclose();
        while (_digdi_dllerror()) {
        }
    }
};

TEST_F(BindTest, FullLibraryBindsAndForwardersReachIt) {
    std::string path = FakeLibrary("fakedi_full");
    ASSERT_EQ(_digdi_dllopen(path.c_str()), 0) << _digdi_dllerror();
    EXPECT_EQ(_digdi_dllerror(), nullptr);
    EXPECT_EQ(_digdi_dlldynamic(), 1);
    ASSERT_NE(_digdi_dll_instance(), nullptr);

    DiUInt32T version = 0;
    EXPECT_EQ(DiGdiVersion(&version), DI_OK);
    EXPECT_EQ(version, DI_INTERFACE_VERSION);
    const char *text = nullptr;
    EXPECT_EQ(DiErrorGetMessage(&text), DI_OK);
    EXPECT_STREQ(text, "fake instrument error");

    // The state handle arrives whole, the delete flag as a byte.
    auto probe = reinterpret_cast<FakeDiProbe *(*)()>(dlsym(_digdi_dll_instance(), "fakedi_probe"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(DiStateClose(0x89ABCDEFu, 1), DI_OK);
    EXPECT_EQ(probe()->stateHandle, 0x89ABCDEFu);
    EXPECT_EQ(probe()->deleteFlag, 1);

    _digdi_dllclose();
    EXPECT_FALSE(StillLoaded(path));
    EXPECT_TRUE(TableEmpty());
    EXPECT_EQ(DiGdiVersion(&version), DI_ERR_STATE);
}

// Every name counts, also the nine the system never calls.
TEST_F(BindTest, LibraryLackingAnyOneNameIsRefusedAndClosed) {
    for (const char *name : kEntryNames) {
        SCOPED_TRACE(name);
        std::string path = FakeLibrary(std::string("fakedi_no_") + name);
        EXPECT_EQ(_digdi_dllopen(path.c_str()), -1);
        EXPECT_FALSE(StillLoaded(path));
        EXPECT_TRUE(TableEmpty());
        const char *text = _digdi_dllerror();
        ASSERT_NE(text, nullptr);
        EXPECT_NE(std::string(text).find(name), std::string::npos) << text;
        EXPECT_EQ(_digdi_dllerror(), nullptr);
    }
}

TEST_F(BindTest, FailedBindLeavesNoSlotOfTheClosedLibrary) {
    ASSERT_EQ(_digdi_dllopen(FakeLibrary("fakedi_no_DiProcess").c_str()), -1);
    DiUInt32T version = 0;
    // DiGdiVersion comes before the missing name in binding order.
    EXPECT_EQ(DiGdiVersion(&version), DI_ERR_STATE);
    EXPECT_EQ(version, 0u);
    // A close after the failed bind must not close the library again.
    _digdi_dllclose();
}

TEST_F(BindTest, LoaderErrorTextIsGivenOnceThenNull) {
    EXPECT_EQ(_digdi_dllerror(), nullptr);
    EXPECT_EQ(_digdi_dllopen("/nonexistent/instrument.so"), -1);
    const char *text = _digdi_dllerror();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find("/nonexistent/instrument.so"), std::string::npos) << text;
    EXPECT_EQ(_digdi_dllerror(), nullptr);
}

#ifdef SIM_LIBRARY
TEST_F(BindTest, OurSimulatorBinds) {
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    DiUInt32T version = 0;
    EXPECT_EQ(DiGdiVersion(&version), DI_OK);
    EXPECT_EQ(version, DI_INTERFACE_VERSION);
}
#endif

} // namespace
