// The IEEE-695 record reader: every message for a file written to trigger
// it, the framing of load data and brackets, dates, expressions, groups,
// block skips and the bounds of every read.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "loader/ieee_testing.h"

namespace {

// Every message of the reader, each from a file whose first record is bad.
TEST(IeeeReader, EveryMessageForAFileWrittenToTriggerIt)
{
    // A fresh IeeeFile for each case keeps one bad record from affecting the next; the trace puts
    // the case's name into a failure report.
    for (const I3wCase &c : i3w_cases()) {
        SCOPED_TRACE(c.name);
        IeeeFile file(c.bytes);
        EXPECT_EQ(ieee_get_record(), c.result);
        EXPECT_EQ(IeeeMessage(), c.message);
    }
}

TEST(IeeeReader, AReadErrorOfTheStreamIsError18)
{
    // On Linux a directory can be opened for reading, but reading from it fails, which gives a
    // true stream error rather than an end of file.
    FILE *dir = fopen(".", "r");
    ASSERT_NE(dir, nullptr);
    IeeeFile file(dir, true);
    EXPECT_EQ(ieee_get_record(), -1);
    EXPECT_EQ(IeeeMessage(), "(18) 0000 00: file error when reading.");
}

// A stream with no end (a device, a pipe) is read only as far as a record
// needs: bytes that never end a record give error 17 after the largest one.
TEST(IeeeReader, AStreamIsReadOnlyAsFarAsItsRecordsNeed)
{
    // Static because the read callback is a plain function pointer, so its lambda can't capture a
    // local. It is set to 0 separately, as a static keeps its value when the test is repeated in
    // one process.
    static size_t served;
    served = 0;
    // The other callbacks stay null, so the stream can't be seeked; the reader has to manage with
    // forward reads.
    cookie_io_functions_t io{};
    io.read = [](void *, char *buf, size_t n) -> ssize_t {
        // Fills the whole request, so the stream never reports an end, and 0x01 is no record code
        // that would close the record.
        memset(buf, 0x01, n);
        served += n;
        return (ssize_t)n;
    };
    FILE *endless = fopencookie(nullptr, "r", io);
    ASSERT_NE(endless, nullptr);
    IeeeFile file(endless, true);
    EXPECT_EQ(ieee_get_record(), -1);
    EXPECT_EQ(IeeeMessage(), "(17) 0000 01: not enough buffer space for record.");
    // A generous bound of 1 MiB: it doesn't fix the buffer's size, but fails if the reader goes on
    // long after the record became too large.
    EXPECT_LT(served, (size_t)1 << 20);
}

TEST(IeeeReader, NoStreamIsAFileError)
{
    IeeeFile file(nullptr, false);
    EXPECT_EQ(ieee_get_record(), -1);
    EXPECT_EQ(ieee.error, 18);
    // Seeking must fail as well, not just reading, when there is no stream behind the reader.
    EXPECT_EQ(ieee_seek(0), -1);
}

TEST(IeeeReader, MnemonicsNameTheRecordAndOtherCodesAreHex)
{
    {
        IeeeFile file({0xFA, 0x00});  // LT with a count of 0
        EXPECT_EQ(ieee_get_record(), -1);
        EXPECT_EQ(IeeeMessage(), "(08) 0000 LT: argument 1 out of valid range for this record.");
    }
    // Codes framed like records but without a grammar keep their own names.
    const struct {
        uint8_t code;
        const char *message;
    } kUnparsed[] = {
        {0xEA, "(01) 0000 XX: unknown record header."}, {0xEB, "(01) 0000 XX: unknown record header."},
        {0xEE, "(01) 0000 CR: unknown record header."}, {0xEF, "(01) 0000 RO: unknown record header."},
        {0xF3, "(01) 0000 XX: unknown record header."}, {0xF6, "(01) 0000 XX: unknown record header."},
    };
    for (const auto &c : kUnparsed) {
        IeeeFile file({c.code, 0x01});
        EXPECT_EQ(ieee_get_record(), -1);
        EXPECT_EQ(IeeeMessage(), c.message);
    }
    {
        // 0x41 has no mnemonic, so the message shows the byte itself as two hex digits where a
        // name such as CR would stand.
        IeeeFile file({0x41, 0x01, 0xE1});
        EXPECT_EQ(ieee_get_record(), -1);
        EXPECT_EQ(IeeeMessage(), "(01) 0000 41: unknown record header.");
    }
    {
        IeeeFile file({0xE5, 0x01});
        EXPECT_EQ(ieee_get_record(), 1);
        EXPECT_EQ(IeeeMessage(), "");
    }
}

TEST(IeeeReader, ALongStringIsCutToItsField)
{
    I3wBytes b;
    i3w_mb(b, "DSP56300", std::string(300, 'm'));
    IeeeFile file(b);
    // The result has three values: 1 for a record read, 0 for one read with a warning, -1 for one
    // refused. Here 300 characters are cut to 255 and a terminator, and detail 2 tells that the
    // second argument was cut.
    EXPECT_EQ(ieee_get_record(), 0);
    EXPECT_EQ(strlen(ieee.module_name), 255u);
    EXPECT_EQ(ieee.warning, 3);
    EXPECT_EQ(ieee.detail, 2);
}

// Dates of a BB5 block: the numbers year, month, day, hour, minute, second.
struct DateCase {
    std::vector<uint32_t> fields;
    const char *text;
};

TEST(IeeeReader, DatesReadAsText)
{
    // A value out of range drops its part of the text: month 13 takes the day with it, day 32 goes
    // alone. An hour without minutes and seconds is filled up to 07:00:00, and a date without a
    // time keeps its trailing space.
    const DateCase cases[] = {
        {{1999, 3, 5, 14, 3, 22}, "Mar 05, 1999 14:03:22"},
        {{1999, 13, 5, 14, 3, 22}, "1999 14:03:22"},
        {{1999, 3, 32}, "Mar 1999 "},
        {{2001, 12, 31}, "Dec 31, 2001 "},
        {{1999, 1, 2, 7}, "Jan 02, 1999 07:00:00"},
        {{}, ""},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.text);
        I3wBytes b;
        std::vector<I3wField> f = {i3w_f(std::string("x.c"))};
        for (uint32_t n : c.fields)
            f.push_back(i3w_f(n));
        i3w_bb(b, 5, 0, f);
        IeeeFile file(b);
        ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
        EXPECT_EQ(ieee_sep_case, 28);
        // With no date at all the text is empty but still there, so a caller can print it without
        // a null check.
        ASSERT_NE(ieee.bb_text, nullptr);
        EXPECT_STREQ(ieee.bb_text, c.text);
        if (c.fields.size() == 6) {
            // After the text: year (two bytes), month, day, hour, minute, second.
            const uint8_t *tail = (const uint8_t *)ieee.bb_text + strlen(ieee.bb_text) + 1;
            // The year is stored high byte first: 1999 is 0x07CF, so 7 << 8 | 0xCF.
            EXPECT_EQ(tail[0] << 8 | tail[1], 1999);
            // The raw numbers are kept even where the text leaves them out: the case with month 13
            // has 13 in this byte.
            EXPECT_EQ(tail[2], c.fields[1] & 0xFF);
            EXPECT_EQ(tail[6], 22);
        }
    }
}

TEST(IeeeReader, AMandatoryDateNeedsAYear)
{
    I3wBytes b;
    i3w_name(b, 0xF0, 32, "");
    i3w_at(b, 'N', 32, 0, 50, {});
    IeeeFile file(b);
    EXPECT_EQ(ieee_get_record(), -1);
    EXPECT_EQ(ieee.error, 7);
    // Detail counts the arguments of the attribute record: the letter N, the index, 0 and 50 are
    // four, so the missing year is the fifth.
    EXPECT_EQ(ieee.detail, 5);
}

TEST(IeeeReader, ThirtyExpressionItemsAreTheMost)
{
    {
        I3wBytes b = {0xF9};
        b.insert(b.end(), 30, 0x01);
        IeeeFile file(b);
        EXPECT_EQ(ieee_get_record(), 1);
        EXPECT_EQ(ieee_no_expr, 30);
        // No operator joins the numbers, so the operand depth grows with the item count up to 30.
        // One more item is an error, not a cut with a warning.
        EXPECT_EQ(ieee_exprargs, 30);
    }
    {
        I3wBytes b = {0xF9};
        b.insert(b.end(), 31, 0x01);
        IeeeFile file(b);
        EXPECT_EQ(ieee_get_record(), -1);
        EXPECT_EQ(ieee.error, 16);
    }
}

// Expressions of a BE record: well formed or not.
struct ExprCase {
    I3wBytes bytes;
    bool ok;
    int items;
};

TEST(IeeeReader, ExpressionsAreValidatedByOperandDepth)
{
    // Items count the parts of the expression, not its operands: a letter and its number are two
    // items but one operand, so L 3 16 + has four items and leaves one value. An empty expression
    // is accepted with no items.
    const ExprCase cases[] = {
        {{0xCC, 0x03, 0x10, 0xA5}, true, 4},   // L 3 16 +
        {{0xCC, 0x03}, true, 2},               // L 3
        {{0xCC, 0xA5}, false, 0},              // a letter needs a number
        {{0x05, 0xA5}, false, 0},              // + needs two operands
        {{0x05, 0xA3}, true, 2},               // unary operator keeps the depth
        {{0x05, 0x06, 0x07, 0xB3}, true, 4},   // ternary
        {{0x01, 0x02, 0x03, 0x02, 0xB9}, true, 5},
        {{0x01, 0x07, 0xB9}, false, 0},        // 0xB9 after another value
        {{0x05, 0x90}, false, 0},              // an operator not known
        {{0x83, 0x01}, false, 0},              // number running past the end
        {{}, true, 0},
    };
    for (const ExprCase &c : cases) {
        I3wBytes b = {0xF9};
        b.insert(b.end(), c.bytes.begin(), c.bytes.end());
        IeeeFile file(b);
        int r = ieee_get_record();
        EXPECT_EQ(r, c.ok ? 1 : -1) << IeeeMessage();
        if (c.ok) {
            EXPECT_EQ(ieee_no_expr, c.items);
        } else {
            EXPECT_EQ(ieee.error, 16);
        }
    }
}

TEST(IeeeReader, ExpressionItemsCarryKindAndValue)
{
    // Seven bytes give four items. The variable 0xCC is stored as the letter 'L', and 0x82
    // announces two bytes that together make the one number 0x100.
    IeeeFile file({0xF9, 0xCC, 0x03, 0x82, 0x01, 0x00, 0xA5});
    ASSERT_EQ(ieee_get_record(), 1);
    ASSERT_EQ(ieee_no_expr, 4);
    EXPECT_EQ(ieee_exprtyp[0], IEEE_EXPR_VAR);
    EXPECT_EQ(ieee_express[0], 'L');
    EXPECT_EQ(ieee_exprtyp[2], IEEE_EXPR_NUM);
    EXPECT_EQ(ieee_express[2], 0x100);
    EXPECT_EQ(ieee_exprtyp[3], IEEE_EXPR_OP);
    EXPECT_EQ(ieee_express[3], 0xA5);
}

TEST(IeeeReader, LoadDataMayHoldRecordCodes)
{
    I3wBytes b;
    // The data holds 0xE5 and other bytes that start records elsewhere, so its end can be told by
    // the count alone. The SB behind it shows that the reader goes on at the right byte.
    i3w_ld(b, {0xE0, 0xE5, 0xFA, 0x12, 0xDF, 0x84});
    i3w_sb(b, 2);
    IeeeFile file(b);
    ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
    EXPECT_EQ(ieee_sep_case, 55);
    EXPECT_EQ(ieee.first, 6);
    ASSERT_EQ(ieee.data_end - ieee.data_begin, 6);
    EXPECT_EQ(ieee.data_begin[0], 0xE0);
    EXPECT_EQ(ieee.data_begin[5], 0x84);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_SB);
    EXPECT_EQ(ieee.first, 2);
}

TEST(IeeeReader, LoadDataCutShortIsRefused)
{
    // The count says five bytes but two follow. The error names argument 1, the count, and the
    // short data is not handed out.
    IeeeFile file({0xED, 0x05, 0x01, 0x02});
    EXPECT_EQ(ieee_get_record(), -1);
    EXPECT_EQ(ieee.error, 8);
    EXPECT_EQ(ieee.detail, 1);
}

TEST(IeeeReader, TheByteAfterLoadDataIsDroppedUnlessARecordCode)
{
    // LD, then 0x07 (dropped), then ME read from the file.
    IeeeFile file({0xED, 0x01, 0xAA, 0x07, 0xE1});
    ASSERT_EQ(ieee_get_record(), 1);
    // LD takes bytes 0 to 2 and the dropped byte is number 3, so the next record starts at 4.
    EXPECT_EQ(ieee_tell(), 4);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_ME);
    EXPECT_EQ(ieee_sep_case, 60);
}

TEST(IeeeReader, BracketedLoadRecordsReadToTheClosingBracket)
{
    // LR 0xBE 5 0xBF, the byte after it, then ME.
    IeeeFile file({0xE4, 0xBE, 0x05, 0xBF, 0x33, 0xE1});
    ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
    EXPECT_EQ(ieee_sep_case, 57);
    EXPECT_EQ(ieee.index, 2);
    EXPECT_EQ(ieee.letter, 0xBE);
    EXPECT_EQ(ieee.close_bracket, 0xBF);
    EXPECT_EQ(ieee_no_expr, 1);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_ME);
}

// The index tells which form matched: 0 for a count followed by data, 1 for a letter with a
// number, and 2 for an expression in brackets, as in the test above.
TEST(IeeeReader, LoadRecordFormsAreTriedInTurn)
{
    {
        IeeeFile file({0xE4, 0x02, 0x11, 0x22, 0xE1});
        ASSERT_EQ(ieee_get_record(), 1);
        EXPECT_EQ(ieee.index, 0);
        EXPECT_EQ(ieee.first, 2);
    }
    {
        IeeeFile file({0xFA, 0xC8, 0x82, 0x01, 0x00, 0xE1});  // LT H 0x100
        ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
        EXPECT_EQ(ieee_sep_case, 58);
        EXPECT_EQ(ieee.index, 1);
        EXPECT_EQ(ieee.letter, 'H');
        EXPECT_EQ(ieee.first, 0x100);
        ASSERT_EQ(ieee_get_record(), 1);
        EXPECT_EQ(ieee.code, IEEE_ME);
    }
    {
        IeeeFile file({0xE4, 0xBC, 0x05, 0xBF, 0xE1});  // closing bracket of another pair
        // The second bracket, 0xBF, closes 0xBE and not 0xBC. It is the third argument, hence
        // detail 3.
        EXPECT_EQ(ieee_get_record(), -1);
        EXPECT_EQ(ieee.error, 8);
        EXPECT_EQ(ieee.detail, 3);
    }
}

TEST(IeeeReader, EntryPointNeedsMatchingBrackets)
{
    {
        I3wBytes b;
        i3w_asg(b, i3w_expr_num(0x100));
        IeeeFile file(b);
        ASSERT_EQ(ieee_get_record(), 1);
        EXPECT_EQ(ieee_sep_case, 59);
        EXPECT_EQ(ieee_express[0], 0x100);
    }
    {
        // 0xBE must be closed by 0xBF. Here 0xBD follows, the fourth argument after the letter,
        // the opening bracket and the number.
        IeeeFile file({0xE2, 0xC7, 0xBE, 0x05, 0xBD});
        EXPECT_EQ(ieee_get_record(), -1);
        EXPECT_EQ(ieee.error, 8);
        EXPECT_EQ(ieee.detail, 4);
    }
}

TEST(IeeeReader, RepeatNeedsLoadDataNext)
{
    I3wBytes b;
    i3w_re(b, i3w_expr_num(3));
    i3w_ld(b, {1, 2, 3});
    IeeeFile file(b);
    EXPECT_EQ(ieee_get_record(), 1);
    // The case of the RE alone: the LD behind it must be there but stays a record of its own, with
    // case 55.
    EXPECT_EQ(ieee_sep_case, 54);
}

TEST(IeeeReader, ANameGroupIsOneRecordWithTheLastMembersCase)
{
    I3wBytes b;
    i3w_name(b, 0xF0, 0x23, "");
    i3w_at(b, 'N', 0x23, 0, 7, {3, 0});
    i3w_as_expr(b, 'N', 0x23, i3w_expr_num(0x100));
    i3w_me(b);
    IeeeFile file(b);
    ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
    EXPECT_EQ(ieee_sep_case, 38);
    // The code is that of the last member, while the fields set by the earlier ones stay: at_attr
    // and at_arg1 come from the attribute record, the expression from the AS.
    EXPECT_EQ(ieee.code, IEEE_AS);
    EXPECT_EQ(ieee.at_attr, 7);
    EXPECT_EQ(ieee.at_arg1, 3);
    EXPECT_EQ(ieee.asn_index, 0x23);
    EXPECT_EQ(ieee_express[0], 0x100);
}

// What a read leaves: the result, the whole record and the reader's state.
struct ReaderState {
    int result;
    std::vector<uint8_t> record;
    int32_t kase, items, depth;
    std::vector<int32_t> express, exprtyp;
    long tell;
    int atEnd;
    std::string message;
    // The defaulted comparison covers all members, so a field added to this struct is compared
    // without a change here.
    bool operator==(const ReaderState &) const = default;
};

// Reads one record and copies the result out of the reader's globals at once, since the next read
// overwrites them.
ReaderState ReadAndTake()
{
    ReaderState st;
    st.result = ieee_get_record();
    // Positions into the file's bytes depend on where they were read to.
    IeeeRecord copy = ieee;
    // The record is compared as raw bytes, so these pointers have to be cleared first. A new
    // pointer into the file's bytes would need the same, or equal records would compare as
    // different.
    copy.data_begin = copy.data_end = copy.ty_begin = copy.ty_end = nullptr;
    const uint8_t *raw = (const uint8_t *)&copy;
    st.record.assign(raw, raw + sizeof copy);
    st.kase = ieee_sep_case;
    st.items = ieee_no_expr;
    st.depth = ieee_exprargs;
    // Takes the whole arrays, not just the items in use, so leftovers behind the last item have to
    // agree too.
    st.express.assign(ieee_express, ieee_express + IEEE_EXPR_MAX);
    st.exprtyp.assign(ieee_exprtyp, ieee_exprtyp + IEEE_EXPR_MAX);
    st.tell = ieee_tell();
    st.atEnd = ieee_at_end();
    st.message = IeeeMessage();
    return st;
}

// A line-number group (NN, ATN 7, ASN) held as the next record's code is
// read at once when it is plain; whatever its form, the reader ends as in
// a read that starts at the group's first byte, record by record.
TEST(IeeeReader, ALineGroupReadsTheSameAtOnceAsRecordByRecord)
{
    // The same kind of number in several lengths: 0x20 and 0x81 0x20 both mean 32. The last three
    // are an empty number and two that lack bytes, so they swallow what follows in the group.
    const std::vector<I3wBytes> indices = {{0x20}, {0x81, 0x20}, {0x82, 0x00, 0x21}, {0x84, 0, 0, 0x1F, 0x40},
                                           {0x1F}, {0x82, 0x1F, 0x41}, {0x80}, {0x81}, {0x82, 0x20}};
    // Names holding bytes that look like number prefixes or record codes, which must not end the
    // string early. The literal is split after \xE5 because b is a hex digit and would become part
    // of the escape.
    const std::vector<std::string> names = {"", "ab", std::string(127, 'n'), "x\x85", "a\xE5" "b", "\x82" "xy",
                                            std::string(200, 'm')};
    const std::vector<std::vector<uint32_t>> args = {{3, 0}, {0, 0}, {3, 513}, {3, 0, 1}, {3}, {0x7FFFFFFF, 512}};
    const std::vector<I3wBytes> exprs = {{0x10}, {0x82, 0x01, 0x00}, {0x80}, {0xCC, 0x01}, {0x10, 0x10, 0xA5},
                                         {}, {0x84, 0xFF}, {0x10, 0xBE}};
    // What follows the group: a module end, the end of the file, a byte that starts no record, or
    // another name record.
    const std::vector<I3wBytes> tails = {{0xE1}, {}, {0x41, 0xE1}, {0xF0, 0x20, 0x00}};
    // A fixed seed and a plain modulo give the same files on each run and with each standard
    // library, so a failure can be repeated.
    std::mt19937 rng(695);
    auto pick = [&](size_t n) { return (size_t)(rng() % n); };
    int plain = 0;
    for (int k = 0; k < 4000; k++) {
        // The first eight rounds fix the index and the arguments to their plain entry and take the
        // eight expressions in turn, so each is surely tried; the later rounds mix at random.
        const I3wBytes &index = indices[k < 8 ? 0 : pick(indices.size())];
        // About one group in eight gets an attribute record for 0x33, an index that no name here
        // uses, so its members don't belong together. The AS record below does the same with 0x34.
        I3wBytes other = rng() % 8 ? index : I3wBytes{0x33};
        I3wBytes group = {0xF0};
        group.insert(group.end(), index.begin(), index.end());
        i3w_str(group, names[pick(names.size())]);
        group.insert(group.end(), {0xF1, 0xCE});
        group.insert(group.end(), other.begin(), other.end());
        i3w_num(group, 0x10);
        // About one in six carries attribute 1 instead of 7 and so is no line-number group.
        i3w_num(group, rng() % 6 ? 7 : 1);
        for (uint32_t a : args[k < 8 ? 0 : pick(args.size())])
            i3w_num(group, a);
        group.insert(group.end(), {0xE2, 0xCE});
        I3wBytes third = rng() % 8 ? index : I3wBytes{0x34};
        group.insert(group.end(), third.begin(), third.end());
        const I3wBytes &expr = exprs[k < 8 ? (size_t)k : pick(exprs.size())];
        group.insert(group.end(), expr.begin(), expr.end());
        const I3wBytes &tail = tails[pick(tails.size())];
        group.insert(group.end(), tail.begin(), tail.end());
        if (rng() % 16 == 0)
            group.resize(pick(group.size()) + 1);  // cut anywhere

        I3wBytes b = {0xE5, 0x01};  // an SB record: the group's code is then held
        b.insert(b.end(), group.begin(), group.end());
        SCOPED_TRACE(testing::PrintToString(b));
        IeeeFile file(b);
        // Reading the SB leaves the group's first code held as lookahead, the condition for
        // reading the group at once.
        ASSERT_EQ(ieee_get_record(), 1);
        ReaderState before = ReadAndTake();
        ReaderState beforeNext = ReadAndTake();
        // The second route starts over, reads the same SB and then seeks to byte 2, just past it.
        // The seek gives up the held code, so the group is read from its first byte. The record
        // after the group is compared as well, to catch a wrong position left behind.
        ieee_rd_init(0);
        ASSERT_EQ(ieee_get_record(), 1);
        ASSERT_EQ(ieee_seek(2), 0);
        ReaderState after = ReadAndTake();
        ReaderState afterNext = ReadAndTake();
        EXPECT_TRUE(before == after) << before.message << " / " << after.message;
        EXPECT_TRUE(beforeNext == afterNext) << beforeNext.message << " / " << afterNext.message;
        plain += before.result >= 0 && before.kase == 38;
    }
    // Enough of them were plain to be read at once.
    EXPECT_GT(plain, 200);
}

TEST(IeeeReader, WithoutPairingsGroupMembersComeAlone)
{
    I3wBytes b;
    i3w_st(b, 1, "AS", ".code", 1);
    i3w_as_num(b, 'S', 1, 0x200);
    IeeeFile file(b);
    // With pairing off, ST and AS come from two reads with cases 13 and 15, where the least file
    // gives one joined record with case 16.
    ieee_pairings = 0;
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee_sep_case, 13);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee_sep_case, 15);
    EXPECT_EQ(ieee.ass_value, 0x200);
}

TEST(IeeeReader, ALongGroupIsJoinedWithoutRecursion)
{
    // ST followed by many AS records: one record, however long the group.
    I3wBytes b;
    i3w_st(b, 1, "AS", ".code", 1);
    for (int i = 0; i < 100000; i++)
        i3w_as_num(b, 'S', 1, (uint32_t)i);
    i3w_me(b);
    IeeeFile file(b);
    ASSERT_EQ(ieee_get_record(), 1);
    // Every AS record overwrites the value, so the last one, 99999, shows that the whole group was
    // read. A call nested for each member would go 100000 levels deep here.
    EXPECT_EQ(ieee.ass_value, 99999);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_ME);
}

TEST(IeeeReader, SectionTypesAreChecked)
{
    // For a refused type, detail is the position of the first letter that doesn't fit: 2 for AB, 3
    // for ZCQ.
    const struct {
        const char *type;
        int error, detail;
    } cases[] = {
        {"AS", 0, 0}, {"CP", 0, 0}, {"C", 0, 0}, {"EZ", 0, 0}, {"ZCD", 0, 0}, {"M", 0, 0},
        {"X", 12, 1}, {"AB", 12, 2}, {"CQ", 12, 2}, {"ZX", 12, 2}, {"ZCQ", 12, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        I3wBytes b;
        i3w_st(b, 1, c.type, "s", -1);
        IeeeFile file(b);
        ieee_get_record();
        EXPECT_EQ(ieee.error, c.error);
        if (c.error) {
            EXPECT_EQ(ieee.detail, c.detail);
        }
    }
}

TEST(IeeeReader, AttributesOfNameGroups)
{
    // Error 10 stands for a missing value record, error 11 for one where none is allowed;
    // attribute 16 works either way. The case is set for refused records too, so it tells which
    // check failed.
    const struct {
        uint32_t attr;
        std::vector<uint32_t> args;
        bool withAsn;
        int result, kase, error;
    } cases[] = {
        {1, {5}, false, 1, 33, 0},
        {3, {2}, true, 1, 35, 0},
        {3, {2}, false, -1, 35, 10},
        {8, {2}, true, 1, 39, 0},
        {19, {1, 0}, true, 1, 45, 0},
        {16, {1, 0, 7}, false, 1, 44, 0},
        {16, {1, 0, 7}, true, 1, 44, 0},
        {38, {2}, false, 1, 5, 0},
        {38, {5}, false, -1, 5, 8},
        {39, {1}, false, 1, 6, 0},
        {37, {11}, false, -1, 4, 8},
        {52, {3}, false, 1, 9, 0},
        {53, {5}, false, -1, 10, 8},
        {12, {1, 4, 1}, false, 1, 43, 0},
        {12, {1, 5, 1}, false, -1, 43, 8},
        {7, {0, 0}, true, -1, 38, 8},
        {7, {1, 513}, true, -1, 38, 8},
        {7, {1, 0, 4}, true, -1, 38, 8},
        {2, {3}, true, -1, 34, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attr);
        I3wBytes b;
        i3w_name(b, 0xF0, 40, "n");
        i3w_at(b, 'N', 40, 0, c.attr, c.args);
        if (c.withAsn)
            i3w_as_expr(b, 'N', 40, i3w_expr_num(0x10));
        i3w_me(b);
        IeeeFile file(b);
        EXPECT_EQ(ieee_get_record(), c.result) << IeeeMessage();
        EXPECT_EQ(ieee_sep_case, c.kase);
        EXPECT_EQ(ieee.error, c.error);
    }
}

TEST(IeeeReader, AttributeTextsGoToTheTextArea)
{
    I3wBytes b;
    i3w_name(b, 0xF0, 40, "");
    i3w_at(b, 'N', 40, 0, 51, {});
    // Added by hand right behind the attribute record, since i3w_at takes numbers only and
    // attribute 51 carries a string.
    i3w_str(b, "a tool");
    IeeeFile file(b);
    ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
    EXPECT_EQ(ieee_sep_case, 8);
    EXPECT_STREQ(ieee.text, "a tool");
}

TEST(IeeeReader, SequenceAttributesStandAlone)
{
    // An ATN 63 without its name record keeps the index of its own.
    I3wBytes b;
    i3w_at(b, 'N', 77, 0, 63, {59, 0});
    IeeeFile file(b);
    EXPECT_EQ(ieee_get_record(), 1) << IeeeMessage();
    EXPECT_EQ(ieee_sep_case, 47);
    EXPECT_EQ(ieee.index, 77);
}

TEST(IeeeReader, ExternalAttributesAndWx)
{
    I3wBytes b;
    i3w_name(b, 0xE9, 33, "ext");
    b.insert(b.end(), {0xF1, 0xD8, 33, 0, 0, 1});  // ATX 33 0 0 1
    b.insert(b.end(), {0xF4, 33, 0x05});          // WX 33 5
    IeeeFile file(b);
    // One read joins all three records: at_arg1 comes from the ATX and wx_value from the WX.
    ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
    EXPECT_EQ(ieee_sep_case, 23);
    EXPECT_EQ(ieee.at_arg1, 1);
    EXPECT_EQ(ieee.wx_value, 5);
}

TEST(IeeeReader, BlockKindsAndTheirChecks)
{
    // A missing expression is error 7, a number out of range error 8. Block type 20 has no form of
    // its own and is still accepted, as case 51.
    const struct {
        uint32_t type;
        std::vector<I3wField> fields;
        bool expr;
        int result, kase, error;
    } cases[] = {
        {1, {i3w_f(std::string("m"))}, false, 1, 24, 0},
        {2, {i3w_f(std::string("g"))}, false, 1, 25, 0},
        {3, {i3w_f(std::string("m")), i3w_f(8), i3w_f(4), i3w_f(2)}, false, 1, 26, 0},
        {3, {i3w_f(std::string("m")), i3w_f(9)}, false, -1, 26, 8},
        {4, {i3w_f(std::string("f")), i3w_f(0), i3w_f(0x101)}, true, 1, 27, 0},
        {4, {i3w_f(std::string("f")), i3w_f(0), i3w_f(0x101)}, false, -1, 27, 7},
        {6, {i3w_f(std::string("")), i3w_f(0), i3w_f(0)}, true, 1, 29, 0},
        {10, {i3w_f(std::string("asm")), i3w_f(std::string("tool")), i3w_f(3)}, false, 1, 30, 0},
        {11, {i3w_f(std::string("c")), i3w_f(1), i3w_f(1)}, true, 1, 31, 0},
        {11, {i3w_f(std::string("c")), i3w_f(6), i3w_f(1)}, true, -1, 31, 8},
        {20, {}, false, 1, 51, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        I3wBytes b;
        I3wExpr e = i3w_expr_num(0x100);
        i3w_bb(b, c.type, 0, c.fields, c.expr ? &e : nullptr);
        IeeeFile file(b);
        EXPECT_EQ(ieee_get_record(), c.result) << IeeeMessage();
        EXPECT_EQ(ieee_sep_case, c.kase);
        EXPECT_EQ(ieee.error, c.error);
    }
}

TEST(IeeeReader, ALongRecordGrowsTheBuffer)
{
    I3wBytes b;
    i3w_name(b, 0xF0, 40, std::string(40000, 'n'));
    i3w_me(b);
    IeeeFile file(b);
    EXPECT_EQ(ieee_get_record(), 0);
    EXPECT_EQ(ieee.warning, 3);
    // The text is cut to 4095 characters and a terminator, but all 40000 are consumed: the next
    // read finds the ME and not the rest of the name.
    EXPECT_EQ(strlen(ieee.name), 4095u);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_ME);
}

TEST(IeeeReader, SkippingABlockReadsToItsEndWithoutParsing)
{
    I3wBytes b;
    i3w_bb(b, 1, 0, {i3w_f(std::string("outer"))});
    i3w_bb(b, 3, 0, {i3w_f(std::string("inner"))});
    b.push_back(0xEA);  // no grammar: an error if it were parsed
    i3w_be(b);
    i3w_be(b);
    i3w_sb(b, 4);
    IeeeFile file(b);
    ASSERT_EQ(ieee_get_record(), 1);
    ieee_skip_block(0);
    // The skip has to count nested blocks. Had it stopped at the inner BE, the next read would
    // give the outer BE instead of the SB.
    EXPECT_EQ(ieee.code, IEEE_BE);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_SB);
    EXPECT_EQ(ieee.first, 4);
}

TEST(IeeeReader, SkippingABlockBySizeSeeksPastIt)
{
    I3wProgram p = i3w_least_program();
    I3wBytes bytes = i3w_write(p);
    IeeeFile file(bytes);
    // Lets the skip use the size held in ieee.index, so the BB1 must be read first: 0x7D + 0x34 =
    // 0xB1, where BB3 starts.
    ieee_block_size = 1;
    ASSERT_EQ(ieee_seek(0x7D), 0);  // the BB1 of the least file
    ASSERT_EQ(ieee_get_record(), 1);
    ASSERT_EQ(ieee.index, 0x34);
    ieee_skip_block(0);
    EXPECT_EQ(ieee_tell(), 0xB1);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee_sep_case, 26);
}

TEST(IeeeReader, SeekAndTell)
{
    IeeeFile file({0xE5, 0x01, 0xE5, 0x02, 0xE1});
    EXPECT_EQ(ieee_tell(), 0);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee_tell(), 2);  // the lookahead byte belongs to the next record
    // Passes over the second SB. The byte held since the first read must be dropped, or the next
    // record would start with the wrong code.
    EXPECT_EQ(ieee_seek(4), 0);
    ASSERT_EQ(ieee_get_record(), 1);
    EXPECT_EQ(ieee.code, IEEE_ME);
    EXPECT_EQ(ieee.offset, 4);
    EXPECT_TRUE(ieee_at_end());
    EXPECT_EQ(ieee_seek(-1), -1);
}

TEST(IeeeReader, CursorReadsStayInsideTheRecord)
{
    I3wBytes b;
    i3w_ty(b, 0x100, 40, 'S', {i3w_f(2), i3w_f(std::string("x"))});
    b.push_back(0x84);  // a number cut off by the end of the record
    b.push_back(0x01);
    IeeeFile file(b);
    // No name record comes before this TY, so the index 40 it refers to is set by hand.
    ieee.index = 40;
    ASSERT_GE(ieee_get_record(), 0) << IeeeMessage();
    const uint8_t *p = ieee.ty_begin;
    EXPECT_EQ(ieee_number_at(&p), 'S');
    EXPECT_EQ(ieee_number_at(&p), 2);
    EXPECT_STREQ(ieee_name_at(&p), "x");
    // 0x84 promises four bytes but one is left. It counts as the highest and the missing ones as
    // zero, giving 0x01000000.
    EXPECT_EQ(ieee_number_at(&p), 0x01000000);
    EXPECT_EQ(p, ieee.ty_end);
    // At the end a read gives 0 and an empty name and leaves p in place. A caller must compare p
    // with ty_end to tell this from a stored 0.
    EXPECT_EQ(ieee_number_at(&p), 0);
    EXPECT_EQ(p, ieee.ty_end);
    EXPECT_STREQ(ieee_name_at(&p), "");
}

}  // namespace
