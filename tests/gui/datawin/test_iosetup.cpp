// The I/O simulation set-up dialog's copy of the streams and its OK steps,
// without a display: rows, the stream number field, storing the stream
// dialog, and what OK issues and stores, on streams over temporary files
// with a recording interpreter; and the probe-point transfer texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "exec/bp.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "gui/datawin/iofio.h"
#include "gui/datawin/iosetup.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// The replaced hooks record here instead of opening boxes, which is what lets the dialog code run
// without a display.
std::vector<std::string> vErrors, vQuestions;
int vAnswer = 0;

void Error(const char *text) { vErrors.push_back(text); }
int Question(const char *text)
{
    vQuestions.push_back(text);
    return vAnswer;
}

// Each test starts with no settings, no streams and its own temporary folder. The dialog works on
// a copy, the context: ios_setup_open_context fills it, the stream calls change it, and
// ios_streams_process_configuration, which is OK, carries the changes out.
class IoSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvt_test_reset(false);
        DeleteAllRes();
        ios_init_admin(nullptr);
        vErrors.clear();
        vQuestions.clear();
        vAnswer = 0;
        // The hooks are global pointers, so the real ones are kept and put back in TearDown;
        // otherwise later tests in this program would still record into these lists.
        savedError = iosetup_error;
        savedQuestion = iosetup_question;
        iosetup_error = Error;
        iosetup_question = Question;
        char tmpl[] = "/tmp/qpk_iosetup_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        ios_setup_close_context();
        ios_free_all();
        DeleteAllRes();
        iosetup_error = savedError;
        iosetup_question = savedQuestion;
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string File(const char *name, const char *text = "abc")
    {
        std::string path = dir + "/" + name;
        FILE *f = fopen(path.c_str(), "w");
        if (f) {
            fputs(text, f);
            fclose(f);
        }
        return path;
    }
    // Gives the rows in the order the context holds them, so comparing the result checks sorting
    // as well as text. An asterisk at the start marks an enabled stream.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (ios_stream_entry_t *e : ios_setup_context()->streams)
            rows.push_back(ios_stream_row_text(e));
        return rows;
    }
    void (*savedError)(const char *) = nullptr;
    int (*savedQuestion)(const char *) = nullptr;
    std::string dir;
};

TEST_F(IoSetup, ListsExistingAndPendingStreamsByKindAndNumber)
{
    std::string f = File("in.txt");
    int fio = ios_open(IOS_FIO, f.c_str(), 0, nullptr, nullptr);
    ASSERT_EQ(fio, 0);
    int dio = ios_open(IOS_DIO, "", 0, nullptr, nullptr);
    ASSERT_GE(dio, 0);
    ios_stream_set_enabled(dio, IOS_DIO, 0);
    SetRes("#FIO5_file", f.c_str());
    SetBoolRes("#FIO5_enabled", 1);
    SetBoolRes("#FSS1024_enabled", 1);  // past the tables: not listed
    ios_setup_open_context();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"*     0    FIO  Open    ", "*     5    FIO  Closed  ",
                                                "      0    DIO  Open    "}));
    EXPECT_STREQ(ios_setup_context()->streams[1]->file, f.c_str());
    // Index 1 is FIO 5. A stream listed from settings gets 0x102, which the table of open modes
    // below maps to r+, whereas one newly entered in the dialog has 0.
    EXPECT_EQ(ios_setup_context()->streams[1]->flags, 0x102);
}

TEST_F(IoSetup, StreamNumberField)
{
    ios_setup_open_context();
    struct {
        const char *text;
        int number;  // -1: refused
        const char *error;
    } cases[] = {
        {"7", 7, nullptr},
        {"1,000", 1000, nullptr},
        {" 1,023 ", 1023, nullptr},
        {"0", 0, nullptr},
        {"", -1, "No stream number is specified."},
        {"  \t", -1, "No stream number is specified."},
        {nullptr, -1, "Cannot retrieve stream number."},
        {"-1", -1, "The stream number must be a number from 0 to 1023."},
        {"1024", -1, "The stream number must be a number from 0 to 1023."},
        {"99999999999", -1, "The stream number must be a number from 0 to 1023."},
        {"3x", -1, "The stream number must be a number from 0 to 1023."},
        {",", -1, "The stream number must be a number from 0 to 1023."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        vErrors.clear();
        // -5 is a number no case yields, so finding it unchanged shows that refused text leaves
        // the output alone.
        int n = -5;
        // Commas do not count when the digits are read: 1,000 becomes 1000, while a lone comma
        // leaves no digits and gets the range error, not the one for an empty field. 99999999999
        // is over 32 bits and is refused instead of wrapping to something in range.
        EXPECT_EQ(ios_parse_stream_number(c.text, &n), c.number >= 0);
        if (c.number >= 0) {
            EXPECT_EQ(n, c.number);
            EXPECT_TRUE(vErrors.empty());
        } else {
            EXPECT_EQ(n, -5);
            EXPECT_EQ(vErrors, (std::vector<std::string>{c.error}));
        }
    }
}

TEST_F(IoSetup, StoringTheStreamDialog)
{
    ios_setup_open_context();
    // Neither file nor terminal; a quote the command line cannot carry.
    EXPECT_EQ(ios_stream_dialog_store(nullptr, "1", IOS_FIO, "  ", ""), 0);
    EXPECT_EQ(ios_stream_dialog_store(nullptr, "1", IOS_FIO, "a\"b", ""), 0);
    EXPECT_EQ(vErrors, (std::vector<std::string>{"No filename and no terminal specified.",
                                                 "A file or terminal name cannot contain a double quote."}));
    EXPECT_TRUE(Rows().empty());
    // New entries go in sorted.
    ASSERT_EQ(ios_stream_dialog_store(nullptr, "3", IOS_DIO, "", "T1"), 1);
    // The number field 1,0 reads as 10. The entry goes ahead of DIO 3 although its number is
    // higher, because kind is compared before number.
    ASSERT_EQ(ios_stream_dialog_store(nullptr, "1,0", IOS_FIO, " x.bin ", ""), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"*    10    FIO  Closed  ", "*     3    DIO  Closed  "}));
    EXPECT_STREQ(ios_setup_context()->streams[0]->file, "x.bin");
    EXPECT_EQ(ios_setup_context()->streams[0]->flags, 0);
    // The same again changes nothing and asks nothing; another file asks.
    EXPECT_EQ(ios_stream_dialog_store(nullptr, "10", IOS_FIO, "x.bin", ""), 1);
    EXPECT_TRUE(vQuestions.empty());
    vAnswer = 0;
    // The question is asked because number and kind are taken and the file differs. Answering 0
    // makes the store return 0 and leaves x.bin in place.
    EXPECT_EQ(ios_stream_dialog_store(nullptr, "10", IOS_FIO, "y.bin", ""), 0);
    EXPECT_EQ(vQuestions, (std::vector<std::string>{"FIO 10 already exists.\nReplace existing stream ?"}));
    EXPECT_STREQ(ios_setup_context()->streams[0]->file, "x.bin");
    vAnswer = 1;
    EXPECT_EQ(ios_stream_dialog_store(nullptr, "10", IOS_FIO, "y.bin", "T2"), 1);
    EXPECT_STREQ(ios_setup_context()->streams[0]->file, "y.bin");
    EXPECT_STREQ(ios_setup_context()->streams[0]->terminal, "T2");
    // Editing keeps number, kind, state and flags.
    ios_stream_entry_t *dio = ios_setup_context()->streams[1];
    dio->enabled = 0;
    // With an entry given, the number text and kind are not needed, hence nullptr and -1; DIO 3
    // keeps both.
    EXPECT_EQ(ios_stream_dialog_store(dio, nullptr, -1, "d.txt", ""), 1);
    EXPECT_STREQ(dio->file, "d.txt");
    // An empty terminal is stored as null, so the earlier T1 is gone instead of becoming an empty
    // text.
    EXPECT_EQ(dio->terminal, nullptr);
    EXPECT_EQ(dio->enabled, 0);
    EXPECT_EQ(dio->number, 3);
}

TEST_F(IoSetup, OkOpensNewStreamsByCommandAndClosesRemovedOnes)
{
    // Commands issued while this lives go to the recording interpreter: lines keeps their text,
    // and during can attach an action to one exact line.
    fake_interp::Scope fake;
    std::string in = File("in.bin");
    std::string old = File("old.txt");
    int existing = ios_open(IOS_FIO, old.c_str(), 0, nullptr, nullptr);
    ASSERT_EQ(existing, 0);
    ios_setup_open_context();
    // A new binary read stream the File I/O page asked to open now.
    ios_stream_entry_t *e = ios_stream_entry_new(1, 1, IOS_FIO, nullptr, in.c_str(), 0x8000);
    // Without open_now, OK would store the stream in settings for later instead of issuing a
    // command.
    e->open_now = 1;
    ios_streams_insert(e);
    std::string line = "ios_open \"" + in + "\",rb";
    // The recorded command opens nothing by itself, so this does what the command would do. OK
    // looks for the stream afterwards, and would report an error if it were not there.
    fake.interp.during[line] = [&] { ios_open(IOS_FIO, in.c_str(), 0x8000, nullptr, nullptr); };
    ios_setup_context()->current = ios_setup_context()->streams[0];
    ios_streams_remove_current();
    EXPECT_EQ(ios_streams_process_configuration(), 1);
    // Opening comes before closing. Stream 0 is therefore still taken when the new file opens, and
    // the new stream lands on 1 as the dialog showed; closed first, 0 could have been handed out
    // again.
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{line, "ios_close 0"}));
    EXPECT_TRUE(vErrors.empty());
    EXPECT_TRUE(ios_stream_is_created(1, IOS_FIO));
}

TEST_F(IoSetup, ACommandThatOpensNothingKeepsTheDialogOpen)
{
    fake_interp::Scope fake;
    ios_setup_open_context();
    ios_stream_entry_t *e = ios_stream_entry_new(1, 0, IOS_FIO, nullptr, "/nonexistent/dir/f", 0);
    e->open_now = 1;
    // Adds the second r to the command: the first is the mode for flags 0, the one after the comma
    // asks for wrap-around.
    e->wrap_around = 1;
    ios_streams_insert(e);
    EXPECT_EQ(ios_streams_process_configuration(), 0);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"ios_open \"/nonexistent/dir/f\",r,r"}));
    ASSERT_EQ(vErrors.size(), 1u);
    // rfind with position 0 matches at the start or not at all, so the text is checked as a prefix
    // and the system's reason after it may vary.
    EXPECT_EQ(vErrors[0].rfind("Cannot open FIO stream 0 for file \"/nonexistent/dir/f\": ", 0), 0u) << vErrors[0];
}

TEST_F(IoSetup, AnExistingStreamGetsItsNewFileOrTheOpenError)
{
    int dio = ios_open(IOS_DIO, "", 0, nullptr, nullptr);
    ASSERT_GE(dio, 0);
    ios_setup_open_context();
    ios_stream_entry_t *e = ios_setup_context()->streams[0];
    ASSERT_EQ(ios_stream_dialog_store(e, nullptr, -1, (dir + "/missing/f.txt").c_str(), ""), 1);
    // Storing an edit leaves the flags alone, so they are set here; 0 is plain reading, which does
    // not create a file.
    e->flags = 0;
    EXPECT_EQ(ios_streams_process_configuration(), 0);
    ASSERT_EQ(vErrors.size(), 1u);
    EXPECT_EQ(vErrors[0], "Cannot open file\"" + dir + "/missing/f.txt\" for DIO stream " + std::to_string(dio) +
                              ": No such file or directory");
    // A long path is named whole.
    vErrors.clear();
    // The 3000 letters exceed what a file name may have, but the lookup already stops at the
    // absent folder before them, so the reason stays the same and what is tested is that the
    // message is not cut.
    std::string deep = dir + "/missing/" + std::string(3000, 'd') + "/f.txt";
    ASSERT_EQ(ios_stream_dialog_store(e, nullptr, -1, deep.c_str(), ""), 1);
    EXPECT_EQ(ios_streams_process_configuration(), 0);
    ASSERT_EQ(vErrors.size(), 1u);
    EXPECT_EQ(vErrors[0], "Cannot open file\"" + deep + "\" for DIO stream " + std::to_string(dio) +
                              ": No such file or directory");
    // Corrected, it opens.
    vErrors.clear();
    std::string good = File("good.txt");
    ASSERT_EQ(ios_stream_dialog_store(e, nullptr, -1, good.c_str(), "T"), 1);
    EXPECT_EQ(ios_streams_process_configuration(), 1);
    EXPECT_TRUE(vErrors.empty());
    EXPECT_STREQ(ios_get_file_name(dio, IOS_DIO), good.c_str());
    EXPECT_GE(ios_get_host_file_descr(dio, IOS_DIO), 0);
    EXPECT_STREQ(ios_get_terminal(dio, IOS_DIO), "T");
}

TEST_F(IoSetup, PendingStreamsLiveInOneShotSettings)
{
    fake_interp::Scope fake;
    ios_setup_open_context();
    // open_now is not set on a stream from this dialog, so OK issues no command and writes the
    // three settings instead.
    ASSERT_EQ(ios_stream_dialog_store(nullptr, "4", IOS_FIO, "p.txt", "Term"), 1);
    EXPECT_EQ(ios_streams_process_configuration(), 1);
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_STREQ(GetRes("#FIO4_file"), "p.txt");
    EXPECT_STREQ(GetRes("#FIO4_terminal"), "Term");
    EXPECT_STREQ(GetRes("#FIO4_enabled"), "TRUE");
    // A new dialog lists it as closed; removing it deletes the three.
    ios_setup_open_context();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"*     4    FIO  Closed  "}));
    ios_setup_context()->current = ios_setup_context()->streams[0];
    ios_streams_remove_current();
    EXPECT_EQ(ios_streams_process_configuration(), 1);
    for (const char *key : {"#FIO4_file", "#FIO4_terminal", "#FIO4_enabled"})
        EXPECT_STREQ(GetRes(key), "") << key;
}

TEST_F(IoSetup, CancelLeavesSettingsAndStreamsAsTheyWere)
{
    std::string f = File("a.txt");
    ASSERT_EQ(ios_open(IOS_FIO, f.c_str(), 0, nullptr, nullptr), 0);
    SetRes("#FIO2_file", "q.txt");
    SetBoolRes("#FIO2_enabled", 0);
    SetRes("ios_root_dir", dir.c_str());
    // Two of these, #FIO2_terminal and #FIO0_file, are not set beforehand, so a setting that
    // appears during the dialog is caught as well as a changed one.
    const char *keys[] = {"#FIO2_file", "#FIO2_enabled", "#FIO2_terminal", "ios_root_dir", "#FIO0_file"};
    std::map<std::string, std::string> before;
    for (const char *k : keys)
        before[k] = GetRes(k);
    ios_setup_open_context();
    ios_stream_dialog_store(nullptr, "9", IOS_FIO, "n.txt", "");
    ios_setup_context()->current = ios_setup_context()->streams[0];
    ios_streams_remove_current();
    ios_setup_close_context();  // Cancel
    for (const char *k : keys)
        EXPECT_EQ(GetRes(k), before[k]) << k;
    EXPECT_TRUE(ios_stream_is_created(0, IOS_FIO));
    EXPECT_STREQ(ios_get_file_name(0, IOS_FIO), f.c_str());
}

TEST_F(IoSetup, RootDirectoryOption)
{
    SetRes("#ios_root_dir", "/old");
    // The blanks are trimmed, the result goes to ios_root_dir, and the one-shot setting with the #
    // is cleared along the way.
    ios_options_apply(4, ("  " + dir + " ").c_str(), 0);
    EXPECT_EQ(std::string(GetRes("ios_root_dir")), dir);
    EXPECT_STREQ(GetRes("#ios_root_dir"), "");
    EXPECT_EQ(std::string(ios_get_root_directory() ? ios_get_root_directory() : ""), dir);
    ios_options_apply(3, " ", 0);
    EXPECT_STREQ(GetRes("ios_root_dir"), "");
}

TEST(IoSetupText, OpenModeLetters)
{
    struct {
        int flags;
        const char *mode;
    } cases[] = {{0, "r"},      {0x8000, "rb"}, {2, "r+"},       {0x301, "w"},       {0x8301, "wb"},
                 {0x302, "w+"}, {0x109, "a"},   {0x10A, "a+"},   {0x810A, "a+b"},    {0x102, "r+"}};
    // In these cases 0x8000 adds the b, and a low digit of 2 or A the plus sign. The rest picks
    // the letter: 0x302 gives w+, but 0x102 gives r+, which does not empty a file that is there.
    for (const auto &c : cases)
        EXPECT_EQ(ios_open_mode_string(c.flags), c.mode) << std::hex << c.flags;
    EXPECT_EQ(ios_get_temporary_resource_name(IOS_FIO, 3, "file"), "#FIO3_file");
}

TEST(IoFio, OptionTextsParseAndWriteBack)
{
    // direction is 0 for reading and 1 for writing. address and length stay text, because they can
    // be expressions such as &a[2] and n*2.
    struct {
        const char *text;
        bool parses;
        int stream, direction, hex;
        const char *address, *length, *written;
    } cases[] = {
        {"ios_read 1,buf,10,x", true, 1, 0, 1, "buf", "10", "ios_read 1,buf,10,x"},
        {"ios_write 12,&a[2],n*2", true, 12, 1, 0, "&a[2]", "n*2", "ios_write 12,&a[2],n*2"},
        {"ios_read 0,p,4,X", true, 0, 0, 1, "p", "4", "ios_read 0,p,4,x"},
        {"ios_read 0,p,4,", true, 0, 0, 0, "p", "4", "ios_read 0,p,4"},
        {"ios_read 1,buf", false, 0, 0, 0, nullptr, nullptr, nullptr},
        {"ios_readx 1,buf,10", false, 0, 0, 0, nullptr, nullptr, nullptr},
        {"ios_read", false, 0, 0, 0, nullptr, nullptr, nullptr},
        {"", false, 0, 0, 0, nullptr, nullptr, nullptr},
        {"ios_write 1buf,10", false, 0, 0, 0, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ios_fio_point_t p{};
        p.stream = -1;
        ASSERT_EQ(ios_fio_parse_option(c.text, &p) != 0, c.parses);
        if (!c.parses) {
            EXPECT_EQ(p.stream, -1);
            continue;
        }
        EXPECT_EQ(p.stream, c.stream);
        EXPECT_EQ(p.direction, c.direction);
        EXPECT_EQ(p.hex, c.hex);
        EXPECT_STREQ(p.address, c.address);
        EXPECT_STREQ(p.length, c.length);
        // Writing back gives one fixed form: a capital X becomes x, and the trailing comma without
        // a letter in "ios_read 0,p,4," is dropped.
        EXPECT_EQ(ios_fio_option_text(&p), c.written);
        // The parser allocates both texts and the point owns them; p itself is on the stack, so
        // just the texts are freed.
        free(p.address);
        free(p.length);
    }
}

TEST_F(IoSetup, NewFioStreamNumbersTakeTheLowestFree)
{
    ios_setup_open_context();
    EXPECT_EQ(ios_fio_new_stream_number(), 0);
    ios_streams_insert(ios_stream_entry_new(1, 0, IOS_FIO, nullptr, "a", 0));
    ios_streams_insert(ios_stream_entry_new(1, 0, IOS_DIO, nullptr, "a", 0));
    ios_streams_insert(ios_stream_entry_new(1, 1, IOS_FIO, nullptr, "b", 0));
    EXPECT_EQ(ios_fio_new_stream_number(), 2);
    ios_setup_open_context();
    ios_streams_insert(ios_stream_entry_new(1, 0, IOS_FIO, nullptr, "a", 0));
    ios_streams_insert(ios_stream_entry_new(1, 2, IOS_FIO, nullptr, "c", 0));
    // 0 and 2 are taken, so the gap at 1 is filled; counting entries would give 2, which is in
    // use.
    EXPECT_EQ(ios_fio_new_stream_number(), 1);
}

}  // namespace

namespace {

// The File I/O page over a breakpoint admin of the current program.
class IoFioPage : public IoSetup {
protected:
    void SetUp() override
    {
        IoSetup::SetUp();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        saved = v->bpAdmin;
        // An empty admin takes the place of the program's own, so the page sees the breakpoints of
        // the test and no others.
        v->bpAdmin = admin = bp_admin_create();
        ASSERT_NE(admin, nullptr);
    }
    void TearDown() override
    {
        rgui_event_t ev{};
        // The page's points refer to breakpoints of admin, so the page is torn down before the
        // admin is destroyed.
        ev.type = M_DESTROY;
        ios_fio_setup_event_handler(nullptr, &ev);
        bp_admin_destroy(admin);
        v->bpAdmin = saved;
        IoSetup::TearDown();
    }
    bp_breakpoint_t *Add(const char *fio, bool enabled)
    {
        std::string f = std::string("fio=") + fio;
        return bp_admin_va_add_breakpoint(admin, "cycles", "value=1", "probe_point", f.c_str(),
                                          enabled ? "enabled=true" : "enabled=false", nullptr);
    }
    // The option's text is the caller's to free. A missing option and an empty one both come back
    // as an empty string.
    static std::string Fio(bp_breakpoint_t *bp)
    {
        char *t = bp_breakpoint_get_option(bp, "fio");
        std::string s = t ? t : "";
        free(t);
        return s;
    }
    bp_admin_t *admin = nullptr, *saved = nullptr;
};

TEST_F(IoFioPage, OkWritesTheTransfersBackAndClearsTheUnparsable)
{
    fake_interp::Scope fake;
    bp_breakpoint_t *a = Add("ios_read 1,buf,10,x", false);
    bp_breakpoint_t *junk = Add("copy 1 to buf", true);
    bp_breakpoint_t *b = Add("ios_write 2,out,n", true);
    ASSERT_TRUE(a && junk && b);
    ios_setup_open_context();
    rgui_event_t ev{};
    ev.type = M_CREATE;
    // M_CREATE fills the page's list from the breakpoints, in the order they were added.
    ios_fio_setup_event_handler(nullptr, &ev);
    std::vector<ios_fio_point_t *> &points = ios_fio_points();
    ASSERT_EQ(points.size(), 2u);  // the unparsable one is not listed
    EXPECT_EQ(points[0]->breakpoint, a);
    EXPECT_EQ(points[1]->breakpoint, b);
    // Enabled changed on the first; the second's stream, direction and
    // address edited.
    points[0]->enabled = 1;
    points[1]->direction = 0;
    free(points[1]->address);
    points[1]->address = strdup("in");
    EXPECT_EQ(ios_fio_process_configuration(nullptr), 1);
    char *number = bp_breakpoint_get_option(a, "number");
    ASSERT_NE(number, nullptr);
    // The changed enabled state goes out as a command, while transfers are written straight into
    // the breakpoints. The second point was enabled before and still is, so it gets no command.
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"break set " + std::string(number) + ", enabled=true"}));
    free(number);
    EXPECT_EQ(Fio(a), "ios_read 1,buf,10,x");
    EXPECT_EQ(Fio(b), "ios_read 2,in,n");
    // A breakpoint without a point in the list loses its fio text, and that includes one never
    // listed because it did not parse.
    EXPECT_EQ(Fio(junk), "");
}

TEST_F(IoFioPage, ARemovedPointKeepsNoTransfer)
{
    bp_breakpoint_t *a = Add("ios_read 1,buf,10", true);
    ASSERT_NE(a, nullptr);
    rgui_event_t ev{};
    ev.type = M_CREATE;
    ios_fio_setup_event_handler(nullptr, &ev);
    ASSERT_EQ(ios_fio_points().size(), 1u);
    EXPECT_EQ(ios_fio_row_text(ios_fio_points()[0]).substr(0, 2), "* ");
    ios_fio_point_free(ios_fio_points()[0]);
    ios_fio_points().clear();
    EXPECT_EQ(ios_fio_process_configuration(nullptr), 1);
    EXPECT_EQ(Fio(a), "");
}

}  // namespace

namespace {

TEST_F(IoSetup, FioStreamDialogStoresStreamsToOpen)
{
    ios_setup_open_context();
    std::vector<ios_stream_entry_t *> streams;
    std::string present = File("present.txt");
    std::string missing = dir + "/missing.txt";
    EXPECT_EQ(ios_fio_stream_dialog_store(&streams, "  ", 0, 0, 0), 0);
    EXPECT_EQ(ios_fio_stream_dialog_store(&streams, missing.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(vErrors, (std::vector<std::string>{"No file name is specified.",
                                                 "Cannot find FIO input file\"" + missing + "\"."}));
    // Only plain read needs the file; binary read and writing do not.
    ASSERT_EQ(ios_fio_stream_dialog_store(&streams, missing.c_str(), 0, 1, 0), 1);
    ASSERT_EQ(ios_fio_stream_dialog_store(&streams, present.c_str(), 0, 0, 1), 1);
    ASSERT_EQ(ios_fio_stream_dialog_store(&streams, missing.c_str(), 4, 0, 0), 1);
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[0]->flags, 0x8000);
    EXPECT_EQ(streams[1]->flags, 0);
    EXPECT_EQ(streams[1]->wrap_around, 1);
    EXPECT_EQ(streams[2]->flags, 0x109);
    // Numbers count on from the entries already in the local list, since the context has none yet:
    // 0, 1, 2.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(streams[(size_t)i]->number, i);
        EXPECT_EQ(streams[(size_t)i]->open_now, 1);
    }
    // The transfer hands them to the set-up dialog's list; a point without a
    // stream is dropped, one on a stream that does not exist marks it.
    ios_streams_insert(ios_stream_entry_new(1, 7, IOS_FIO, nullptr, "pending.txt", 0));
    std::vector<ios_fio_point_t *> points;
    for (int stream : {-1, 7}) {
        auto *p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
        p->stream = stream;
        p->address = strdup("buf");
        p->length = strdup("4");
        points.push_back(p);
    }
    ios_fio_transfer(&streams, &points);
    // The usable point has moved to the page's list and the other is gone, so the caller's list
    // ends empty and owns nothing.
    EXPECT_TRUE(points.empty());
    ASSERT_EQ(ios_fio_points().size(), 1u);
    EXPECT_EQ(ios_fio_points()[0]->stream, 7);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(ios_streams_find(7, IOS_FIO)->open_now, 1);
    EXPECT_EQ(ios_streams_find(0, IOS_FIO)->flags, 0x8000);
    for (ios_stream_entry_t *e : streams)
        ios_stream_entry_free(e);
    // The page's list outlasts the test and this fixture does not clear it, so it is emptied here.
    for (ios_fio_point_t *p : ios_fio_points())
        ios_fio_point_free(p);
    ios_fio_points().clear();
}

}  // namespace
