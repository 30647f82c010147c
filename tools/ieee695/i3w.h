// IEEE-695 writer for test fixtures: emits absolute files as the debugger's
// loader reads them, either from a program description (sections, load data,
// modules with their types, variables, functions, nested blocks and line
// numbers, assembler modules, public names, the entry point) or record by
// record, byte by byte, so that a test can also write every malformed file
// the record reader reports.
//
// Encoding choices, shared with the reader:
// - every ASW offset and every block size is a fixed 4-byte number (0x84
//   and four bytes), so the layout is computed once; a part that is present
//   but empty gets the offset of the part after it, never 0 (0 means absent);
// - the byte order of the AD record is M (big-endian) unless asked otherwise;
// - the ASG expression is always written between the brackets 0xBE and 0xBF
//   (the reader's optional bracket field takes whatever byte stands there);
// - BB4 and BB6 carry name, stack-frame size, type index and start address,
//   their BE the function's last address; a BB11's BE its size;
// - a TY's letter is written as a one-byte number holding its character code
//   ('S' is 0x53); structure member offsets are in addressable units, the
//   members of a G record give bit offset and bit size;
// - name indices (NN, NI) are numbered from 32 upward in file order, one per
//   group; type indices are the caller's (256 and up);
// - a multi-record attribute (ATN 62, 63, 64) is a heading ATN with the
//   kind and the item count, then one ATN per value with the kind and the
//   item's number (1 up), each joined to an ASN of the same index whose
//   expression is the value. The records carry the index of the name
//   written last (a variable's sequences follow it; the loader applies them
//   to the current symbol); stack deltas go into a line block, where the
//   loader finds the functions by address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> I3wBytes;

// --- Byte level --------------------------------------------------------------

// A number in its shortest form (0x00-0x7F alone, else 0x81-0x84 and bytes).
void i3w_num(I3wBytes &out, uint32_t value);
// A number in the form 0x80 + width followed by width bytes (width 1-4).
void i3w_num_fixed(I3wBytes &out, uint32_t value, int width);
// The omitted number 0x80.
void i3w_omitted(I3wBytes &out);
// A string: one length byte below 0x80, else 0xDE and one byte, else 0xDF
// and two bytes, then the characters.
void i3w_str(I3wBytes &out, const std::string &text);
// A letter 'A'-'Z' as 0xC1-0xDA.
void i3w_letter(I3wBytes &out, char letter);
void i3w_bytes(I3wBytes &out, const I3wBytes &more);

// An expression: items of the reader's three kinds.
struct I3wItem {
    int kind;        // 1 variable letter, 2 number, 3 operator byte
    uint32_t value;  // letter 'A'-'Z', number, or operator byte 0x85-0xB9
};
typedef std::vector<I3wItem> I3wExpr;
I3wExpr i3w_expr_num(uint32_t value);
// "L s": the base of section s; with offset, "L s c +".
I3wExpr i3w_expr_section(uint32_t section);
I3wExpr i3w_expr_section_plus(uint32_t section, uint32_t offset);
void i3w_expr(I3wBytes &out, const I3wExpr &expr);

// --- Records -----------------------------------------------------------------

void i3w_mb(I3wBytes &out, const std::string &processor, const std::string &module);
void i3w_ad(I3wBytes &out, uint32_t bitsPerUnit, uint32_t unitsPerAddress, char byteOrder);
void i3w_asw(I3wBytes &out, uint32_t part, uint32_t offset);  // offset in fixed 4-byte form
// ST: type letters (one to three), name, and the memory space for "AS"
// (space < 0: no number after the name).
void i3w_st(I3wBytes &out, uint32_t index, const std::string &type, const std::string &name, int space);
void i3w_sa(I3wBytes &out, uint32_t index, uint32_t align, uint32_t page);
// AS records with two numbers: letter S (size), L (base), A, B, M, F.
void i3w_as_num(I3wBytes &out, char letter, uint32_t index, uint32_t value);
// AS records with an expression: letter I, N, R, P.
void i3w_as_expr(I3wBytes &out, char letter, uint32_t index, const I3wExpr &expr);
void i3w_asg(I3wBytes &out, const I3wExpr &expr);
void i3w_sb(I3wBytes &out, uint32_t section);
// LD with count and data (at most 127 bytes).
void i3w_ld(I3wBytes &out, const I3wBytes &data);
void i3w_re(I3wBytes &out, const I3wExpr &count);
void i3w_name(I3wBytes &out, uint8_t code, uint32_t index, const std::string &name);  // NI, NX, NN
// ATI or ATN (selector 'I' or 'N'): index, type, attribute, arguments.
void i3w_at(I3wBytes &out, char selector, uint32_t index, uint32_t type, uint32_t attr,
            const std::vector<uint32_t> &args);
// TY: type index, the NN index it names, then the fields.
struct I3wField {
    bool isString;
    uint32_t num;
    std::string str;
};
I3wField i3w_f(uint32_t num);
I3wField i3w_f(const std::string &str);
void i3w_ty(I3wBytes &out, uint32_t typeIndex, uint32_t nameIndex, char letter,
            const std::vector<I3wField> &fields);
// BB: block type, size (fixed 4-byte form), then the fields.
void i3w_bb(I3wBytes &out, uint32_t type, uint32_t size, const std::vector<I3wField> &fields,
            const I3wExpr *expr = nullptr);
void i3w_be(I3wBytes &out, const I3wExpr *expr = nullptr);
void i3w_me(I3wBytes &out);

// A multi-record attribute: ATN 62 procedure, 63 variable or 64 module
// details of one kind, its heading record giving count as the item count.
struct I3wSequence {
    uint32_t attr = 63;
    uint32_t kind = 0;
    uint32_t count = 0;
    std::vector<uint32_t> values;   // one value record each
};
void i3w_sequence(I3wBytes &out, uint32_t index, const I3wSequence &seq);
// The sequences the loader knows: a lifetime event of the current variable
// (address, location kind 1 stack, 2 register, 3 memory, plus 8 at the end
// of a range; location; memory space); a stack delta (address, offset,
// kind 0 hardware stack, 1 user stack); the stack pointer's register and
// memory space; the current function's virtual frame pointer.
I3wSequence i3w_seq_lifetime(uint32_t address, uint32_t kind, uint32_t location, uint32_t space);
I3wSequence i3w_seq_stack_delta(uint32_t address, int32_t offset, uint32_t kind);
I3wSequence i3w_seq_stack_location(uint32_t reg, uint32_t space);
I3wSequence i3w_seq_vfp(uint32_t address);

// --- Program description -------------------------------------------------------

struct I3wSection {
    uint32_t index;
    std::string name;
    std::string type = "AS";
    int space = 1;          // 1 P, 2 X, 3 Y, 4 L
    uint32_t base = 0;
    uint32_t size = 0;
};

// A variable, label or constant of a module, function or block.
enum I3wVarKind {
    I3W_GLOBAL,    // ATN 8 + ASN: type, space, value = address
    I3W_STATIC,    // ATN 3 + ASN: type, space, value = address
    I3W_LOCAL,     // ATN 1: type, value = frame offset (space in the top byte)
    I3W_REGISTER,  // ATN 2: type, value = register number
    I3W_LABEL,     // ATN 19 + ASN: space, global flag, value = address
    I3W_CONSTANT,  // ATN 16: space, global flag, value
    I3W_SEQUENCE,  // ATN 62, 63 or 64 sequence (seq), about what precedes it
};
struct I3wVar {
    I3wVarKind kind;
    std::string name;
    uint32_t type = 0;
    uint32_t space = 0;
    uint32_t value = 0;
    uint32_t global = 0;
    bool parameter = false;  // followed by ATN 63 kind 59
    I3wSequence seq = {};    // I3W_SEQUENCE only
};

struct I3wType {
    uint32_t index;          // 256 and up
    std::string name;        // the NN's name; may be empty
    char letter;
    std::vector<I3wField> fields;
};
// Field lists of the common type letters.
struct I3wMember {
    std::string name;
    uint32_t type;
    uint32_t offset;
    uint32_t bits = 0;       // G only: bit size (offset is then in bits)
};
I3wType i3w_type_struct(uint32_t index, const std::string &name, uint32_t size,
                        const std::vector<I3wMember> &members, char letter = 'S');
I3wType i3w_type_enum(uint32_t index, const std::string &name,
                      const std::vector<std::pair<std::string, uint32_t>> &members);
I3wType i3w_type_array(uint32_t index, uint32_t element, uint32_t highest);
I3wType i3w_type_pointer(uint32_t index, uint32_t target, bool far = false);
I3wType i3w_type_typedef(uint32_t index, const std::string &name, uint32_t target);
I3wType i3w_type_function(uint32_t index, uint32_t returns, uint32_t params = 0);

struct I3wLine {
    int32_t line;
    int32_t column;
    uint32_t address;
};

// A BB5 block: source file and its line entries; may nest.
struct I3wLines {
    std::string file;
    std::vector<I3wLine> lines;
    std::vector<I3wLines> nested;
    std::vector<I3wSequence> sequences = {};  // ATN 64 (stack deltas), after the lines
};

// A function (BB4, or BB6 when local) or a nameless nested block (BB6).
struct I3wFunction {
    std::string name;
    bool local = false;      // BB6
    uint32_t frame = 0;
    uint32_t type = 0;       // function type index
    uint32_t start = 0;
    uint32_t last = 0;       // last address (BE expression)
    std::vector<I3wVar> vars;
    std::vector<I3wFunction> nested;
};

// An assembler module's section (BB11).
struct I3wAsmSection {
    std::string name;
    uint32_t kind = 1;       // 1 code
    uint32_t section = 1;
    uint32_t start = 0;
    uint32_t size = 0;
};

struct I3wModule {
    std::string name;        // BB1/BB3 name, or the BB10 name
    bool assembler = false;  // a BB10 module
    bool typesBlock = true;  // open with a BB1 (high-level modules)
    bool codeBlock = true;   // write the BB3 with variables and functions
    std::vector<I3wType> types;          // in the BB1
    std::vector<I3wVar> vars;            // module level in the BB3
    std::vector<I3wFunction> functions;  // in the BB3
    std::vector<I3wLines> lines;         // BB5 blocks after the BB3
    std::vector<I3wVar> labels;          // BB10: labels and constants
    std::vector<I3wAsmSection> sections; // BB10: BB11 sections
    I3wBytes raw;            // bytes placed after the module's blocks
};

// A public name of the external part: NI + ATI (8, 19 or 16) [+ ASI].
struct I3wPublic {
    std::string name;
    uint32_t attr = 19;
    uint32_t type = 0;
    std::vector<uint32_t> args;   // ATI arguments
    uint32_t value = 0;           // ASI address for 8 and 19
};

struct I3wLoad {
    uint32_t section;
    uint32_t address;
    I3wBytes bytes;          // split into LD records of at most 126 bytes
    uint32_t repeat = 0;     // an RE record before the first LD
};

struct I3wProgram {
    std::string processor = "DSP56300";
    std::string module = "demo";
    uint32_t bitsPerUnit = 24;
    uint32_t unitsPerAddress = 1;
    char byteOrder = 'M';    // 0: no letter
    int caseMode = 0;        // AD extension part: NN + ATN 39, 1 ignores case, 2 exact
    std::vector<I3wSection> sections;
    std::vector<I3wPublic> publics;
    std::vector<I3wModule> modules;
    std::vector<I3wLoad> loads;
    bool hasEntry = true;    // without: no trailer part
    uint32_t entry = 0;
    bool blockSizes = true;  // true sizes in BB records, else 0
    bool omitPart[8] = {};   // write offset 0 (absent) for the part
    I3wBytes raw[8];         // bytes appended to each part's records
};

// The whole absolute file.
I3wBytes i3w_write(const I3wProgram &program);
// Writes bytes to a file; false on failure.
bool i3w_save(const std::string &path, const I3wBytes &bytes);

// The worked least file: one module "demo.c", function main at P:0x100 to
// 0x105 with lines 3, 4 and 5, global g_pt of struct point at X:0x10, code
// and data bytes, entry P:0x100 (347 bytes).
I3wProgram i3w_least_program();

// --- Malformed files -------------------------------------------------------------

// One file for each message of the record reader.
struct I3wCase {
    const char *name;      // e.g. "error14"
    const char *message;   // the reader's message for the file, "" when none
    int result;            // ieee_get_record result on the bad record: 0 or -1
    I3wBytes bytes;        // the file; the bad record is the first one read
};
// Every case, in message-number order (warnings first).
std::vector<I3wCase> i3w_cases();

// Parses a text description into a program; false with a message in err.
bool i3w_parse_description(const std::string &text, I3wProgram &program, std::string &err);

// --- Fuzz seeds ----------------------------------------------------------------------

// The seeds of the loader's fuzz corpus, each a text description; the
// corpus holds each written to "<name>.abs".
struct I3wSeed {
    const char *name;
    const char *description;
};
const std::vector<I3wSeed> &i3w_seeds();
