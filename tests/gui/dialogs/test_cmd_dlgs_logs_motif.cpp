// The playback and log dialogs from the resource file (tests' Xvfb), opened
// modeless with the menu record that picks their flavour: the command each
// button issues, the settings stored (absolute names, check boxes) and
// when nothing is issued, the buttons enabled by the log's state, refused
// names and files, and the command window's mode switched before an
// emulator playback.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/playback.h"
#include "gui/shell/openers.h"
#include "instrument/gdi.h"
#include "support/files.h"

namespace {

using namespace cmd_dlgs_testing;

// The directory against which the dialogs make typed names absolute; empty if it cannot be read.
std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

XvtWindow *vCommandWindow;
XvtWindow *FakeWinOfKind(int id) { return id == AWI_COMMAND ? vCommandWindow : nullptr; }
// Writes into the same list as the issued commands, so that a test can check that the mode is
// switched before the playback line.
void FakeSetMode(int mode) { vLines->push_back("<mode " + std::to_string(mode) + ">"); }

// Replaces the window lookup and the mode switch with fakes and provides a small real command file
// for playback. OpenFlavour picks playback or log by the resource id and the flavour by the menu
// id.
class FileDlg : public DlgFixture {
protected:
    FileDlg()
        : DlgFixture({"record_file", "record_file1", "record_autostart", "record_force_flushing", "cmdio_log_file",
                      "cmdio_log_force_flushing", "rawio_log_file", "rawio_log_force_flushing", "GDI_log_file",
                      "GDI_log_force_flushing", "qpkpback_file", "qpkpback_file1", "qpkpback_autostart",
                      "qpkpback_continuous", "emupback_file", "emupback_continuous"}) {}
    void SetUp() override {
        DlgFixture::SetUp();
        savedWinOfKind = shell_hooks.XvtWinHandleFAbstractWinId;
        shell_hooks.XvtWinHandleFAbstractWinId = FakeWinOfKind;
        savedSetMode = cmd_dlgs_set_cmd_mode;
        cmd_dlgs_set_cmd_mode = FakeSetMode;
        vCommandWindow = nullptr;
        // A relative name, so the typed and the stored absolute form differ. The process id keeps
        // test runs going on at the same time apart.
        local = "qpk_pb_" + std::to_string(getpid()) + ".cmd";
        if (FILE *f = std::fopen(local.c_str(), "w")) {
            std::fputs("s\n", f);
            std::fclose(f);
        }
    }
    void TearDown() override {
        shell_hooks.XvtWinHandleFAbstractWinId = savedWinOfKind;
        cmd_dlgs_set_cmd_mode = savedSetMode;
        std::remove(local.c_str());
        DlgFixture::TearDown();
    }
    void OpenFlavour(int rid, int menu) {
        // The dialog gets the address of req, so it is a member that lasts as long as the dialog
        // may be open.
        req = MenuDialogRequest{opener, menu};
        Open(rid, rid == 103 ? D_PLAYBACK_eh : D_LOG_eh, reinterpret_cast<long>(&req));
    }
    MenuDialogRequest req{};
    std::string local;
    XvtWindow *(*savedWinOfKind)(int) = nullptr;
    void (*savedSetMode)(int) = nullptr;
};

// The command carries the name as typed while the setting gets the absolute one. For "rec.cmd"
// with flushing, the line is ">!rec.cmd" and the setting is the current directory plus "/rec.cmd".
// The added "./" of a one-letter name appears only in the command.
TEST_F(FileDlg, StartingALogIssuesItsPrefixFlushMarkAndTheNameAsTyped) {
    struct Case {
        int menu;
        bool flush;
        const char *typed;
        const char *line;
        const char *setting;
    } cases[] = {
        {1215, true, "rec.cmd", ">!rec.cmd", "record_file"},
        {1215, false, "rec.cmd", ">rec.cmd", "record_file"},
        {1217, false, "io.log", ">>io.log", "cmdio_log_file"},
        {1004, true, "raw.log", ">&!raw.log", "rawio_log_file"},
        {1002, false, "calls.log", ">*calls.log", "GDI_log_file"},
        // A lone switch letter would close or switch the log instead.
        {1215, false, "c", ">./c", "record_file"},
        {1217, true, "t", ">>!./t", "cmdio_log_file"},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        OpenFlavour(106, c.menu);
        Type(10, c.typed);
        if (c.flush)
            Press(12);
        Press(1);
        EXPECT_FALSE(Alive()) << c.line;
        EXPECT_EQ(fake.interp.lines, Lines{c.line});
        EXPECT_EQ(Res(c.setting), Cwd() + "/" + c.typed) << c.line;
        // The flush choice is stored as well. The first case sets it for the record log, and the
        // second, which expects ">rec.cmd" without the mark, must not inherit it.
        DeleteRes("record_force_flushing");
        DeleteRes("cmdio_log_force_flushing");
        DeleteRes("rawio_log_force_flushing");
    }
}

// Runs each of the three buttons for each of the four logs; menu 1217 with button 4, for example,
// gives ">>t". No log is opened first, so what is tested is the command a button issues and not
// whether it is enabled.
TEST_F(FileDlg, CloseOnAndOffIssueTheFlavoursSwitches) {
    const struct {
        int menu;
        const char *prefix;
    } flavours[] = {{1215, ">"}, {1217, ">>"}, {1004, ">&"}, {1002, ">*"}};
    const struct {
        int button;
        char letter;
    } buttons[] = {{3, 'c'}, {4, 't'}, {5, 'f'}};
    for (const auto &f : flavours)
        for (const auto &b : buttons) {
            fake.interp.lines.clear();
            OpenFlavour(106, f.menu);
            Press(b.button);
            EXPECT_FALSE(Alive());
            EXPECT_EQ(fake.interp.lines, Lines{std::string(f.prefix) + b.letter});
        }
}

// Covers three states of the record log. With a file open, only closing and the switch to the
// other state are offered, on or off. With none open, the start and store buttons and the flush
// box are enabled and the three switches are disabled.
TEST_F(FileDlg, TheButtonsFollowTheLogsState) {
    FILE *fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    FILE *savedFp = vfpRecord;
    int16_t savedOn = vfRecord;
    // Copied as a string, because the buffer itself is overwritten two lines further on.
    std::string savedName = vsbRecord;
    vfpRecord = fp;
    std::snprintf(vsbRecord, sizeof vsbRecord, "/tmp/now.cmd");
    struct Case {
        int16_t on;
        bool start, store, flush, close, onButton, off;
    } cases[] = {
        {1, false, false, false, true, false, true},
        {0, false, false, false, true, true, false},
    };
    for (const Case &c : cases) {
        vfRecord = c.on;
        OpenFlavour(106, 1215);
        EXPECT_EQ(Enabled(1), c.start) << c.on;
        EXPECT_EQ(Enabled(6), c.store) << c.on;
        EXPECT_EQ(Enabled(12), c.flush) << c.on;
        EXPECT_EQ(Enabled(3), c.close) << c.on;
        EXPECT_EQ(Enabled(4), c.onButton) << c.on;
        EXPECT_EQ(Enabled(5), c.off) << c.on;
        // The open file's name is what the field and the setting show.
        EXPECT_EQ(Text(10), "/tmp/now.cmd");
        // Opening the dialog is enough to put the open file's name into the setting; no button has
        // been pressed.
        EXPECT_EQ(Res("record_file"), "/tmp/now.cmd");
        Close();
    }
    // The globals are put back before the stream is closed, so they never refer to a closed file.
    // The checks that follow rely on the restored state having no record file open.
    vfpRecord = savedFp;
    vfRecord = savedOn;
    std::snprintf(vsbRecord, sizeof vsbRecord, "%s", savedName.c_str());
    std::fclose(fp);

    OpenFlavour(106, 1215);
    EXPECT_TRUE(Enabled(1));
    EXPECT_TRUE(Enabled(6));
    EXPECT_TRUE(Enabled(12));
    EXPECT_FALSE(Enabled(3));
    EXPECT_FALSE(Enabled(4));
    EXPECT_FALSE(Enabled(5));
    Close();
}

// This log's state comes from the gdi logging functions instead of the record variables, so the
// test starts and suspends a real one. Suspended still counts as open: it can be closed, but no
// new log can be started.
TEST_F(FileDlg, ASuspendedCallLogOffersOnNotOff) {
    std::string path = "/tmp/qpk_calls_" + std::to_string(getpid()) + ".log";
    gdi_start_logging(path.c_str());
    gdi_suspend_logging();
    OpenFlavour(106, 1002);
    EXPECT_TRUE(Enabled(3));
    EXPECT_TRUE(Enabled(4));
    EXPECT_FALSE(Enabled(5));
    EXPECT_FALSE(Enabled(1));
    Close();
    gdi_stop_logging();
    std::remove(path.c_str());
}

TEST_F(FileDlg, StoreSavesTheSettingsAndIssuesNothing) {
    OpenFlavour(106, 1217);
    EXPECT_EQ(Title(), "Log Command Input/Output");
    Type(10, "out.log");
    // Controls 11 and 12 are the autostart and flush boxes, and 6 stores without starting the log.
    Press(11);
    Press(12);
    Press(6);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(Res("cmdio_log_file"), Cwd() + "/out.log");
    EXPECT_EQ(GetBoolRes("cmdio_log_autostart"), 1);
    EXPECT_EQ(GetBoolRes("cmdio_log_force_flushing"), 1);
    // This setting is not among the names given to the fixture, so the test removes it itself.
    DeleteRes("cmdio_log_autostart");

    OpenFlavour(103, 1204);
    // Storing does not look for the file, so a name that does not exist is accepted here, unlike
    // on OK.
    Type(6, "/nonexistent/x.cmd");
    Press(8);
    Press(9);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(Res("qpkpback_file"), "/nonexistent/x.cmd");
    EXPECT_EQ(GetBoolRes("qpkpback_autostart"), 1);
}

// The name becomes part of a command line, where a semicolon, a closing brace or a newline would
// end the command early and leave the rest to be read as another one. Both dialogs refuse it
// before storing or issuing anything.
TEST_F(FileDlg, NamesThatWouldEndTheCommandAreRefused) {
    const char *const names[] = {"a.log;q", "a.log}", "a.log\nq"};
    for (const char *name : names)
        for (int rid : {103, 106}) {
            OpenFlavour(rid, rid == 103 ? 1204 : 1215);
            Type(rid == 103 ? 6 : 10, name);
            Press(1);
            EXPECT_TRUE(Alive()) << name;
            EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{unsafe_file_name_message(name)});
            Close();
        }
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(Res("record_file"), "");
    EXPECT_EQ(Res("qpkpback_file"), "");
}

// A checked continuous box gives "<" and an unchecked one "<<". The mode is switched only if there
// is a command window, to 0 for menu 1204 and 1 for menu 1205, and before the playback line.
TEST_F(FileDlg, PlaybackStoresTheNameAbsoluteAndIssuesItAsTyped) {
    struct Case {
        int menu;
        bool uncheckContinuous;
        bool commandWindow;
        Lines lines;
        const char *setting;
    } cases[] = {
        {1204, false, false, {"<" + local}, "qpkpback_file"},
        {1204, true, false, {"<<" + local}, "qpkpback_file"},
        {1204, false, true, {"<mode 0>", "<" + local}, "qpkpback_file"},
        {1205, false, true, {"<mode 1>", "<" + local}, "emupback_file"},
        {1205, false, false, {"<" + local}, "emupback_file"},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        // The second case stores the box as unchecked. Without this the third would not open with
        // the default that is checked below.
        DeleteRes("qpkpback_continuous");
        DeleteRes("emupback_continuous");
        // Any window that is not null will do, since the fake mode switch does not use it.
        vCommandWindow = c.commandWindow ? opener : nullptr;
        OpenFlavour(103, c.menu);
        EXPECT_TRUE(Checked(7)) << c.menu;  // continuous without a setting
        Type(6, local);
        if (c.uncheckContinuous)
            Press(7);
        Press(1);
        EXPECT_FALSE(Alive());
        EXPECT_EQ(fake.interp.lines, c.lines) << c.menu;
        EXPECT_EQ(Res(c.setting), Cwd() + "/" + local);
        EXPECT_EQ(GetBoolRes(c.menu == 1204 ? "qpkpback_continuous" : "emupback_continuous"),
                  c.uncheckContinuous ? 0 : 1);
    }
}

// The file is looked for before anything is saved, so neither the name nor the continuous choice
// may reach the settings. Only the number of messages is checked, not the text.
TEST_F(FileDlg, AMissingPlaybackFileIsReportedAndNothingIsStored) {
    OpenFlavour(103, 1204);
    Type(6, "/nonexistent/none.cmd");
    Press(1);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(xvt_test_boxes_take().size(), 1u);
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(Res("qpkpback_file"), "");
    EXPECT_EQ(Res("qpkpback_continuous"), "");
    Close();
}

TEST_F(FileDlg, FlavoursGiveTitleFieldAndTheirOwnUnknownControlText) {
    SetRes("qpkpback_file", "/p/one.cmd");
    // The record dialog fills its field from this numbered entry, as record_file itself is not set
    // here.
    SetRes("record_file1", "/p/latest.cmd");
    SetRes("qpkpback_continuous", "FALSE");
    OpenFlavour(103, 1204);
    EXPECT_EQ(Title(), "Quorvex Playback");
    EXPECT_EQ(Text(6), "/p/one.cmd");
    EXPECT_FALSE(Checked(7));
    Press(5);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unrecognized control in \"D_PLAYBACK\""});
    EXPECT_TRUE(Alive());
    Close();
    // An unknown menu id keeps the last flavour's settings, without a title.
    OpenFlavour(103, 4711);
    EXPECT_EQ(Title(), "");
    EXPECT_EQ(Text(6), "/p/one.cmd");
    Close();

    OpenFlavour(106, 1215);
    EXPECT_EQ(Title(), "Record");
    EXPECT_EQ(Text(10), "/p/latest.cmd");
    Press(9);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unrecognized control in \"D_LOG\""});
    EXPECT_TRUE(Alive());
    Close();
}

}  // namespace
