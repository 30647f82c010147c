// Message boxes: the message's formatting, the buttons a question offers
// and what each answers, and the printed messages of a run without boxes.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/compiler.h"
#include "support/output.h"
#include "gui_up.h"

namespace {

// Checks message formatting as plain text first, then whole boxes against a back end that logs
// what would have been shown. Fmt and Raw both hand their arguments to notify_format_message, Fmt
// with the compiler checking the format and Raw without. The fixture brings the GUI up, switches
// boxes on and routes printed text into vPrinted, so a test can tell a shown message from a
// printed one. Which way a message goes depends on qpk_state, the visible switch and the exit
// switch, all shared by the whole process. Calls that end the program run in a child process.
std::string Fmt(const char *fmt, ...) QPK_PRINTF(1, 2);
std::string Fmt(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = notify_format_message(fmt, ap);
    va_end(ap);
    return text;
}

// Formats the compiler would refuse: texts from outside.
std::string Raw(const char *fmt, ...) {
    // Same body as Fmt, but declared without QPK_PRINTF, so a null string, an unknown conversion
    // or a lone percent sign can be passed on purpose.
    va_list ap;
    va_start(ap, fmt);
    std::string text = notify_format_message(fmt, ap);
    va_end(ap);
    return text;
}

// Both texts are held by value, so a row stays valid after the arguments that produced it are
// gone.
struct Case {
    const char *what;
    std::string got;
    std::string want;
};

// Each conversion has to take exactly its own argument, or the ones after it read the wrong value.
// In "%y %d" the unknown %y is copied and takes nothing, so 3 still reaches %d. The short sizes
// wrap as in printf: 300 - 256 = 44 for %hhd and 70000 - 65536 = 4464 for %hu.
TEST(NotifyFormat, ConversionsTakeTheirArgumentsAsPrintfDoes) {
    std::string a1000(500, 'a');
    a1000 += std::string(500, 'z');
    // A box holds 488 characters. A longer string keeps (488 - 3) / 2 = 242 characters from each
    // end around the dots, 487 in all. After 400 characters, 88 are left, so the second string
    // keeps (88 - 3) / 2 = 42 from each end.
    std::string cut = std::string(242, 'a') + "..." + std::string(242, 'z');
    std::string b400(400, 'b'), c400(400, 'c');
    int untouched = -1;
    // The Fmt and Raw calls run while this array is built, so the loop below only compares
    // finished texts.
    const Case cases[] = {
        {"a long %s at the start keeps both ends", Fmt("%s", a1000.c_str()), cut},
        {"a long %s in the room left", Fmt("%s%s", b400.c_str(), c400.c_str()),
         b400 + std::string(42, 'c') + "..." + std::string(42, 'c')},
        {"doubled percent", Fmt("100%% sure"), "100% sure"},
        {"a double", Fmt("%.2f", 3.14159), "3.14"},
        {"a long", Fmt("%ld", 1234567890123L), "1234567890123"},
        {"a long long and a size", Fmt("%lld/%zu", -5LL, (size_t)9), "-5/9"},
        {"a width on a string, then an int", Fmt("%10s|%d", "ab", 5), "        ab|5"},
        {"an unsigned, then a string", Fmt("%u %s", 7u, "x"), "7 x"},
        {"a width from the arguments", Fmt("%*d|%-*s|", 5, 42, 3, "a"), "   42|a  |"},
        {"a precision from the arguments", Fmt("%.*s", 2, "abcdef"), "ab"},
        {"flags", Fmt("%+d %#x %05.1f", 3, 255, 2.25), "+3 0xff 002.2"},
        {"short ones", Fmt("%hhd %hu", 300, 70000), "44 4464"},
        {"octal, char, i", Fmt("%o%c%i", 8, 'Z', -1), "10Z-1"},
        {"a null string", Raw("%s", static_cast<const char *>(nullptr)), "(null)"},
        {"a null string with a width", Raw("%7s", static_cast<const char *>(nullptr)), " (null)"},
        {"not a conversion takes nothing", Raw("%y %d", 3), "%y 3"},
        {"a lone percent at the end", Raw("50%"), "50%"},
        {"a pointer", Fmt("%p", static_cast<void *>(nullptr)), "(nil)"},
        {"%n writes nothing", Fmt("ab%n", &untouched), "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // An ordinary %n would have stored 2 here, the length of "ab"; the start value of -1 shows
    // that nothing was written.
    EXPECT_EQ(untouched, -1);
}

// Only a %s argument is shortened in the middle; literal text and numbers simply stop at character
// 488.
TEST(NotifyFormat, NeverLongerThanTheBox) {
    std::string long600(600, 'x');
    EXPECT_EQ(Fmt("%s", long600.c_str()).size(), 487u);
    // The text itself, and a conversion, are cut where the room ends.
    EXPECT_EQ(Raw(long600.c_str()), std::string(488, 'x'));
    // 480 characters leave room for 8, so the ninth digit of 123456789 is dropped.
    std::string text(480, 'y');
    EXPECT_EQ(Fmt("%s%d", text.c_str(), 123456789), text + "12345678");
    // A percent sign counts twice: 244 of them fill the box.
    std::string percents;
    // Builds 600 percent signs. As an argument they are ordinary characters and get the 242 + dots
    // + 242 cut; as a format each pair prints one sign but uses up two places, so 488 / 2 = 244
    // come out.
    for (int i = 0; i < 300; i++)
        percents += "%%";
    std::string shown = Fmt("%s", percents.c_str());
    EXPECT_EQ(shown.substr(0, 245), std::string(242, '%') + "...") << "an argument's percent signs are its own text";
    EXPECT_LE(shown.size(), 488u);
    EXPECT_EQ(Fmt(percents.c_str()), std::string(244, '%'));
    // A huge width must be held to the room left instead of being written out in full; the padding
    // alone fills the box and "tail" finds no place.
    std::string huge = Fmt("%999999d|%s", 1, "tail");
    EXPECT_EQ(huge.size(), 488u);
}

// Labels and answers are looked up by a single flag bit. No bit (0), two bits (3) or an unknown
// bit (128) gives the "Hit me!" label and answer 4, the same as OK.
TEST(NotifyButtons, LabelsAndAnswers) {
    struct Row {
        int flag;
        const char *label;
        int answer;
    };
    const Row rows[] = {{1, "OK", 4},      {2, "Cancel", 1}, {4, "Abort", 0},     {8, "Retry", 5},
                        {16, "Ignore", 2}, {32, "Yes", 6},   {64, "No", 3},       {0, "Hit me!", 4},
                        {3, "Hit me!", 4}, {128, "Hit me!", 4}};
    for (const Row &r : rows) {
        EXPECT_STREQ(notify_button_label(r.flag), r.label) << r.flag;
        EXPECT_EQ(notify_answer_of_button(r.flag), r.answer) << r.flag;
    }
}

std::vector<std::string> vPrinted;
// Stands in as print_hook: it keeps a copy of the text and hands the same pointer back.
const char *Capture(const char *text, void *) {
    vPrinted.push_back(text);
    return text;
}

// The GUI up on the recording back end, boxes shown.
class NotifyBoxes : public ::testing::Test {
protected:
    GuiUp gui;
    // The back end is reset before the GUI comes up on it. The hook goes in last, after vPrinted
    // is emptied, so a test starts with no printed text.
    void SetUp() override {
        xvt_test_reset(true);
        gui.Enter();
        notify_set_visible(1);
        vPrinted.clear();
        print_hook = Capture;
    }
    // Boxes are switched on again because some tests leave them off, and the setting outlives the
    // fixture.
    void TearDown() override {
        gui.Leave();
        notify_set_visible(1);
        print_hook = nullptr;
        xvt_test_reset(false);
    }
    // The box lines of the log.
    static std::vector<std::string> Boxes() {
        // Taking the log also empties it, so each call reports only what happened since the last
        // one. Lines other than boxes and beeps are dropped.
        std::vector<std::string> boxes;
        for (const std::string &line : xvt_test_log_take())
            if (line.rfind("box", 0) == 0 || line == "beep")
                boxes.push_back(line);
        return boxes;
    }
};

// The box has three places, and an unused one shows as an empty label. The default moves to the
// front, so the pressed position must be mapped back through the new order: with Yes and No
// offered and No the default, position 0 answers No. Without a default the buttons keep their
// usual order.
TEST_F(NotifyBoxes, QuestionsOfferTheDefaultFirst) {
    struct Row {
        int buttons, defaultButton, press;
        const char *shown;
        int answer;
    };
    const Row rows[] = {
        {NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES, 0, "box_buttons \"Yes\" \"No\" \"\"", NOTIFY_ANS_YES},
        {NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES, 1, "box_buttons \"Yes\" \"No\" \"\"", NOTIFY_ANS_NO},
        {NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO, 0, "box_buttons \"No\" \"Yes\" \"\"", NOTIFY_ANS_NO},
        {NOTIFY_BTN_OK | NOTIFY_BTN_CANCEL, 0, 0, "box_buttons \"OK\" \"Cancel\" \"\"", NOTIFY_ANS_OK},
        {NOTIFY_BTN_OK | NOTIFY_BTN_CANCEL, 0, 1, "box_buttons \"OK\" \"Cancel\" \"\"", NOTIFY_ANS_CANCEL},
        // A default that is not offered still comes first; a fourth is left out.
        {NOTIFY_BTN_ABORT | NOTIFY_BTN_RETRY | NOTIFY_BTN_IGNORE, NOTIFY_BTN_OK, 2,
         "box_buttons \"OK\" \"Abort\" \"Retry\"", NOTIFY_ANS_RETRY},
        // Stray bits make one button of their own, answering Abort.
        {NOTIFY_BTN_YES | 0x100, 0, 1, "box_buttons \"Yes\" \"Hit me!\" \"\"", NOTIFY_ANS_ABORT},
        // A button the box does not have answers Abort.
        {NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES, 2, "box_buttons \"Yes\" \"No\" \"\"", NOTIFY_ANS_YES},
    };
    for (const Row &r : rows) {
        // The press is scripted beforehand, because notify returns only once the question is
        // answered.
        xvt_test_script_ask(r.press);
        EXPECT_EQ(notify(NOTIFY_QUESTION, r.buttons, r.defaultButton, "Go on with %s?", "it"), r.answer)
            << r.shown << " press " << r.press;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"box ask \"Go on with it?\"", r.shown}));
    }
    EXPECT_TRUE(vPrinted.empty());
}

// The message is formatted once. Percent signs that arrive inside an argument are text and must
// not be read as conversions by a later step.
TEST_F(NotifyBoxes, NotesAndErrorsShowTheirTextAsWritten) {
    EXPECT_EQ(notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", "file %s.c at 100%"), NOTIFY_ANS_OK);
    EXPECT_EQ(notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Error %d", 7), NOTIFY_ANS_OK);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"box note \"file %s.c at 100%\"", "box error \"Error 7\""}));
    EXPECT_EQ(notify_prints_instead_of_pops_up(), 0);
    EXPECT_EQ(notify_inhibit_popups(), 0);
}

// With nobody to press a button, a question answers its default, or OK in the row that names none.
// Even a fatal message returns to the caller here.
TEST_F(NotifyBoxes, SwitchedOffTheyPrintAndAnswerTheDefault) {
    EXPECT_EQ(notify_set_visible(0), 0);
    EXPECT_EQ(notify_prints_instead_of_pops_up(), 1);
    EXPECT_EQ(notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO, "Sure?"), NOTIFY_ANS_NO);
    EXPECT_EQ(notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "bad %s", "x"), NOTIFY_ANS_OK);
    EXPECT_EQ(notify(NOTIFY_QUESTION, NOTIFY_BTN_OK | NOTIFY_BTN_CANCEL, 0, "q"), NOTIFY_ANS_OK);
    EXPECT_EQ(notify(NOTIFY_FATAL, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "fatal"), NOTIFY_ANS_OK) << "prints, goes on";
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    // The hook receives the text without a line end, unlike the standard error output in the next
    // test.
    EXPECT_EQ(vPrinted, (std::vector<std::string>{"Sure?", "bad x", "q", "fatal"}));
}

// Before the GUI is up, and in the windowless front end (its states run up
// to 2 as well, with no toolkit application), as the interpreter prints.
TEST_F(NotifyBoxes, WithoutTheGuiEveryMessagePrintsWithALineEnd) {
    for (bool windowless : {false, true}) {
        // State 2 alone does not mean that boxes can pop up. The windowless case keeps that state
        // and clears the task window's handler, which is what tells it apart from the running GUI.
        qpk_state = windowless ? 2 : 0;
        if (windowless)
            xvt_be_task_window()->handler = nullptr;
        EXPECT_EQ(notify_prints_instead_of_pops_up(), 1);
        testing::internal::CaptureStderr();
        // The "%s" inside the file name must survive, so the finished message may not be printed
        // as a format again.
        EXPECT_EQ(notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "File \"%s\" not found", "a%sb"),
                  NOTIFY_ANS_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "File \"a%sb\" not found\n");
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
}

using NotifyBoxesDeath = NotifyBoxes;

// The child's log, on its way out.
void PrintLog() {
    // Runs through atexit in the child process; the brackets mark where each log line starts and
    // ends for the pattern that is matched.
    for (const std::string &line : xvt_test_log_take())
        fprintf(stderr, "[%s]\n", line.c_str());
}

TEST_F(NotifyBoxesDeath, AFatalErrorBeepsAndEndsThroughTheFatalBox) {
    // The exit status is cleared first, so the 1 must come from the fatal path, and the log is
    // emptied so that only this message's entries are printed. The pattern wants the beep directly
    // before the box.
    EXPECT_EXIT(
        {
            xvt_app_exit_status = 0;
            xvt_test_log_take();
            atexit(PrintLog);
            notify(NOTIFY_FATAL, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "QPK error - %s", "gone");
        },
        testing::ExitedWithCode(1), "\\[beep\\]\n\\[box fatal \"QPK error - gone\"\\]");
}

TEST_F(NotifyBoxes, TheExitSwitchPrintsEveryMessage) {
    notify_set_exit(1);
    // Callers that see 1 here may print for themselves and skip notify, and then the run would not
    // end. With the exit switch on, the answer is therefore 0 although no box will be shown.
    EXPECT_EQ(notify_prints_instead_of_pops_up(), 0) << "reporters hand their messages to notify";
    notify_set_exit(0);
    EXPECT_EQ(notify_prints_instead_of_pops_up(), 1) << "the exit switch leaves boxes off";
}

TEST_F(NotifyBoxesDeath, TheExitSwitchEndsTheRunAfterThePrintedMessage) {
    struct Start {
        int state;
        const char *printed;
    };
    // While the GUI is up the message goes to the command output, before
    // it to standard error.
    for (const Start &start : {Start{2, "printed: File \"nosuch.abs\" not found"},
                               Start{0, "File \"nosuch.abs\" not found\n"}}) {
        // The state, the switch and the hook are changed in the child only. If notify came back,
        // the child would leave with status 0 and fail the expected status 1.
        EXPECT_EXIT(
            {
                qpk_state = start.state;
                notify_set_exit(1);
                print_hook = [](const char *text, void *) -> const char * {
                    // The prefix shows that the text came through the hook and not directly to
                    // standard error.
                    fprintf(stderr, "printed: %s", text);
                    return text;
                };
                notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "File \"%s\" not found", "nosuch.abs");
                fprintf(stderr, "still running\n");
                std::_Exit(0);
            },
            testing::ExitedWithCode(1), start.printed);
    }
}

}  // namespace
