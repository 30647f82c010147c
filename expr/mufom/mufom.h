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
// (variable operations).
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
