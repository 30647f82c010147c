// Shared GUI services on the recording back end: radio groups and their
// settings, file checks and the file-open box, directory listings, string
// lists and the icon slots of top-level windows.
#include <gtest/gtest.h>

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/framework/color.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "support/sys.h"
#include "gui_up.h"

namespace {

using Texts = std::vector<std::string>;

// The walk goes from the first element to the last, so comparing the result checks the order of
// the list as well as its texts.
Texts ListTexts(SLIST list) {
    Texts texts;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        texts.push_back(xvt_slist_get(list, e, nullptr));
    return texts;
}

// Each test runs on a reset back end with no settings stored, its own scratch directory and one
// document window whose handler answers 0 to every event. TearDown calls gui.Leave() before
// xvt_test_reset(false), the reverse of the order in SetUp.
class Services : public ::testing::Test {
protected:
    GuiUp gui;
    std::string scratch;
    WINDOW win = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        gui.Enter();
        notify_set_visible(1);
        DeleteAllRes();
        // mkdtemp writes the generated name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/qpk_services_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        scratch = tmpl;
        RCT r{0, 0, 300, 200};
        win = xvt_win_create(W_DOC, &r, "services", 0, nullptr, WSF_NONE, EM_ALL,
                             [](WINDOW, EVENT *) -> long { return 0; }, 0);
    }
    void TearDown() override {
        gui.Leave();
        xvt_test_reset(false);
        DeleteAllRes();
        // Permissions come back before the removal because rm cannot empty a directory that its
        // owner may not write or search.
        std::string cmd = "chmod -R u+rwx '" + scratch + "' && rm -rf '" + scratch + "'";
        if (system(cmd.c_str()) != 0)
            ADD_FAILURE() << "scratch tree left: " << scratch;
    }
    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before the path is handed out. A second call with the same name replaces the content.
    std::string Make(const std::string &name, const std::string &content = "x\n") {
        std::string path = scratch + "/" + name;
        std::ofstream(path) << content;
        return path;
    }
    // The id also shifts the button down: 11, 12 and 13 get tops of 21, 22 and 23. The rectangles
    // overlap, which does not matter here because the tests reach the buttons by id.
    WINDOW Radio(int id) {
        RCT r{10, (short)(10 + id), 100, (short)(30 + id)};
        return xvt_ctl_create(WC_RADIOBUTTON, &r, "r", win, 0, 0, id);
    }
    // Taking the boxes also empties the record, so each comparison covers just what was shown
    // since the call before.
    static Texts Boxes() { return xvt_test_boxes_take(); }
};

TEST_F(Services, ExistsSaysWhyAFileCannotBeRead) {
    std::string file = Make("a.c");
    std::string dir = scratch + "/sub";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string missing = scratch + "/nosuch";
    struct Row {
        std::string path;
        int result;
        std::string box;
    };
    const Row rows[] = {
        {"", 0, "No file specified"},
        {missing, 0, std::string(SbFError(ENOENT)) + ": \"" + missing + "\""},
        {dir, 0, "\"" + dir + "\" is not a regular file"},
        {file, 1, ""},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(exists(r.path.c_str()), r.result) << r.path;
        // An empty box text stands for no box at all. Texts{r.box} alone would then expect one box
        // with an empty text, hence the separate case.
        EXPECT_EQ(Boxes(), r.box.empty() ? Texts{} : Texts{r.box}) << r.path;
    }
    // A null path is answered like the empty one in the first row: result 0 and the same box.
    EXPECT_EQ(exists(nullptr), 0);
    EXPECT_EQ(Boxes(), Texts{"No file specified"});
}

// Whether the file can be read, not its owner's bit.
TEST_F(Services, ExistsAsksWhetherTheFileCanBeRead) {
    // Without root, mode 0 shuts out the owner too, so the check can run directly in this process.
    if (geteuid() != 0) {
        std::string file = Make("locked.c");
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        EXPECT_EQ(exists(file.c_str()), 0);
        EXPECT_EQ(Boxes(), Texts{"No permission to read \"" + file + "\""});
        return;
    }
    // Root reads everything: a child checks as nobody, another user than
    // the files' owner.
    ASSERT_EQ(chmod(scratch.c_str(), 0755), 0);
    // mkdtemp creates the directory with mode 0700, so without the chmod above the child could not
    // reach any file and the rows expecting 1 would fail.
    struct Row {
        mode_t mode;
        int result;
    };
    // 0600 lets just the owner read, so the child gets 0. With 0004 the owner's bit is clear but
    // others may read, so it gets 1.
    const Row rows[] = {{0600, 0}, {0004, 1}, {0644, 1}, {0, 0}};
    for (const Row &r : rows) {
        // The mode goes into the name in decimal, so 0600 becomes m384.c and each row has its own
        // file.
        std::string file = Make("m" + std::to_string(r.mode) + ".c");
        ASSERT_EQ(chmod(file.c_str(), r.mode), 0);
        Texts box;
        if (!r.result)
            box.push_back("No permission to read \"" + file + "\"");
        // The statement runs in a child process, so giving up root there leaves the test itself
        // unchanged. The group goes first, since setgid is refused once the user is no longer
        // root. The box is recorded in the child's memory and must be compared there; exit code 0
        // reports a match, 1 a mismatch and 3 that root could not be dropped.
        EXPECT_EXIT(
            {
                if (setgid(65534) != 0 || setuid(65534) != 0 || geteuid() == 0)
                    _exit(3);
                xvt_test_boxes_take();
                int got = exists(file.c_str());
                _exit(got == r.result && xvt_test_boxes_take() == box ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << std::oct << r.mode;
    }
}

TEST_F(Services, RadioGroupsAndTheirSettings) {
    const int ids[] = {11, 12, 13};
    const char *const values[] = {"hex", "dec", "bin"};
    for (int id : ids)
        Radio(id);
    // With no button checked the answer is 0, so 0 cannot serve as the id of a button in a group.
    EXPECT_EQ(get_checked_radio_button(win, ids, 3), 0);
    SetRadioButtonRes(win, "fmt", 3, ids, values);
    EXPECT_STREQ(GetRes("fmt"), "-") << "none checked";
    check_radio_buttons(win, 12, ids, 3);
    // The second call has to clear button 12 as well as check 13, or the group would hold two
    // checked buttons.
    check_radio_buttons(win, 13, ids, 3);
    EXPECT_EQ(get_checked_radio_button(win, ids, 3), 13);
    EXPECT_FALSE(xvt_ctl_is_checked(xvt_win_get_ctl(win, 12)));
    // The setting takes the value at the position of the checked id: 13 is ids[2], so values[2],
    // "bin", is stored.
    SetRadioButtonRes(win, "fmt", 3, ids, values);
    EXPECT_STREQ(GetRes("fmt"), "bin");

    struct Row {
        const char *value;
        int id;
    };
    // 99 is the default passed in and no id of the group. "Dec" falls back to it because values
    // are compared with case, and an empty or missing setting does the same.
    const Row rows[] = {{"dec", 12}, {"hex", 11}, {"Dec", 99}, {"", 99}, {nullptr, 99}};
    for (const Row &r : rows) {
        if (r.value)
            SetRes("fmt", r.value);
        else
            DeleteRes("fmt");
        EXPECT_EQ(GetRadioButtonRes("fmt", 3, ids, values, 99), r.id) << (r.value ? r.value : "(missing)");
    }

    RCT rc{10, 100, 100, 120};
    WINDOW box = xvt_ctl_create(WC_CHECKBOX, &rc, "c", win, 0, 0, 20);
    toggle_check_button(win, 20);
    EXPECT_TRUE(xvt_ctl_is_checked(box));
    toggle_check_button(win, 20);
    EXPECT_FALSE(xvt_ctl_is_checked(box));
}

TEST_F(Services, TheFileBoxStartsInTheDirectoryOfTheStart) {
    std::string file = Make("prog.abs");
    std::string sub = scratch + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string cwd = get_default_dir();
    struct Row {
        std::string start;
        std::string dir;
    };
    // A file starts the box in its directory, a directory in itself, and a name without a slash in
    // the current directory. The last is expected just as get_default_dir() spells it, with its
    // trailing slash, while the first two carry none.
    const Row rows[] = {{file, scratch}, {sub, sub}, {"nodir.abs", cwd}};
    for (const Row &r : rows) {
        // Emptying the log first keeps the boxes of earlier rows out of this row's comparison.
        xvt_test_log_take();
        char path[256] = "";
        EXPECT_EQ(browse_for_filename("Load", r.start.c_str(), nullptr, path, sizeof path, "ABS", 1, 0), 0);
        Texts boxes;
        // rfind with position 0 can match just at the start of the line, which makes it a prefix
        // test.
        for (const std::string &line : xvt_test_log_take())
            if (line.rfind("file_box", 0) == 0)
                boxes.push_back(line);
        EXPECT_EQ(boxes, Texts{"file_box open \"Load\" in \"" + r.dir + "\""}) << r.start;
    }
    EXPECT_EQ(get_default_dir(), cwd) << "the current directory stays";
}

TEST_F(Services, TheFileBoxNeverCutsThePath) {
    std::string file = Make("prog.abs");
    char path[256] = "";
    // The answer is scripted before the call that uses it, and each call below gets its own.
    xvt_test_script_file(FL_OK, file.c_str());
    EXPECT_EQ(browse_for_filename("Load", file.c_str(), nullptr, path, sizeof path, "", 1, 0), 1);
    EXPECT_EQ(std::string(path), file);

    // The chosen path is longer than the 7 characters that fit beside the terminator. The call
    // then returns -1, shows a box and leaves the buffer as it was.
    char small[8] = "keep";
    xvt_test_script_file(FL_OK, file.c_str());
    EXPECT_EQ(browse_for_filename("Load", file.c_str(), nullptr, small, sizeof small, "", 1, 0), -1);
    EXPECT_STREQ(small, "keep");
    EXPECT_EQ(Boxes(), Texts{"Invalid filename selected."});

    // The seventh argument is 0 here and 1 above; it decides whether a bad choice shows the box,
    // while the result is -1 either way.
    xvt_test_script_file(FL_BAD, "");
    EXPECT_EQ(browse_for_filename("Load", file.c_str(), nullptr, path, sizeof path, "", 0, 0), -1);
    EXPECT_EQ(Boxes(), Texts{}) << "no box unless asked for";
}

TEST_F(Services, DirectoryListingsAgreeWithTheShellPattern) {
    for (const char *name : {"a.c", "b.c", "c.h", "noext", ".hidden.c", "x.cc"})
        Make(name);
    // A directory whose name matches *.c must stay out of the listing, which is why the expected
    // names below leave it out.
    ASSERT_EQ(mkdir((scratch + "/dir.c").c_str(), 0755), 0);
    for (const char *ext : {"c", "h", "cc", "none"}) {
        SLIST list = get_slist_of_type_files_from_dir(scratch.c_str(), ext, 0);
        Texts want;
        std::string pattern = std::string("*.") + ext;
        // The names are written in the order the listing must have. With flags 0, fnmatch lets the
        // star match a leading dot, so .hidden.c belongs to "c", while x.cc does not.
        for (const char *name : {".hidden.c", "a.c", "b.c", "c.h", "noext", "x.cc"})
            if (fnmatch(pattern.c_str(), name, 0) == 0)
                want.push_back(name);
        EXPECT_EQ(ListTexts(list), want) << ext;
        xvt_slist_destroy(list);
    }
    // A null extension takes every regular file, and a last argument of 1 puts the directory in
    // front of each name.
    SLIST all = get_slist_of_type_files_from_dir(scratch.c_str(), nullptr, 1);
    EXPECT_EQ(xvt_slist_count(all), 6) << "files only";
    EXPECT_EQ(ListTexts(all).front(), scratch + "/.hidden.c");
    xvt_slist_destroy(all);
    EXPECT_EQ(get_slist_of_type_files_from_dir((scratch + "/nosuch").c_str(), "c", 0), nullptr);
}

TEST_F(Services, FileLinesStayWhole) {
    std::string longLine(600, 'l');
    // Two newlines in a row give an empty entry, and the last line counts although no newline ends
    // it.
    std::string path = Make("cmds.txt", "first\n" + longLine + "\n\nlast");
    SLIST list = file2slist(path.c_str());
    EXPECT_EQ(ListTexts(list), (Texts{"first", longLine, "", "last"}));
    xvt_slist_destroy(list);
    EXPECT_EQ(file2slist((scratch + "/nosuch").c_str()), nullptr);
}

TEST_F(Services, StringListSearches) {
    SLIST list = xvt_slist_create();
    for (const char *text : {"Alpha", "beta", "alpha"})
        xvt_slist_add_at_elt(list, nullptr, text, 0L);
    struct Row {
        const char *text;
        int noCase, index;
    };
    // The first match wins: "alpha" is at 2 when case counts, but without case the search already
    // stops at "Alpha", index 0. No match gives -1.
    const Row rows[] = {{"alpha", 0, 2}, {"alpha", 1, 0}, {"BETA", 0, -1}, {"BETA", 1, 1}, {"gamma", 1, -1}};
    for (const Row &r : rows) {
        int index = 99;
        const char *got = search_slist_elt(list, r.text, &index, r.noCase);
        EXPECT_EQ(index, r.index) << r.text << " " << r.noCase;
        EXPECT_EQ(got != nullptr, r.index >= 0);
        EXPECT_EQ(is_present_in_slist(list, r.text, r.noCase), r.index >= 0 ? 1 : 0);
    }
    int index = 99;
    // A null list counts as one without a match, and the index is still written.
    EXPECT_EQ(search_slist_elt(nullptr, "x", &index, 0), nullptr);
    EXPECT_EQ(index, -1);
    xvt_slist_destroy(list);
}

TEST_F(Services, TheSixtyFifthTopWindowGetsNoIcon) {
    std::vector<WINDOW> tops;
    // There are 64 icon slots. The 65th call returns its window like the others, so the return
    // value does not tell whether an icon was given.
    for (int i = 0; i < 65; i++) {
        RCT r{0, 0, 50, 50};
        tops.push_back(xvt_win_create(W_DOC, &r, "top", 0, nullptr, WSF_NONE, EM_ALL,
                                      [](WINDOW, EVENT *) -> long { return 0; }, 0));
        EXPECT_EQ(xWinCreate(tops.back(), "qpk"), tops.back());
    }
    for (int i = 0; i < 64; i++)
        EXPECT_TRUE(xWinHasIcon(tops[(size_t)i])) << i;
    EXPECT_FALSE(xWinHasIcon(tops[64]));
    // A slot set free takes the next window.
    xWinDestroy(tops[3]);
    EXPECT_FALSE(xWinHasIcon(tops[3]));
    xWinCreate(tops[64], "qpk");
    EXPECT_TRUE(xWinHasIcon(tops[64]));
    // Window 3 goes through xWinDestroy a second time here, so the call has to accept a window
    // that no longer holds a slot.
    for (WINDOW w : tops)
        xWinDestroy(w);
    for (WINDOW w : tops)
        EXPECT_FALSE(xWinHasIcon(w));
}

TEST_F(Services, TheIconsAreDrawn) {
    const char *const *table = xvt_xres_create_table();
    ASSERT_NE(table, nullptr);
    for (int size : {32, 64}) {
        const unsigned char *bits = xvt_xres_icon_bits(size);
        ASSERT_NE(bits, nullptr);
        int set = 0;
        // One bit per pixel makes 128 bytes for size 32 and 512 for size 64.
        for (int i = 0; i < size * size / 8; i++)
            set += __builtin_popcount(bits[i]);
        // Size 32 must have more than 102 and fewer than 512 of its 1024 pixels set, so neither a
        // blank nor a filled icon passes.
        EXPECT_GT(set, size * size / 10) << size;
        EXPECT_LT(set, size * size / 2) << size;
    }
    EXPECT_EQ(xvt_xres_icon_bits(16), nullptr);
}

TEST_F(Services, TheDefaultDirectoryIsNeverCut) {
    // The current directory belongs to the whole process, so it is restored at the end, before
    // TearDown removes the tree beneath it.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(scratch.c_str()), 0);
    EXPECT_EQ(std::string(get_default_dir()), scratch + "/");
    // Deeper than the directory's room: nothing rather than a cut path.
    std::string part(200, 'd');
    // Six levels add 1206 characters to the path. Going down one relative step at a time keeps
    // each name at 200, within the usual limit of 255.
    for (int i = 0; i < 6; i++) {
        ASSERT_EQ(mkdir(part.c_str(), 0755), 0);
        ASSERT_EQ(chdir(part.c_str()), 0);
    }
    EXPECT_STREQ(get_default_dir(), "");
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(Services, ControlsTakeTheClassColours) {
    RCT r{10, 10, 100, 30};
    WINDOW a = xvt_ctl_create(WC_PUSHBUTTON, &r, "a", win, 0, 0, 31);
    WINDOW b = xvt_ctl_create(WC_EDIT, &r, "b", win, 0, 0, 32);
    // The third argument is a prefix, so "text" leads to "text.foreground" and "text.background".
    // The blend colour follows the background.
    gui_set_all_ctls_colors(win, "stack", "text");
    for (WINDOW ctl : {a, b}) {
        EXPECT_EQ(xvt_ctl_get_color(ctl, XVT_COLOR_FORE), gui_color("stack", "text.foreground"));
        EXPECT_EQ(xvt_ctl_get_color(ctl, XVT_COLOR_BACK), gui_color("stack", "text.background"));
        EXPECT_EQ(xvt_ctl_get_color(ctl, XVT_COLOR_BLEND), gui_color("stack", "text.background"));
    }
    // An empty prefix leaves out the dot too, and the plain "background" entry is used.
    gui_set_all_ctls_colors(win, "command", "");
    EXPECT_EQ(xvt_ctl_get_color(a, XVT_COLOR_BACK), gui_color("command", "background"));
}

std::vector<int> vKeys;
// The shift state goes into the last digit, so one number records both: 'a' without shift is
// stored as 970 and with shift would be 971.
long KeyHandler(WINDOW, EVENT *ev) {
    if (ev->type == E_CHAR)
        vKeys.push_back(ev->v.chr.ch * 10 + (ev->v.chr.shift ? 1 : 0));
    return 0;
}

TEST_F(Services, SyntheticKeysReachTheWindowInFocus) {
    RCT r{0, 0, 200, 100};
    WINDOW top = xvt_win_create(W_DOC, &r, "keys", 0, nullptr, WSF_NONE, EM_ALL, KeyHandler, 0);
    xvt_scr_set_focus_vobj(top);
    // Cleared after the focus is set, so that just the two keys sent below are counted.
    vKeys.clear();
    EXPECT_EQ(gui_dispatch_char_event_to_win_in_focus(K_COPY, 1, 0, 1, 0), K_COPY);
    EXPECT_EQ(gui_dispatch_char_event_to_win_in_focus('a', 0, 0, 0, 0), 'a');
    EXPECT_EQ(vKeys, (std::vector<int>{K_COPY * 10 + 1, 'a' * 10}));
    EXPECT_EQ(gui_scr_get_focus_topwin(), top);
    // Setting a null focus returns null and leaves the top window in focus as it was.
    EXPECT_EQ(gui_scr_set_focus_vobj(nullptr), nullptr);
    EXPECT_EQ(gui_scr_get_focus_topwin(), top);
}

}  // namespace
