// The instrument's application I/O call-backs on the DIO streams.
#include <cerrno>
#include <chrono>
#include <thread>

#include "exec/applio.h"
#include "gui/datawin/datawin.h"
#include "ios_testing.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"

namespace {

using ApplioTest = IosTest;

std::string printed;
// Collects what is printed and returns the text unchanged. The test empties the string first, as
// nothing else does.
const char *Keep(const char *text, void *) {
    printed += text;
    return text;
}

// Stream 4 is never opened here: the call-back itself creates it and binds it to the file its
// setting names. The error starts at 7 to show that success writes 0.
TEST_F(ApplioTest, OutputSetsUpTheStreamFromItsSettings) {
    Put("out.txt", "");
    SetRes("CXapp.abs&DIO4&file", "out.txt");
    char bytes[] = "xyz";
    DiUInt32T count = 3, error = 7;
    EXPECT_EQ(applio_output_callback(DI_CB_APPLI_OUTPUT, 4, &count, bytes, &error),
              DI_CB_APPLI_OUTPUT);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Slurp("out.txt"), "xyz");
    EXPECT_EQ(ios_stream_is_created(4, IOS_DIO), 1);
}

TEST_F(ApplioTest, InputTellsTheInstrumentWhatArrived) {
    SetRes("CXapp.abs&DIO0&terminal", "K");
    terminal_feed("K", "ab", 2);
    char buf[16];
    // The count goes in as the buffer's size, 16, and comes back as the number of bytes that
    // arrived, 2.
    DiUInt32T count = 16, error = 0;
    applio_input_callback(DI_CB_APPLI_INPUT, 0, &count, buf, &error);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(std::string(buf, 2), "ab");
}

TEST_F(ApplioTest, WithoutTheGuiInputFromAnEmptyTerminalIsRefusedAtOnce) {
    SetRes("CXapp.abs&DIO0&terminal", "K");
    // Were the read to wait for the window, only a halt would end it.
    std::thread halt([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        flag_halt_request(0);
    });
    char buf[4];
    DiUInt32T count = 4, error = 0;
    auto start = std::chrono::steady_clock::now();
    applio_input_callback(DI_CB_APPLI_INPUT, 0, &count, buf, &error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Joined before the reset: a halt flagged after it would stay set for the next test.
    halt.join();
    reset_halt_request(0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(error, static_cast<DiUInt32T>(EIO));
    EXPECT_EQ(Messages(), "Cannot read DIO stream 0: its input is a terminal window, and there are no windows "
                          "without the GUI.\n");
}

// The count of 4 must come back as 0, since the instrument takes it for the bytes moved; EBADF
// tells it why.
TEST_F(ApplioTest, AFailedTransferMovedNothingAndSaysWhy) {
    ASSERT_EQ(ios_wopen(IOS_DIO, "K"), 0);
    ios_stream_set_enabled(0, IOS_DIO, 0);
    char buf[4];
    DiUInt32T count = 4, error = 0;
    applio_input_callback(DI_CB_APPLI_INPUT, 0, &count, buf, &error);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(error, static_cast<DiUInt32T>(EBADF));
    EXPECT_EQ(Messages(), "DIO stream 0 is disabled.\n");
}

// The dump prints its heading and no stream beneath it. Asking for redirection to DDE has no
// effect: the state still reads 0 afterwards.
TEST_F(ApplioTest, NoOutputIsPendingAndNoneGoesToDde) {
    printed.clear();
    print_hook = Keep;
    applio_redirect_output_to_DDE(1);
    applio_dump_output_buffers();
    // The hook is global, so it is taken out before the checks.
    print_hook = nullptr;
    EXPECT_EQ(printed, "Application Output pending:\n");
    EXPECT_EQ(applio_redirected_output_to_DDE(), 0);
}

} // namespace
