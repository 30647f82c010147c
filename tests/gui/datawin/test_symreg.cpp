// Symbolic register descriptions: the reader's messages on small files, its
// caches across opens and closes, and the queries and printers.
#include "gui/datawin/symreg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "support/res.h"
#include "testing/scratch.h"

namespace {

// A register section and a description of two fields; tests splice their
// own lines in.
const char kRegisters[] = "[REGISTERS]\n";
const char kDescriptions[] = "[END]\n"
                             "[DESCRIPTIONS]\n"
                             "=SRD,2\n"
                             "C,Carry,0,1,2\n"
                             "CLR:clear\n"
                             "SET:set, really\n"
                             "S,Scaling mode,10,2,4\n"
                             "NS:no scaling\n"
                             "DOWN:scale down\n"
                             "Reserved for later\n"
                             "UP:scale up\n"
                             "[END]\n";

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string printed(void (*print)(FILE *, const void *), const void *what)
{
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    print(f, what);
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
}

class Symreg : public ::testing::Test {
protected:
    TestDir dir;
    void SetUp() override
    {
        dir.enter("symreg");
        symreg_close_register_file();
        symreg_free_all();
    }
    void TearDown() override
    {
        symreg_close_register_file();
        symreg_free_all();
        dir.leave();
    }
    // Writes the file and opens it.
    int open(const std::string &text, const std::string &name = "regs.srd")
    {
        write_file(name, text);
        return symreg_open_register_file(name.c_str());
    }
    int open_register(const std::string &line) { return open(kRegisters + line + "\n" + kDescriptions); }
    std::string error() { return symreg_get_error_message(); }
};

// --- Register lines ----------------------------------------------------------------

struct RegisterLineCase {
    const char *line;
    const char *error; // "" when the line is valid
};

// Line 2 of the file; the column is where the scanner stood after the field.
const RegisterLineCase kRegisterLines[] = {
    {"@R,12,0,RW,SPR", "Error at L2/C6: invalid register size."},
    {"@R,eight,0,RW,SPR", "Error at L2/C9: invalid register size."},
    {"@R,8,0,RW ,SPR", "Error at L2/C11: invalid register access type."},
    {"@R,8,0,XX,SPR", "Error at L2/C10: invalid register access type."},
    {"@R,8,zz,RW,SPR", "Error at L2/C8: decimal or hexadecimal number expected."},
    {"@R,8,0x1G,RW,SPR", "Error at L2/C10: decimal or hexadecimal number expected."},
    {"@R,8,0,RW,FOO", "Error at L2/C14: invalid register type."},
    {"@R,8", "Error at L2/C5: missing value."},
    {"@R,8,0,RW,SPR,t,,P", "Error at L2/C19: missing parent register mask."},
    {"@R,8,0,RW,SPR,t,,P,0x0F", "Error at L2/C24: missing parent register value."},
    {"@R,8,0,RW,SPR,t,,P,0x0F,0x10", "Error at L2/C29: parent value covers more bits than the mask."},
    {"@R,8,0,RW,SPR,t,NOPE", "Unknown field description identifier NOPE."},
    {"@R,8,0,RW,SPR,t,S-D", "Error at L2/C20: invalid description identifier."},
    {"@R-1,8,0,RW,SPR", "Error at L2/C5: invalid register name."},
    {"R,8,0,RW,SPR", "Error at L2/C1: start of a register expected."},
    {"@R,8,0,RW,SPR,t,,P,0b1100,0b0100", ""},
    {"@R,1,0,rw,spr", ""},
};

TEST_F(Symreg, RegisterLinesAreCheckedFieldByField)
{
    for (const RegisterLineCase &c : kRegisterLines) {
        SCOPED_TRACE(c.line);
        symreg_free_all();
        ASSERT_EQ(open_register(c.line), 0) << error();
        symreg_register_t *regs = symreg_get_all_register_info();
        if (*c.error) {
            EXPECT_EQ(regs, nullptr);
            EXPECT_EQ(error(), c.error);
        } else {
            ASSERT_NE(regs, nullptr) << error();
            EXPECT_STREQ(regs->name, "R");
        }
    }
}

struct AccessCase {
    const char *keyword;
    const char *reads;
    int readable, writable;
};

TEST_F(Symreg, AccessKeywordsReadBackInThreeKinds)
{
    const AccessCase cases[] = {
        {"rw", "RW", 1, 1}, {"RS", "RW", 1, 1}, {"rc", "RW", 1, 1}, {"RO", "RO", 1, 0}, {"wo", "WO", 0, 1},
    };
    for (const AccessCase &c : cases) {
        SCOPED_TRACE(c.keyword);
        symreg_free_all();
        ASSERT_EQ(open_register(std::string("@R,16,0,") + c.keyword + ",gpr"), 0) << error();
        symreg_register_t *r = symreg_get_all_register_info();
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(symreg_get_register_access_type(r), c.reads);
        EXPECT_EQ(!!(r->flags & SYMREG_READABLE), c.readable);
        EXPECT_EQ(!!(r->flags & SYMREG_WRITABLE), c.writable);
        EXPECT_STREQ(symreg_get_register_type(r), "GPR");
    }
}

TEST_F(Symreg, SizesKeepTheirCode)
{
    const int sizes[] = {1, 8, 16, 24, 32, 40, 48, 56, 64};
    for (int size : sizes) {
        SCOPED_TRACE(size);
        symreg_free_all();
        ASSERT_EQ(open_register("@R," + std::to_string(size) + ",0,RW,SPR"), 0) << error();
        symreg_register_t *r = symreg_get_all_register_info();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ((r->flags & SYMREG_SIZE_MASK) >> SYMREG_SIZE_SHIFT, size / 8);
        EXPECT_EQ(symreg_get_register_size(r), size);
    }
}

TEST_F(Symreg, AnInvalidLineIsSkippedAndTheOthersKept)
{
    ASSERT_EQ(open_register("@A,8,0x10,RW,SPR,first\n@B,12,0,RW,SPR\n@C,8,0X20zz,RO,MMIO,third,SRD"), 0);
    symreg_register_t *r = symreg_get_all_register_info();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "A");
    EXPECT_EQ(r->address, 0x10u);
    EXPECT_STREQ(r->title, "first");
    EXPECT_STREQ(r->descr_id, "");
    ASSERT_NE(r->next, nullptr);
    EXPECT_STREQ(r->next->name, "C");
    EXPECT_EQ(r->next->address, 0x20u); // leading number only
    EXPECT_STREQ(r->next->descr_id, "SRD");
    EXPECT_EQ(r->next->previous, r);
    EXPECT_EQ(r->next->next, nullptr);
    EXPECT_EQ(error(), "Error at L3/C6: invalid register size.");
}

// --- Descriptions ------------------------------------------------------------------

struct DescrCase {
    const char *name;
    const char *section; // lines after "[DESCRIPTIONS]" (line 4 on)
    const char *error;
    bool indexed; // the identifiers are sound, so the section is read again
};

const DescrCase kDescrCases[] = {
    {"too few fields", "=D,3\nA,a,0,1\nB,b,1,1\n=E,1\nC,c,2,1\n[END]\n",
     "Error at L7/C1: too few register descriptions defined.", true},
    {"fields run into [END]", "=D,3\nA,a,0,1\nB,b,1,1\n[END]\n", "Error at L7/C6: invalid field name.", true},
    {"shared bits", "=D,2\nA,a,0,4\nB,b,3,2\n[END]\n", "Error at L6/C8: overlapped bits in bitfield description.", true},
    {"duplicate identifier", "=D,1\nA,a,0,1\n=D,1\nB,b,0,1\n[END]\n",
     "Error: description identifier D multiply defined.", false},
    {"comments count", "=D,1\n! a comment\n\n   \t\nA-B,a,0,1\n[END]\n", "Error at L8/C4: invalid field name.", true},
    {"end of file in the fields", "=D,2\nA,a,0,1\n", "Error at L5/C1: too few register descriptions defined.", true},
    {"end of file in the values", "=D,1\nA,a,0,2,4\nV0:zero\n", "Error at L6/C1: missing value identifier.", true},
    {"value without title", "=D,1\nA,a,0,1,1\nV0:\n", "Error at L6/C4: missing value title.", true},
    {"field without title", "=D,1\nA,,0,1\n", "Error at L5/C3: missing field title.", true},
    {"no number of fields", "=D\nA,a,0,1\n", "Error at L4/C3: missing number of field descriptions.", false},
    {"no description at all", "[END]\n", "no register descriptions defined", true},
};

TEST_F(Symreg, DescriptionErrorsFailTheLoadAndDiscardTheSection)
{
    for (const DescrCase &c : kDescrCases) {
        SCOPED_TRACE(c.name);
        symreg_free_all();
        EXPECT_EQ(open(std::string("[REGISTERS]\n[END]\n[DESCRIPTIONS]\n") + c.section), 1);
        EXPECT_EQ(error(), c.error);
        if (c.indexed) {
            EXPECT_EQ(symreg_get_all_descr_info(), nullptr);
        }
    }
}

TEST_F(Symreg, MissingHeadersFailTheLoad)
{
    EXPECT_EQ(open("[DESCRIPTIONS]\n=D,0\n"), 1);
    EXPECT_EQ(error(), "Register definitions header is missing.");
    EXPECT_EQ(open("[REGISTERS]\n@R,8,0,RW,SPR\n"), 1);
    EXPECT_EQ(error(), "Field definitions header is missing.");
    EXPECT_EQ(symreg_open_register_file("no-such-file"), 1);
    EXPECT_EQ(error(), "Can't open register description file no-such-file.");
    EXPECT_EQ(symreg_open_register_file(nullptr), 1);
}

TEST_F(Symreg, FieldsAndValuesAreReadIntoTheirSlots)
{
    ASSERT_EQ(open_register("@SR,24,0xFFFF,RW,SR,Status,SRD"), 0) << error();
    symreg_descr_t *d = symreg_get_all_descr_info();
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->id, "SRD");
    ASSERT_EQ(d->cFields, 2);
    symreg_field_t *c = d->fields[0], *s = d->fields[1];
    EXPECT_STREQ(c->name, "C");
    EXPECT_STREQ(c->title, "Carry");
    EXPECT_EQ(c->first_bit, 0);
    EXPECT_EQ(c->size, 1);
    ASSERT_EQ(c->cValues, 2);
    EXPECT_STREQ(c->values[1]->title, "set, really");
    EXPECT_EQ(s->first_bit, 10);
    ASSERT_EQ(s->cValues, 4);
    EXPECT_STREQ(s->values[1]->id, "DOWN");
    EXPECT_EQ(s->values[2], nullptr); // "Reserved" keeps its slot
    EXPECT_STREQ(s->values[3]->id, "UP");
    EXPECT_EQ(d->next, nullptr);
}

// A byte of 0x80 or more in an identifier still lands in a bucket of the
// index (the first character of a name is not examined).
TEST_F(Symreg, IdentifiersWithHighBytesAreIndexed)
{
    ASSERT_EQ(open("[REGISTERS]\n@R,8,0,RW,SPR,t,\xE9" "D\n[END]\n[DESCRIPTIONS]\n=\xE9" "D,1\nA,a,0,1\n[END]\n"), 0)
        << error();
    symreg_register_t *r = symreg_get_all_register_info();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->descr_id, "\xE9" "D");
    symreg_descr_t *d = symreg_get_descr_info("\xE9" "D");
    ASSERT_NE(d, nullptr) << error();
    EXPECT_EQ(d->cFields, 1);
}

// --- Target and groups -------------------------------------------------------------

struct TargetCase {
    const char *line;
    const char *target; // null when refused
    const char *title;
    const char *error;
};

TEST_F(Symreg, TheTargetLineNamesIdentifierAndTitle)
{
    const TargetCase cases[] = {
        {"[TARGET] anything: DSP1 , The board, rev 2", "DSP1", "The board, rev 2", ""},
        {"[TARGET]:DSP2", "DSP2", "", ""},
        {"[TARGET] DSP3", nullptr, nullptr, "Error at L1/C9: no valid target identifier found."},
        {"[TARGET]: D-3,x", nullptr, nullptr, "Error at L1/C14: no valid target identifier found."},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.line);
        symreg_free_all();
        ASSERT_EQ(open(std::string(c.line) + "\n" + kRegisters + kDescriptions), 0) << error();
        const char *t = symreg_get_target();
        if (c.target) {
            ASSERT_NE(t, nullptr) << error();
            EXPECT_STREQ(t, c.target);
            EXPECT_STREQ(symreg_get_target_title(), c.title);
        } else {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(error(), c.error);
        }
    }
    symreg_free_all();
    ASSERT_EQ(open(std::string(kRegisters) + kDescriptions), 0);
    EXPECT_EQ(symreg_get_target(), nullptr);
    EXPECT_EQ(error(), "Target definition header is missing.");
}

TEST_F(Symreg, GroupsCollectMembersInReverseOrder)
{
    ASSERT_EQ(open(std::string(kRegisters) + kDescriptions +
                   "[GROUPS]\n=CORE,Core registers, all\nSR, OMR\n(IO)\n=IO\nPCR\n=CORE\nLA\n[END]\n"),
              0);
    symreg_group_t *g = nullptr;
    ASSERT_EQ(symreg_get_all_groups(&g), 0) << error();
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "CORE");
    EXPECT_STREQ(g->title, "Core registers, all");
    std::string regs;
    for (symreg_idlist_t *l = g->registers; l; l = l->next)
        regs += std::string(l->name) + " ";
    EXPECT_EQ(regs, "LA OMR SR ");
    ASSERT_NE(g->subgroups, nullptr);
    EXPECT_STREQ(g->subgroups->name, "IO");
    ASSERT_NE(g->next, nullptr);
    EXPECT_STREQ(g->next->name, "IO");
    EXPECT_EQ(g->next->title, nullptr);
    EXPECT_EQ(g->next->next, nullptr);
    EXPECT_EQ(symreg_get_group_info("IO"), g->next);
    EXPECT_EQ(symreg_get_group_info("NONE"), nullptr);
}

TEST_F(Symreg, GroupErrors)
{
    const std::pair<const char *, const char *> cases[] = {
        {"SR\n", "Error at L15/C1: missing start of group definition."},
        {"=G,one\n=G,two\n", "Error at L16/C7: Redefinition of group-title."},
        {"=G\n(A-B)\n", "Error at L16/C6: invalid group name as group-member."},
        {"=G\nSR,A.B\n", "Error at L16/C7: invalid register name as group-member."},
        {"=-G-\n", "Error at L15/C5: invalid group name."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        symreg_free_all();
        ASSERT_EQ(open(std::string(kRegisters) + kDescriptions + "[GROUPS]\n" + c.first), 0);
        symreg_group_t *g = nullptr;
        EXPECT_EQ(symreg_get_all_groups(&g), 1);
        EXPECT_EQ(error(), c.second);
    }
    symreg_free_all();
    ASSERT_EQ(open(std::string(kRegisters) + kDescriptions), 0);
    symreg_group_t *g = reinterpret_cast<symreg_group_t *>(1);
    EXPECT_EQ(symreg_get_all_groups(&g), 0);
    EXPECT_EQ(g, nullptr);
}

// --- Opening, closing, caches ------------------------------------------------------

TEST_F(Symreg, TheSamePathIsReadOnceAnotherDropsTheFirst)
{
    std::string first = std::string("[TARGET]:ONE\n") + kRegisters + "@A,8,0,RW,SPR\n" + kDescriptions;
    ASSERT_EQ(open(first, "a.srd"), 0);
    symreg_register_t *regs = symreg_get_all_register_info();
    ASSERT_STREQ(symreg_get_target(), "ONE");
    // The file changes on disk: the same path keeps what was read.
    write_file("a.srd", "garbage\n");
    ASSERT_EQ(symreg_open_register_file("a.srd"), 0);
    EXPECT_EQ(symreg_get_all_register_info(), regs);
    EXPECT_STREQ(symreg_get_target(), "ONE");

    ASSERT_EQ(open(std::string(kRegisters) + "@B,8,0,RW,SPR\n" + kDescriptions, "b.srd"), 0);
    ASSERT_NE(symreg_get_all_register_info(), nullptr);
    EXPECT_STREQ(symreg_get_all_register_info()->name, "B");
    EXPECT_EQ(symreg_get_target_title(), nullptr);
    EXPECT_EQ(symreg_get_target(), nullptr);
}

TEST_F(Symreg, AFailedLoadRemembersNoPath)
{
    ASSERT_EQ(open("[REGISTERS]\n", "c.srd"), 1);
    write_file("c.srd", std::string(kRegisters) + "@A,8,0,RW,SPR\n" + kDescriptions);
    ASSERT_EQ(symreg_open_register_file("c.srd"), 0) << error();
    ASSERT_NE(symreg_get_all_register_info(), nullptr);
}

TEST_F(Symreg, APathLongerThanTheBufferIsRefused)
{
    std::string name(300, 'p');
    EXPECT_EQ(symreg_open_register_file(name.c_str()), 1);
    EXPECT_NE(error().find("longer than 255 characters"), std::string::npos) << error();
    // Exactly 255 characters fit (the file itself is missing).
    std::string fits(255, 'q');
    EXPECT_EQ(symreg_open_register_file(fits.c_str()), 1);
    EXPECT_EQ(error(), "Can't open register description file " + fits + ".");
}

TEST_F(Symreg, SectionReadersNeedAStream)
{
    EXPECT_EQ(symreg_get_all_register_info(), nullptr);
    EXPECT_EQ(error(), "There is no register description file opened.");
    EXPECT_EQ(symreg_get_all_descr_info(), nullptr);
    EXPECT_EQ(symreg_get_target(), nullptr);
    symreg_group_t *g = nullptr;
    EXPECT_EQ(symreg_get_all_groups(&g), 1);
    EXPECT_EQ(symreg_get_descr_info(nullptr), nullptr);
    EXPECT_EQ(error(), "No description id specified.");
    EXPECT_EQ(symreg_get_register_info("SR"), nullptr);
    EXPECT_EQ(error(), "Can't open register description file .");
}

// --- Queries -----------------------------------------------------------------------

TEST_F(Symreg, RegisterInfoIsCachedPerName)
{
    ASSERT_EQ(open_register("@SR,24,0,RW,SR,one,,OMR,0x3,0x1\n@SR,24,0,RW,SR,two,,OMR,0x3,0x2\n@OMR,24,0,RW,SR"), 0);
    symreg_register_t *sr = symreg_get_register_info("SR");
    ASSERT_NE(sr, nullptr);
    EXPECT_STREQ(sr->title, "one");
    ASSERT_NE(sr->next, nullptr);
    EXPECT_STREQ(sr->next->title, "two");
    EXPECT_EQ(sr->next->previous, sr);
    EXPECT_EQ(sr->next->next, nullptr);
    EXPECT_EQ(symreg_get_register_info("SR"), sr);
    symreg_register_t *omr = symreg_get_register_info("OMR");
    ASSERT_NE(omr, nullptr);
    EXPECT_EQ(omr->next, nullptr);
    EXPECT_EQ(symreg_get_register_info(nullptr), nullptr);
    EXPECT_EQ(error(), "No register name specified.");
    EXPECT_EQ(symreg_get_register_info("NONE"), nullptr);

    symreg_register_t *copy = symreg_get_register_info_copy("SR");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, symreg_get_all_register_info());
    EXPECT_EQ(copy->parent, symreg_get_all_register_info()->parent);
    free(copy->next);
    free(copy);
}

// A closed reader reopens the remembered file for a description and reads
// it as it is now, at the position remembered when the file was loaded; the
// next query of the same identifier answers from the cache.
TEST_F(Symreg, DescriptionsAreReadAgainAtTheirPlace)
{
    std::string before = std::string(kRegisters) + "@SR,24,0,RW,SR,t,SRD\n[END]\n[DESCRIPTIONS]\n=SRD,1\n";
    ASSERT_EQ(open(before + "C,Carry,0,1\n[END]\n"), 0);
    symreg_close_register_file();
    write_file("regs.srd", before + "! changed\nZ,Zero flag,2,1\n[END]\n");
    symreg_descr_t *d = symreg_get_descr_info("SRD");
    ASSERT_NE(d, nullptr) << error();
    EXPECT_STREQ(d->fields[0]->name, "Z");
    EXPECT_EQ(d->next, nullptr);
    symreg_close_register_file();
    write_file("regs.srd", before + "Q,Other,3,1\n[END]\n");
    EXPECT_EQ(symreg_get_descr_info("SRD"), d);
    EXPECT_STREQ(d->fields[0]->name, "Z");
    EXPECT_EQ(symreg_get_descr_info("NOPE"), nullptr);
    EXPECT_EQ(error(), "Unknown field description identifier NOPE.");

    // Broken on disk: the query fails and the next one tries again.
    symreg_free_all();
    ASSERT_EQ(open(before + "C,Carry,0,1\n[END]\n"), 0);
    write_file("regs.srd", before + "=X,1\n[END]\n");
    symreg_close_register_file();
    EXPECT_EQ(symreg_get_descr_info("SRD"), nullptr);
    EXPECT_EQ(error(), "Error at L6/C1: too few register descriptions defined.");
}

struct MaskCase {
    int first, size;
    uint64_t mask;
};

TEST_F(Symreg, FieldMasksCountFromTheMostSignificantBit)
{
    const MaskCase cases[] = {
        {0, 1, 0x8000000000000000ull}, {1, 3, 0x7000000000000000ull}, {8, 16, 0x00FFFF0000000000ull},
        {60, 4, 0xFull},               {60, 8, 0},                    {5, 0, 0},
        {0, 64, ~0ull},                {7, 2, 0x0180000000000000ull},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.size));
        symreg_field_t f{};
        f.first_bit = static_cast<uint8_t>(c.first);
        f.size = static_cast<uint8_t>(c.size);
        Nht m = symreg_get_field_mask(&f);
        uint64_t got = 0;
        for (int i = 0; i < 8; i++)
            got = (got << 8) | m.value[i];
        EXPECT_EQ(got, c.mask);
        EXPECT_EQ(m.ucSize, 64);
        EXPECT_EQ(m.fSigned, 0);
    }
    Nht zero = symreg_get_field_mask(nullptr);
    EXPECT_EQ(zero.value[0] | zero.value[7], 0);
}

TEST_F(Symreg, MaskAndValueCheck)
{
    Nht mask{}, value{};
    mask.value[7] = 0x0F;
    EXPECT_EQ(symreg_check_mask_and_value(mask, value), 0);
    value.value[7] = 0x05;
    EXPECT_EQ(symreg_check_mask_and_value(mask, value), 0);
    value.value[0] = 0x01;
    EXPECT_EQ(symreg_check_mask_and_value(mask, value), 1);
    Nht none{};
    EXPECT_EQ(symreg_check_mask_and_value(none, Nht{}), 0);
}

// No register model here: every parent reads as 0.
TEST_F(Symreg, TheValidDefinitionFollowsTheParentCondition)
{
    ASSERT_EQ(open_register("@R,8,0,RW,SPR,one,,NOREG,0x3,0x1\n@R,8,0,RW,SPR,two,,NOREG,0x3,0x2\n"
                            "@R,8,0,RW,SPR,plain\n@R,8,0,RW,SPR,three,,NOREG,0x3,0x0\n"
                            "@S,8,0,RW,SPR,one,,NOREG,0x1,0x1\n@S,8,0,RW,SPR,two,,NOREG,0x3,0x3"),
              0)
        << error();
    symreg_register_t *r = symreg_get_register_info_copy("R");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(symreg_choose_valid_definition(r)->title, "three");
    symreg_register_t *s = symreg_get_register_info_copy("S");
    EXPECT_STREQ(symreg_choose_valid_definition(s)->title, "one");
    EXPECT_EQ(symreg_choose_valid_definition(nullptr), nullptr);
    for (symreg_register_t *list : {r, s})
        while (list) {
            symreg_register_t *n = list->next;
            free(list);
            list = n;
        }
    Nht v = symreg_read_register_value(0xffff);
    EXPECT_EQ(v.ucSize, 64);
    EXPECT_EQ(v.value[7], 0);
}

TEST_F(Symreg, PrintersWriteOneLinePerItem)
{
    ASSERT_EQ(open_register("@SR,24,0xFFF9,RS,SR,Status,SRD,OMR,0xF0,0x30\n@X,8,0x10,RW,SPR"), 0);
    symreg_register_t *r = symreg_get_all_register_info();
    ASSERT_NE(r, nullptr);
    auto reg = [](FILE *f, const void *p) { symreg_print_register_info(f, static_cast<const symreg_register_t *>(p)); };
    auto des = [](FILE *f, const void *p) { symreg_print_descr_info(f, static_cast<const symreg_descr_t *>(p)); };
    EXPECT_EQ(printed(reg, r), "REGISTER:\tSR\nSIZE:\t\t24\nTYPE:\t\tSR\nACCESS:\t\tRW\nADDRESS:\t0xFFF9\n"
                               "TITLE:\t\tStatus\nDESCR ID:\tSRD\nPARENT\t\tOMR\nMASK\t\t0xF0\nVALUE\t\t0x30\n");
    EXPECT_EQ(printed(reg, r->next), "REGISTER:\tX\nSIZE:\t\t8\nTYPE:\t\tSPR\nACCESS:\t\tRW\nADDRESS:\t0x10\n"
                                     "TITLE:\t\t\nDESCR ID:\t\n");
    EXPECT_EQ(printed(reg, nullptr), "");
    EXPECT_EQ(printed(des, symreg_get_descr_info("SRD")),
              "DESCRIPTION:\tSRD\n#FIELDS:\t2\n\tC       :\tCarry\n\t\tCLR         \t:\tclear\n"
              "\t\tSET         \t:\tset, really\n\tS[10:11]:\tScaling mode\n\t\tNS          \t:\tno scaling\n"
              "\t\tDOWN        \t:\tscale down\n\t\tUP          \t:\tscale up\n");
    EXPECT_EQ(printed(des, nullptr), "");

    symreg_register_t odd{};
    odd.name = const_cast<char *>("ODD");
    odd.flags = 0x00f0 | 0x000f;
    EXPECT_EQ(printed(reg, &odd), "REGISTER:\tODD\nSIZE:\t\t0\nTYPE:\t\t<unknown>\nACCESS:\t\t<unknown>\n"
                                  "ADDRESS:\t0x0\nTITLE:\t\t\nDESCR ID:\t\n");
    EXPECT_EQ(error(), "Register ODD has invalid size 15\n");
}

// Value tables with fewer slots than 2^size, with every slot "Reserved", or
// of a field wider than 31 bits are walked over their real slots once.
TEST_F(Symreg, PrintingWalksOnlyTheRealSlots)
{
    ASSERT_EQ(open(std::string(kRegisters) +
                   "[END]\n[DESCRIPTIONS]\n=D,3\nW,Wide,0,40,2\nA:a\nB:b\nR,Reserved only,40,2,2\nReserved\n"
                   "Reserved\nF,Few,50,4,1\nONE:just one\n[END]\n"),
              0)
        << error();
    auto des = [](FILE *f, const void *p) { symreg_print_descr_info(f, static_cast<const symreg_descr_t *>(p)); };
    EXPECT_EQ(printed(des, symreg_get_descr_info("D")),
              "DESCRIPTION:\tD\n#FIELDS:\t3\n\tW[0:39]:\tWide\n\t\tA           \t:\ta\n\t\tB           \t:\tb\n"
              "\tR[40:41]:\tReserved only\n\tF[50:53]:\tFew\n\t\tONE         \t:\tjust one\n");
}

// --- The register window's service -------------------------------------------------

TEST_F(Symreg, TheServiceOpensOnlyTheFileTheConfigurationNames)
{
    DeleteVolatileTargetConfigRes("symreg_file");
    EXPECT_EQ(qpksymreg_open_symbolic_register_file(), 0);
    write_file("sym.srd", std::string(kRegisters) + "@SR,24,0,RW,SR\n" + kDescriptions);
    SetVolatileTargetConfigRes("symreg_file", "sym.srd");
    EXPECT_NE(qpksymreg_open_symbolic_register_file(), 0) << error();
    EXPECT_NE(symreg_get_register_info("SR"), nullptr);
    SetVolatileTargetConfigRes("symreg_file", "missing.srd");
    EXPECT_EQ(qpksymreg_open_symbolic_register_file(), 0);
    DeleteVolatileTargetConfigRes("symreg_file");
}

} // namespace
