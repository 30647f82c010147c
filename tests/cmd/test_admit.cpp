// Command word admission: the table's rows against the groups of command
// words, and the check the dispatcher makes on each word in each state.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cmd/admit.h"
#include "cmd/cmd.h"
#include "expr/token.h"
#include "frame_testing.h"
#include "support/output.h"

namespace {

// Compares the admission table row by row with a second list of the command words, then runs
// CheckCmdWord on short texts in chosen execution and symbol states. Rows are matched by position,
// so the order of the groups and of the names inside them counts as much as the flags. The
// fixture's helper hands a text to the tokenizer through vsbCmd. The verdict comes back as the
// returned kind and, for paging, in the global vfMoreActive.
struct Group {
    uint16_t flags;
    bool paged;
    std::vector<const char *> names;
};

// The command words by their admission flags, in the table's order.
const Group kGroups[] = {
    // No flags.
    {0, false,
     {"\n", "<", "<<", ">", ">>", ">&", ">*", "?", "!", "~", ";", "{", "}", "bc", "bd", "bdis",
      "bD", "bena", "bi", "bI", "break", "btim", "bTIM", "bcyc", "bCYC", "binst", "bINST", "mcp",
      "mf", "mF", "ms", "bti", "btI", "cd", "ce", "d", "dio", "et", "echo", "ei", "f", "FSS",
      "FSS_stdio_close", "FSS_stdio_open", "if", "load", "L", "m", "M", "n", "nC", "nU", "N",
      "o", "opt", "pC", "pe", "pd", "pU", "proinfo", "q", "Q", "save", "st", "te", "td", "u",
      "ubgw", "unset", "use", "vio", "wt", "x", "XX", "Yp", "Yn", "Z"}},
    // Paging only.
    {0, true,
     {"@", "/", "^", "B", "I", "l", "set"}},
    // GUI only.
    {CA_GUI, false,
     {"-", "+", "co", "qy", "w", "ww", "W", "WW", "z"}},
    // GUI only, paged.
    {CA_GUI, true,
     {"h", "help"}},
    // Refused while running.
    {CA_RUNNING, false,
     {"a", "A", "AddDDEMenuEntry", "C", "CB", "dn", "dnm", "D", "Dy", "ec", "eC", "gi", "gus",
      "prst", "rst", "R", "si", "Si"}},
    // Refused while running, paged.
    {CA_RUNNING, true,
     {"bufa", "bufd", "ct", "dis", "dump", "di_state", "graph", "graph_add_update",
      "graph_clear_updates", "graph_close", "graphm", "graphmn", "graphp", "graph_debug",
      "ios_open", "ios_wopen", "ios_close", "ios_read", "ios_readf", "ios_rewind", "ios_write",
      "ios_writef", "memget", "rawmemget"}},
    // Needs symbols.
    {CA_SYMBOLS, false,
     {"b", "bt", "e", "sio", "v"}},
    // Needs symbols, paged.
    {CA_SYMBOLS, true,
     {"p", "P"}},
    // Needs symbols and refused while running.
    {CA_SYMBOLS | CA_RUNNING, false,
     {"bb", "bB", "bu", "bU", "g", "s", "S"}},
    // Needs symbols and refused while running, paged.
    {CA_SYMBOLS | CA_RUNNING, true,
     {"t", "T"}},
};

// The row index runs on across the groups, so a word added to the table needs its place in the
// matching group here; otherwise every later name is compared with the wrong row.
TEST(Admission, EveryRowHasItsGroupsFlagsAndPagingBitInOrder) {
    size_t row = 0;
    for (const Group &g : kGroups) {
        for (const char *name : g.names) {
            // Stops before the index leaves the counted rows when the groups hold more words than
            // the table.
            ASSERT_LT(row, (size_t)CMD_ADMISSION_ROWS);
            const CmdAdmission &r = vrgCmdAdmission[row++];
            EXPECT_STREQ(r.name, name);
            EXPECT_EQ(r.flags, g.flags) << name;
            EXPECT_EQ(r.paging, g.paged ? CA_PAGED : 0) << name;
        }
    }
    // The opposite case: the table has rows that no group lists.
    EXPECT_EQ(row, (size_t)CMD_ADMISSION_ROWS);
    // One entry follows the counted rows, with an empty name as the end mark.
    EXPECT_STREQ(vrgCmdAdmission[CMD_ADMISSION_ROWS].name, "");
    // A second insert of the same name returns false. Case matters, so "bd" and "bD" are two
    // words.
    std::set<std::string> names;
    for (size_t i = 0; i < CMD_ADMISSION_ROWS; i++)
        EXPECT_TRUE(names.insert(vrgCmdAdmission[i].name).second) << vrgCmdAdmission[i].name;
}

class AdmissionCheck : public FrameTest {
protected:
    // CheckCmdWord on the first token of text.
    int Check(const char *text) {
        // CheckCmdWord judges the token that TkNext has just read, so the text must be set and one
        // token taken first.
        vsbCmd = text;
        TkNext();
        // Cleared for each text, so a nonzero value afterwards comes from this check and not from
        // an earlier case.
        vfMoreActive = 0;
        return CheckCmdWord();
    }
};

// "p (1)" is a command but "p(1)" an expression: the blank decides. "g" has both the running and
// the symbols flag and reports CW_RUNNING in state 0 without a program, so the running refusal
// comes first. "b" has only the symbols flag and reports CW_NO_SYMBOLS there.
TEST_F(AdmissionCheck, WordsInEachState) {
    struct Case {
        const char *text;
        int state;    // 1 stopped, 0 running
        bool program;
        int kind;
        bool paged;
    } cases[] = {
        {"p(1)", 1, true, CW_NOT_A_COMMAND, false},
        {"x+1", 1, true, CW_NOT_A_COMMAND, false},
        {"p (1)", 1, true, CW_ALLOWED, true},
        {"p", 1, true, CW_ALLOWED, true},
        {"p;q", 1, true, CW_ALLOWED, true},
        {"P 1", 1, true, CW_ALLOWED, true},
        {"help", 1, true, CW_GUI_ONLY, false},
        {"g", 0, true, CW_RUNNING, false},
        {"g", 0, false, CW_RUNNING, false},
        {"g", 1, false, CW_NO_SYMBOLS, false},
        {"b", 1, false, CW_NO_SYMBOLS, false},
        {"b", 0, false, CW_NO_SYMBOLS, false},
        {"gus", 0, false, CW_RUNNING, false},
        {"gus", 1, false, CW_ALLOWED, false},
        {"Break", 1, true, CW_NOT_A_COMMAND, false},
        {"", 0, false, CW_ALLOWED, false},
        {"   ", 0, false, CW_ALLOWED, false},
        {";", 0, false, CW_ALLOWED, false},
        {"<< cmds.txt", 0, false, CW_ALLOWED, false},
        {"set x", 0, false, CW_ALLOWED, true},
        {"-", 1, true, CW_GUI_ONLY, false},
        {"-3", 1, true, CW_NOT_A_COMMAND, false},
        {"\"p\"", 1, true, CW_NOT_A_COMMAND, false},
    };
    for (const Case &c : cases) {
        frame::execState = c.state;
        SetProgramLoaded(c.program);
        EXPECT_EQ(Check(c.text), c.kind) << "'" << c.text << "' state " << c.state;
        // Paging is switched on only for an admitted word: "help" has a paged row, but it is
        // refused and leaves the flag at 0.
        EXPECT_EQ(vfMoreActive != 0, c.paged) << c.text;
    }
}

TEST_F(AdmissionCheck, AnInstrumentThatCannotTellRefusesEveryRunningRow) {
    // Neither 1 (stopped) nor 0 (running): an unknown state must refuse the same rows as a running
    // one.
    frame::execState = -1;
    SetProgramLoaded(true);
    for (size_t i = 0; i < CMD_ADMISSION_ROWS; i++) {
        const CmdAdmission &r = vrgCmdAdmission[i];
        // Alone on the line, so no word is taken for an expression.
        int kind = Check(r.name);
        if (r.flags & CA_RUNNING)
            EXPECT_EQ(kind, CW_RUNNING) << r.name;
        else
            EXPECT_NE(kind, CW_RUNNING) << r.name;
    }
}

}  // namespace
