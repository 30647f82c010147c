// Terminal windows on the recording back end: names and their definition,
// the stream layer's input and output requests, the view following the
// cursor, drawing by dirty spans, closing with mapped streams, the log,
// keys, the popup commands and settings reloads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/openers.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "support/sys.h"

namespace {

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TermWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvt_test_reset(true);
        DeleteAllRes();
        terminal_install_hooks();
        ios_init_admin(nullptr);
        // These tests have no command window: the lines a terminal issues
        // (closing its streams) are not kept in a history.
        savedHistory = window_hooks.XXAddHistory;
        window_hooks.XXAddHistory = [](int, const char *) {};
    }
    void TearDown() override
    {
        for (WINDOW w : opened)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        ios_free_all();
        reset_halt_request(0);
        DeleteAllRes();
        up.Leave();
        window_hooks.XXAddHistory = savedHistory;
        for (const std::string &f : files)
            std::remove(f.c_str());
    }

    WINDOW Open(const char *name)
    {
        WINDOW w = reinterpret_cast<WINDOW>(invoke_win526(const_cast<char *>(name)));
        if (w)
            opened.push_back(w);
        return w;
    }
    TerminalWindow *Data(WINDOW w) { return terminal_window_data(w); }

    // A stream request of the kind through the window's user event.
    struct Request {
        ios_terminal_request_t req{};
        std::string bytes;
    };
    Request Send(WINDOW w, long id, const std::string &bytes, int count)
    {
        Request r;
        r.bytes = bytes;
        r.bytes.resize(std::max<size_t>(bytes.size(), static_cast<size_t>(std::max(count, 0))));
        r.req.stream = 3;
        r.req.kind = IOS_FIO;
        r.req.count = count;
        r.req.buffer = reinterpret_cast<unsigned char *>(r.bytes.data());
        r.req.error = -1;
        send_user_event2xvt_window(w, id, &r.req);
        r.bytes.resize(static_cast<size_t>(std::max(r.req.count, 0)));
        return r;
    }
    void Write(WINDOW w, const std::string &text) { Send(w, TERMINAL_USER_OUTPUT, text, static_cast<int>(text.size())); }
    std::string Read(WINDOW w, int count) { return Send(w, TERMINAL_USER_INPUT, "", count).bytes; }
    void Key(WINDOW w, int ch)
    {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        xvt_win_dispatch_event(w, &ev);
    }
    void Command(WINDOW w, long tag)
    {
        EVENT ev{};
        ev.type = E_COMMAND;
        ev.v.cmd.tag = tag;
        xvt_win_dispatch_event(w, &ev);
    }
    // The screen's row without its trailing blanks.
    std::string Row(WINDOW w, int row)
    {
        const TerminalData &t = Data(w)->vt;
        std::string s(t.chars + row * t.columns, static_cast<size_t>(t.columns));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string TempFile(const char *tag)
    {
        std::string f = "/tmp/qpk_termwin_" + std::to_string(getpid()) + "_" + tag;
        files.push_back(f);
        return f;
    }

    std::vector<WINDOW> opened;
    std::vector<std::string> files;
    GuiUp up;
    void (*savedHistory)(int, const char *) = nullptr;
};

TEST_F(TermWin, NewNamesSkipDefinedOnesAndAreNotUsedUpByProposing)
{
    char buf[16];
    EXPECT_STREQ(terminal_get_new_name(buf), "#0");
    EXPECT_STREQ(terminal_get_new_name(buf), "#0");
    SetIntRes("terminal.n_windows", 2);
    SetRes("terminal0", "#0");
    SetRes("terminal1", "#1");
    EXPECT_STREQ(terminal_get_new_name(buf), "#2");
    EXPECT_STREQ(terminal_get_new_name(buf), "#2");
}

TEST_F(TermWin, DefinedNamesAreFoundWithoutTrailingBlanks)
{
    SetIntRes("terminal.n_windows", 1);
    SetRes("terminal0", "Console");
    char text[] = "Console \t ";
    EXPECT_EQ(terminal_is_defined(text), 1);
    EXPECT_STREQ(text, "Console");
    char other[] = "Consol";
    EXPECT_EQ(terminal_is_defined(other), 0);
    EXPECT_EQ(terminal_is_defined(nullptr), 0);
}

TEST_F(TermWin, CreationNamesTitlesDefinesAndBuildsTheScreen)
{
    SetIntRes("terminal.Default.width", 40);
    SetIntRes("terminal.Default.height", 12);
    SetIntRes("terminal.T.height", 5);
    WINDOW w = Open("T");
    ASSERT_NE(w, nullptr);
    char title[64];
    EXPECT_STREQ(xvt_vobj_get_title(w, title, sizeof title), "Terminal: T");
    EXPECT_EQ(GetIntRes("terminal.n_windows"), 1);
    EXPECT_STREQ(GetRes("terminal0"), "T");
    // Its own height, the defaults' width; local echo stored on first read.
    EXPECT_EQ(Data(w)->vt.rows, 5);
    EXPECT_EQ(Data(w)->vt.columns, 40);
    EXPECT_STREQ(GetRes("terminal.T.local_echo"), "TRUE");
    EXPECT_EQ(terminal_find_window("T"), w);
    EXPECT_EQ(terminal_find_window("U"), nullptr);

    // Without a name the window takes the next free generated one (the
    // counter lives as long as the process).
    char proposed[16];
    terminal_get_new_name(proposed);
    WINDOW fresh = Open(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Data(fresh)->name, proposed);
    EXPECT_EQ(GetIntRes("terminal.n_windows"), 2);
    EXPECT_STREQ(GetRes("terminal1"), proposed);
    // Defined now: the next proposal moves on.
    char next[16];
    EXPECT_STRNE(terminal_get_new_name(next), proposed);

    // The opener finds the open window; a second window of a defined name
    // does not define it again.
    WINDOW found = nullptr;
    int failed = 1;
    openTerminalWindow("T", &found, &failed);
    EXPECT_EQ(found, w);
    EXPECT_EQ(failed, 0);
    // Once it is closed the opener makes a new window (the allocator may
    // give it the closed one's address, so the log tells it, not the pointer).
    xvt_vobj_destroy(w);
    EXPECT_EQ(terminal_find_window("T"), nullptr);
    xvt_test_log_take();
    openTerminalWindow("T", &found, &failed);
    ASSERT_NE(found, nullptr);
    opened.push_back(found);
    EXPECT_EQ(failed, 0);
    int created = 0;
    for (const std::string &line : xvt_test_log_take())
        created += line.rfind("win_create ", 0) == 0 && line.find(" \"Terminal\" ") != std::string::npos;
    EXPECT_EQ(created, 1);
    EXPECT_EQ(terminal_find_window("T"), found);
    EXPECT_EQ(Data(found)->name, "T");
    EXPECT_EQ(GetIntRes("terminal.n_windows"), 2);
}

TEST_F(TermWin, InputTakesTheOldestBytesAndAnswersAtOnceWhenEmpty)
{
    WINDOW w = Open("In");
    ASSERT_NE(w, nullptr);
    Request empty = Send(w, TERMINAL_USER_INPUT, "", 10);
    EXPECT_EQ(empty.req.count, 0);
    EXPECT_EQ(empty.req.error, 0);
    EXPECT_STREQ(empty.req.terminal, "In");

    Data(w)->vt.local_echo = 0;
    std::string typed = "abcdefghijklmnopqrstuvwxy";
    for (char c : typed)
        Key(w, c);
    EXPECT_EQ(vio_get_kbd_buffer_size(w), 25);
    EXPECT_EQ(Read(w, 10), "abcdefghij");
    EXPECT_EQ(vio_get_kbd_buffer_size(w), 15);
    EXPECT_EQ(Read(w, 100), "klmnopqrstuvwxy");
    EXPECT_EQ(vio_get_kbd_buffer_size(w), 0);
    EXPECT_EQ(vio_get_kbd_buffer_size(nullptr), -1);
}

TEST_F(TermWin, BufferedLineInputWaitsForReturnOrAHalt)
{
    SetBoolRes("terminal.L.buffered_line_input", 1);
    SetBoolRes("terminal.L.local_echo", 0);
    WINDOW w = Open("L");
    ASSERT_NE(w, nullptr);
    // Keys still to come while the request waits.
    for (int ch : {'o', 'k', '\r'}) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        xvt_test_queue_event(w, &ev);
    }
    // The request returns once the line is complete, the CR with it.
    EXPECT_EQ(Read(w, 10), "ok\r");

    // Nothing typed: a halt ends the wait with nothing.
    flag_halt_request(1);
    Request r = Send(w, TERMINAL_USER_INPUT, "", 10);
    EXPECT_EQ(r.req.count, 0);
    EXPECT_EQ(r.req.error, 0);
}

TEST_F(TermWin, OutputShowsOnTheScreenAndTheViewFollowsTheCursor)
{
    SetIntRes("terminal.V.height", 24);
    SetIntRes("terminal.V.width", 80);
    SetBoolRes("terminal.V.map_linefeed", 1);
    WINDOW w = Open("V");
    ASSERT_NE(w, nullptr);
    TerminalWindow *tw = Data(w);
    // A client area of ten whole lines.
    RCT outer;
    xvt_vobj_get_outer_rect(w, &outer);
    RCT r;
    xvt_rect_set(&r, outer.left, outer.top, outer.left + 20 * tw->char_width, outer.top + 10 * tw->line_height + 3);
    xvt_vobj_move(w, &r);
    ASSERT_EQ(tw->visible_rows, 10);

    std::string text;
    for (int i = 0; i < 30; i++)
        text += "line " + std::to_string(i) + "\n";
    Request out = Send(w, TERMINAL_USER_OUTPUT, text, static_cast<int>(text.size()));
    EXPECT_EQ(out.req.count, static_cast<int>(text.size()));
    EXPECT_EQ(out.req.error, 0);
    EXPECT_STREQ(out.req.terminal, "V");
    // 30 lines and the empty one after: "line 7" is at the top.
    EXPECT_EQ(Row(w, 0), "line 7");
    EXPECT_EQ(Row(w, 22), "line 29");
    EXPECT_EQ(tw->vt.cursor_row, 23);
    EXPECT_EQ(tw->first_row, 15);  // rows 14 to 23, 0-based
    EXPECT_EQ(tw->first_col, 1);
    EXPECT_EQ(xvt_sbar_get_pos(w, VSCROLL), 15);

    // Scrolling keeps the view inside the screen.
    struct Step {
        int type, what, pos, row, col;
    };
    const Step steps[] = {
        {E_VSCROLL, SC_LINE_UP, 0, 14, 1},    {E_VSCROLL, SC_PAGE_DOWN, 0, 15, 1},
        {E_VSCROLL, SC_PAGE_UP, 0, 5, 1},     {E_VSCROLL, SC_THUMB, -7, 1, 1},
        {E_HSCROLL, SC_THUMB, 70, 1, 61},     {E_HSCROLL, SC_LINE_DOWN, 0, 1, 61},
        {E_HSCROLL, SC_PAGE_UP, 0, 1, 41},
    };
    for (const Step &st : steps) {
        EVENT ev{};
        ev.type = st.type;
        ev.v.scroll.what = st.what;
        ev.v.scroll.pos = static_cast<short>(st.pos);
        xvt_win_dispatch_event(w, &ev);
        EXPECT_EQ(tw->first_row, st.row) << st.type << " " << st.what;
        EXPECT_EQ(tw->first_col, st.col) << st.type << " " << st.what;
    }
}

TEST_F(TermWin, AWindowLargerThanItsScreenShrinksToIt)
{
    SetIntRes("terminal.F.width", 6);
    SetIntRes("terminal.F.height", 2);
    WINDOW w = Open("F");
    ASSERT_NE(w, nullptr);
    TerminalWindow *tw = Data(w);
    RCT before;
    xvt_vobj_get_outer_rect(w, &before);
    // Shown (and sized) larger than the screen: it is cut to the image.
    RCT r;
    xvt_rect_set(&r, before.left, before.top, before.left + 400, before.top + 300);
    xvt_vobj_move(w, &r);
    RCT client, after;
    xvt_vobj_get_client_rect(w, &client);
    xvt_vobj_get_outer_rect(w, &after);
    EXPECT_EQ(xvt_rect_get_width(&client), 6 * tw->char_width);
    EXPECT_EQ(xvt_rect_get_height(&client), 2 * tw->line_height);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

TEST_F(TermWin, AWriteDrawsEachChangedRowOnceAsRunsOfOneAttribute)
{
    WINDOW w = Open("D");
    ASSERT_NE(w, nullptr);
    TerminalWindow *tw = Data(w);
    xvt_dwin_update(w);  // the first repaint draws the whole image
    ASSERT_NE(tw->pmap, nullptr);
    xvt_test_log_take();
    Write(w, "ab\x1b[7mcd\x1b[0me\r\nxy");
    std::vector<std::string> texts;
    for (const std::string &line : xvt_test_log_take())
        if (line.rfind("text ", 0) == 0)
            texts.push_back(line.substr(line.find('"')));
    // Row 0: the cursor cell as plain before the write, then "ab", "cd"
    // (reverse) and "e" as three runs; row 1 once; then the cursor cell.
    EXPECT_EQ(texts, (std::vector<std::string>{"\" \"", "\"ab\"", "\"cd\"", "\"e\"", "\"xy\"", "\" \""}));
}

TEST_F(TermWin, ReverseCellsAndTheReverseSettingSwapTheColours)
{
    WINDOW w = Open("R");
    ASSERT_NE(w, nullptr);
    TerminalWindow *tw = Data(w);
    xvt_dwin_update(w);
    COLOR fore = tw->fore, back = tw->back;
    ASSERT_NE(fore, back);
    xvt_test_log_take();
    Write(w, "\x1b[7mr");
    // The rectangle drawn just before the text of the reverse cell.
    std::string rect, last;
    for (const std::string &line : xvt_test_log_take()) {
        if (line.rfind("rect ", 0) == 0)
            last = line;
        else if (line.rfind("text ", 0) == 0 && line.find("\"r\"") != std::string::npos)
            rect = last;
    }
    char want[32];
    snprintf(want, sizeof want, "brush 0x%08lx", fore);
    // The reverse cell is filled with the foreground colour.
    EXPECT_NE(rect.find(want), std::string::npos) << rect;

    Command(w, TERMINAL_CMD_REVERSE);
    EXPECT_STREQ(GetRes("terminal.R.reverse"), "TRUE");
    xvt_dwin_update(w);
    EXPECT_EQ(tw->fore, back);
    EXPECT_EQ(tw->back, fore);
}

TEST_F(TermWin, ClosingWithAMappedStreamAsksFirst)
{
    up.Enter();
    WINDOW w = Open("M");
    ASSERT_NE(w, nullptr);
    int n = ios_wopen(IOS_FIO, "M");
    ASSERT_GE(n, 0);
    ASSERT_EQ(ios_terminal_has_mapped_streams("M"), 1);
    EVENT close{};
    close.type = E_CLOSE;

    xvt_test_script_ask(0);  // No, the default
    xvt_win_dispatch_event(w, &close);
    EXPECT_TRUE(xvt_win_is_valid(w));
    EXPECT_EQ(ios_terminal_has_mapped_streams("M"), 1);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("There are mapped I/O streams to this terminal window."), std::string::npos);

    xvt_test_script_ask(1);  // Yes
    xvt_win_dispatch_event(w, &close);
    EXPECT_FALSE(xvt_win_is_valid(w));
    EXPECT_EQ(ios_terminal_has_mapped_streams("M"), 0);
    EXPECT_EQ(terminal_find_window("M"), nullptr);
    // The name stays defined.
    char name[] = "M";
    EXPECT_EQ(terminal_is_defined(name), 1);
}

TEST_F(TermWin, TheLogHoldsEachTransferExactlyAndIsTruncatedOnce)
{
    std::string log = TempFile("log");
    std::ofstream(log) << "old contents\n";
    SetBoolRes("terminal.G.log_enabled", 1);
    SetRes("terminal.G.log_file", log.c_str());
    SetBoolRes("terminal.G.log_flush", 1);
    SetBoolRes("terminal.G.local_echo", 0);
    WINDOW w = Open("G");
    ASSERT_NE(w, nullptr);
    // A buffer of six bytes of which the request offers three, unterminated.
    Send(w, TERMINAL_USER_OUTPUT, "abcXYZ", 3);
    Key(w, 'k');
    Read(w, 5);
    Read(w, 5);  // nothing transferred: no line
    EXPECT_EQ(Slurp(log), "FIO 3 output: abc\nFIO 3  input: k\n");

    // Appending keeps what is there; a new log file name starts a new file.
    SetBoolRes("terminal.G.log_append_enabled", 1);
    send_user_event2xvt_window(w, TERMINAL_USER_RELOAD, nullptr);
    Write(w, "more");
    EXPECT_EQ(Slurp(log), "FIO 3 output: abc\nFIO 3  input: k\nFIO 3 output: more\n");
}

TEST_F(TermWin, ALogThatCannotBeOpenedLogsNothing)
{
    SetBoolRes("terminal.N.log_enabled", 1);
    SetRes("terminal.N.log_file", "/nonexistent-dir/x/log.txt");
    WINDOW w = Open("N");
    ASSERT_NE(w, nullptr);
    Write(w, "fine");
    EXPECT_EQ(Row(w, 0), "fine");
    EXPECT_EQ(Data(w)->log, nullptr);
}

TEST_F(TermWin, ResetTurnsEchoOnAndReloadingRestoresTheStoredValue)
{
    SetBoolRes("terminal.E.local_echo", 0);
    WINDOW w = Open("E");
    ASSERT_NE(w, nullptr);
    TerminalWindow *tw = Data(w);
    EXPECT_EQ(tw->vt.local_echo, 0);
    Key(w, 'q');
    EXPECT_EQ(Row(w, 0), "");
    Write(w, "text");
    Command(w, TERMINAL_CMD_RESET);
    EXPECT_EQ(tw->vt.local_echo, 1);
    EXPECT_EQ(Row(w, 0), "");
    // The keyboard buffer survives Reset.
    EXPECT_EQ(vio_get_kbd_buffer_size(w), 1);
    EXPECT_STREQ(GetRes("terminal.E.local_echo"), "FALSE");
    send_user_event2xvt_window(w, TERMINAL_USER_RELOAD, nullptr);
    EXPECT_EQ(tw->vt.local_echo, 0);

    // The popup's echo toggle stores its choice.
    Command(w, TERMINAL_CMD_ECHO);
    EXPECT_EQ(tw->vt.local_echo, 1);
    EXPECT_STREQ(GetRes("terminal.E.local_echo"), "TRUE");
}

TEST_F(TermWin, KeysGoToTheBufferAndEchoOnTheScreen)
{
    WINDOW w = Open("K");
    ASSERT_NE(w, nullptr);
    Key(w, 'h');
    Key(w, 'i');
    Key(w, K_UP);
    Key(w, K_F1 + 3);  // a function key sends nothing
    EXPECT_EQ(Read(w, 16), "hi\x1b[A");
    // Echoed through the emulator: the arrow moved the cursor up (it stays
    // on row 0) after "hi".
    EXPECT_EQ(Row(w, 0), "hi");
}

TEST_F(TermWin, ClearAtResetClearsOnlyWhenSet)
{
    WINDOW a = Open("A");
    SetBoolRes("terminal.B.clear_at_reset", 1);
    WINDOW b = Open("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Write(a, "kept");
    Write(b, "gone");
    terminal_reset();
    EXPECT_EQ(Row(a, 0), "kept");
    EXPECT_EQ(Row(b, 0), "");
}

TEST_F(TermWin, TheTitleListsTheMappedStreamsWhenAsked)
{
    SetBoolRes("terminal.S.display_chanels_numbers", 1);
    WINDOW w = Open("S");
    ASSERT_NE(w, nullptr);
    ASSERT_GE(ios_wopen(IOS_FIO, "S"), 0);
    send_user_event2xvt_window(w, TERMINAL_USER_TITLE, nullptr);
    char title[256];
    xvt_vobj_get_title(w, title, sizeof title);
    char streams[256] = "";
    ios_terminal_get_mapped_streams("S", streams, sizeof streams);
    ASSERT_STRNE(streams, "");
    EXPECT_EQ(std::string(title), std::string("Terminal: S (") + streams + ")");
}

TEST_F(TermWin, ARenameInTheSettingsMovesTheWindowToTheNewName)
{
    WINDOW w = Open("Old");
    ASSERT_NE(w, nullptr);
    SetRes("terminal.Old.name", "New");
    SetIntRes("terminal.Old.width", 30);
    send_user_event2xvt_window(w, TERMINAL_USER_RELOAD, nullptr);
    EXPECT_EQ(Data(w)->name, "New");
    EXPECT_FALSE(ResHasValue("terminal.Old.width"));
    EXPECT_EQ(terminal_find_window("New"), w);
    char title[64];
    EXPECT_STREQ(xvt_vobj_get_title(w, title, sizeof title), "Terminal: New");
}

} // namespace
