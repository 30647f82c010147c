// MUFOM library: values, arithmetic, variables and names of IEEE-695
// expressions.
//
// `ExpValue` is a node holding an integer of up to 8 bytes (big-endian,
// right-aligned) with a length code, or an operator with two operand
// pointers. The arithmetic works on such values modulo 2^64; the expression
// language's integer operators run on it. `MUFOM` records are the variables
// (found by letter and number) and named records (found by name), allocated
// from the library's own pool and reference counted.
//
// Source files: i3e_all1 (allocation and settings), i3e_exut (arithmetic),
// i3e_cnv (conversions), i3e_low (letter and name tables), i3e_var
// (variable operations), i3e_tree (expression trees and their evaluation).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- values -------------------------------------------------------------

// Value codes: 128 + n (n significant bytes at the end), 143 a one-byte
// value 0 to 127, 128 no significant byte.
enum {
    EXP_CODE_NONE = 128,
    EXP_CODE_8BYTES = 136,
    EXP_CODE_SMALL = 143,
};

struct ExpValue {
    uint16_t code;
    union {
        // bytes[0] is the most significant ("byte 2" of the node), bytes[7]
        // the least significant ("byte 9").
        uint8_t bytes[8];
        struct {
            ExpValue *left;
            ExpValue *right;
        } op;
    };
};

extern const unsigned short us_expr_size;  // size of one node
extern long exp_dbg_exprn_size;            // bytes of node blocks taken so far
extern long exp_dbg_exprn_used;            // nodes handed out and not yet freed

ExpValue *exp_alloc();
ExpValue *exp_free(ExpValue *node);
long exp_mem_usage(long x);

// Arithmetic. The result comes first; any of the records may be the same
// node (results are built apart and stored last).
ExpValue *exp_add_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_sub_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_mult_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_divd_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_mod_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_and_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_or_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_xor_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_not_exp(ExpValue *r, const ExpValue *a);
ExpValue *exp_neg_exp(ExpValue *r, const ExpValue *a);
ExpValue *exp_abs_exp(ExpValue *r, const ExpValue *a);
// Shifts by the low 16 bits of n read as signed; negative counts shift the
// other way, counts of 64 and more give 0. The right shift is logical.
ExpValue *exp_shl_exp(ExpValue *r, const ExpValue *a, int n);
ExpValue *exp_shr_exp(ExpValue *r, const ExpValue *a, int n);
ExpValue *exp_min_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
ExpValue *exp_max_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
// Signed comparisons; r (when given) receives the 0 or 1 with code 143.
int exp_less_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
int exp_grtr_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
int exp_equl_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);
int exp_uneq_exp(ExpValue *r, const ExpValue *a, const ExpValue *b);

// Conversions.
int32_t exp_expr_to_long(const ExpValue *a);
int exp_expr_to_short(const ExpValue *a);
// These store into fresh nodes: bytes they do not write are left alone.
uint32_t exp_ulong_to_expr(uint32_t u, ExpValue *r);
int32_t exp_slong_to_expr(int32_t s, ExpValue *r);
uint16_t exp_ushort_to_expr(uint16_t u, ExpValue *r);
int16_t exp_sshort_to_expr(int16_t s, ExpValue *r);
const ExpValue *exp_expr_to_bytes(const ExpValue *a, uint8_t *dst, int n);
int exp_set_length(ExpValue *a, int w);
int exp_expr_to_size(const ExpValue *a);
int exp_expr_to_usize(const ExpValue *a);

// ---- variables and names --------------------------------------------------

struct MUFOM {
    char *name;        // heap copy of the symbol name; free-list link while free
    MUFOM *next;       // next record in the same name-table bucket
    uint32_t number;
    uint16_t letter;   // 0xC0 + letter number (A = 1 ... Z = 26); 0 outside the letter table
    int32_t refcount;
    int16_t attr1;
    int16_t attr3;     // negative: the variable has no value
    int32_t attr2;
};

typedef void (*MfmFatalHandler)(int value);
typedef void (*MfmHook)(MUFOM *mp);
typedef int (*MfmAssignHook)(void *a, void *b, void *c, void *d, void *e, void *f);

extern long mfm_dbg_mufom_size;  // bytes of record blocks taken so far
// Run on every record mfm_alloc hands out and every record mfm_free takes back.
extern MfmHook mfm_usr_construct;
extern MfmHook mfm_usr_destruct;

// Settings. The record size is raised to sizeof(MUFOM) when smaller.
int mfm_init_mf(int size, MfmFatalHandler fatal, int value, MfmHook construct, MfmHook destruct);
void mfm_init_ext(MfmAssignHook assign);
int mfi_assign(void *a, void *b, void *c, void *d, void *e, void *f);
[[noreturn]] void mfi_mem_fatal(int ignored, long a, long b, long c);

MUFOM *mfm_alloc();
MUFOM *mfi_alloc();
void mfm_free(MUFOM *mp);
long mfm_mem_usage(long x);

// Letter table. A letter is given as 'A' to 'Z' or as its code 0xC1 to 0xDA.
// Per letter: blocks of record slots, allocated when first needed; variable
// n sits in block n / MFM_SLOTS_PER_BLOCK.
enum { MFM_SLOTS_PER_BLOCK = 1024, MFM_BLOCKS_PER_LETTER = 512 };
typedef MUFOM **MfmLetterBlocks[MFM_BLOCKS_PER_LETTER];
extern MfmLetterBlocks mufom[26];

int mufom_create_out(int letter, uint32_t n, MUFOM *mp);
void mufom_delete_out(int letter, uint32_t n, MUFOM *mp);
MUFOM *mfm_create(int letter, uint32_t n, MfmHook construct, int *created);
int mfm_rename(int letter, uint32_t n, MUFOM *mp);
int mfm_delete(MUFOM *mp);
int mfm_delete_all(int letter, MfmHook visit);
MUFOM *mfm_clean(MUFOM *mp);

// Name table.
int mfm_case_install(int flag);
MUFOM *mfm_find(const char *name);
MUFOM *mfi_find(const char *name);
MUFOM *mfm_nosymb(const char *name);
int mfm_sym_ren(MUFOM *mp, const char *name);

// ---- expression trees -------------------------------------------------------

// Node codes of expression trees besides the values. Operands are the
// node's `op.left` and `op.right`.
enum {
    EXP_CODE_SHL = 144,        // value, count
    EXP_CODE_SHR = 145,
    EXP_CODE_LINK = 147,       // operand (or the partner's), partner
    EXP_CODE_COPY = 148,       // operand
    EXP_CODE_LINK_EXCH = 149,  // operand, partner
    EXP_CODE_ATTR = 154,       // variable node, index 1 to 3
    EXP_CODE_LIST = 160,       // two operands
    EXP_CODE_ABS = 162,
    EXP_CODE_NEG = 163,
    EXP_CODE_NOT = 164,
    EXP_CODE_ADD = 165,        // also the result code of a partial sum
    EXP_CODE_SUB = 166,
    EXP_CODE_DIV = 167,
    EXP_CODE_MUL = 168,
    EXP_CODE_MAX = 169,
    EXP_CODE_MIN = 170,
    EXP_CODE_MOD = 171,
    EXP_CODE_LT = 172,
    EXP_CODE_GT = 173,
    EXP_CODE_EQ = 174,
    EXP_CODE_NE = 175,
    EXP_CODE_AND = 176,
    EXP_CODE_OR = 177,
    EXP_CODE_XOR = 178,
    EXP_CODE_ERRCHK = 181,     // value, list (condition, message index)
    EXP_CODE_COND = 182,       // operand
    EXP_CODE_ALT = 183,        // operand
    EXP_CODE_SELECT = 184,     // condition, list (when true, when false)
    // Variables: 0xC0 + letter number. A variable node keeps its width in
    // bytes[0..1] and its number in bytes[2..5] (big-endian); its cached
    // record, when it has one, sits in `op.right` and holds a reference.
    EXP_CODE_VAR_A = 193,
    EXP_CODE_VAR_I = 201,
    EXP_CODE_VAR_R = 210,
    EXP_CODE_VAR_X = 216,
    EXP_CODE_VAR_LAST = 223,
    EXP_CODE_USER = 256,       // and up: user nodes, through the hooks below
};

// Gives the expression that defines a variable's value, or none; the tree
// stays the callback's (evaluation works on a copy).
typedef ExpValue *(*ExpLookup)(MUFOM *mp);
// Receives the message of an error check whose condition holds.
typedef void (*ExpErrorCallback)(const char *message);

// User node hooks, none set by default. exp_usr_free releases what a user
// node owns; the node itself then goes back to the pool.
extern int (*exp_usr_is_oprnd)(const ExpValue *node);
extern int (*exp_usr_eval)(ExpValue *node, ExpLookup lookup, MfmLetterBlocks *letters);
extern void (*exp_usr_free)(ExpValue *node);
extern ExpValue *(*exp_usr_copy)(const ExpValue *node);

// Texts of the error checks by message index.
extern const char *const exp_msg[5];

// Evaluates a tree in place against the variables (letters: a letter table
// such as `mufom`, or none): 0 when it became a value, 1 when it did not
// evaluate fully, 2 to 143 from a user hook.
int exp_eval(ExpValue *tree, ExpLookup lookup, MfmLetterBlocks *letters);
void exp_init(ExpErrorCallback callback);
// The node at which the outermost evaluation started, and the first I or X
// variable record it met.
ExpValue *exp_get_curexp();
MUFOM *exp_get_curmfm();
// A deep copy (cached records gain a reference), or none when the tree is
// nested too deeply to copy.
ExpValue *exp_dupl_tree(const ExpValue *tree);
// Returns every node to the pool and drops the cached records' references.
void exp_free_tree(ExpValue *tree);
