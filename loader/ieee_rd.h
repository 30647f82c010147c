// IEEE-695 record reader: cuts the byte stream of the current process
// record's absolute file into records, parses each by the field grammar of
// its record code, checks the values, classifies the record into a case
// number and joins the records of a group into one logical record.
//
// One current record (`ieee`) and one current expression; callers read them
// after each ieee_get_record. Texts and positions in the record stay valid
// until the next record is read.
#pragma once

#include <cstdint>

// Record codes.
enum : uint8_t {
    IEEE_MB = 0xE0, IEEE_ME = 0xE1, IEEE_AS = 0xE2, IEEE_IR = 0xE3, IEEE_LR = 0xE4,
    IEEE_SB = 0xE5, IEEE_ST = 0xE6, IEEE_SA = 0xE7, IEEE_NI = 0xE8, IEEE_NX = 0xE9,
    IEEE_AD = 0xEC, IEEE_LD = 0xED, IEEE_NN = 0xF0, IEEE_AT = 0xF1, IEEE_TY = 0xF2,
    IEEE_WX = 0xF4, IEEE_RE = 0xF7, IEEE_BB = 0xF8, IEEE_BE = 0xF9, IEEE_LT = 0xFA,
};

// Expression item kinds.
enum { IEEE_EXPR_VAR = 1, IEEE_EXPR_NUM = 2, IEEE_EXPR_OP = 3 };
enum { IEEE_EXPR_MAX = 30 };

// Size of the caller's buffer for ieee_error.
enum { IEEE_ERRMSG_SIZE = 160 };

// The current record. A field that a record kind does not name keeps its
// previous content.
struct IeeeRecord {
    uint8_t code;       // record code; after a group, that of the last record read
    uint8_t selector;   // second byte of an AS or AT record
    int32_t offset;     // file offset of the record's first byte
    uint8_t error;      // 1-18, 0 none
    uint8_t warning;    // 1-3, 0 none
    int32_t detail;     // argument number or value quoted in the message
    int32_t first;
    char processor[20];
    int32_t index;
    char name[4096];
    uint8_t section_type[3];
    char section_name[4096];
    const uint8_t *data_begin, *data_end;  // LD, LR, LT: load data
    char module_name[256];
    uint8_t letter;
    uint8_t close_bracket;
    int32_t at_offset;
    int32_t at_index, at_type, at_attr;
    int32_t at_arg1, at_arg2, at_arg3, at_arg4, at_arg5;
    uint8_t at_letter;
    const char *text;   // ATN 50, 51, 55, 62-65: the text area
    int32_t st_arg1, st_arg2, st_arg3;
    int32_t bb_arg1, bb_arg2, bb_arg3;
    const char *bb_text;  // BB5, BB10: the date in the text area
    char bb_string2[4096];
    char bb_string3[20];
    int32_t ty_index, ty_name_index;
    uint8_t ty_letter;
    const uint8_t *ty_begin, *ty_end;  // TY: the remaining bytes
    int32_t sa_offset, sa_index, sa_align, sa_page;
    int32_t ass_offset, ass_index, ass_value;
    int32_t asl_offset, asl_index, asl_value;
    int32_t asr_index;
    int32_t asn_index;
    int32_t asm_offset, asm_index, asm_value;
    int32_t asf_offset, asf_index, asf_value;
    int32_t wx_index, wx_value;
};

extern IeeeRecord ieee;

extern int32_t ieee_curr_pos;     // file position of the next byte to read
extern int32_t ieee_pairings;     // nonzero: records of a group are joined
extern int32_t ieee_block_size;   // nonzero: block skips seek by the block size
extern int32_t ieee_reader_vers;  // 320
extern int32_t ieee_sep_case;     // case number of the record just parsed

// The expression of the record just parsed.
extern int32_t ieee_express[IEEE_EXPR_MAX];
extern int32_t ieee_exprtyp[IEEE_EXPR_MAX];
extern int32_t ieee_no_expr;
extern int32_t ieee_exprargs;

// Resets the reader for a new file; returns x.
int ieee_rd_init(int x);
// Positions the file at offset: 0, or -1 (nothing changed) on failure.
int ieee_seek(long offset);
// Frees the memory copy of the file that records are read from (the next
// read makes it again); the current record's texts and positions go with it.
void ieee_rd_release(void);
// File offset of the next record.
long ieee_tell(void);
// Reads, parses and joins the next record: 1 sound, 0 with a warning, -1 on
// an error (number in ieee.error). After the last record the lookahead byte
// is 0 (ieee_at_end).
int ieee_get_record(void);
// 1 when no further record follows the one just read (end of the file).
int ieee_at_end(void);
// Field readers at a cursor into the current record's bytes; each advances
// the cursor and never past the end of the current record (missing bytes
// read as zero).
unsigned ieee_get_name_len(const uint8_t **cursor);
int32_t ieee_number_at(const uint8_t **cursor);
// The string at the cursor, at most 8191 characters, in a static buffer
// valid until the next call.
const char *ieee_name_at(const uint8_t **cursor);
// Message of the current record's error, else of its warning, else "";
// buf holds IEEE_ERRMSG_SIZE bytes. Returns buf.
char *ieee_error(char *buf);
// On a current BB record, moves past the end of its block; returns x.
int ieee_skip_block(int x);
// Mnemonic of a record code ("MB" ...), or null outside 0xE0-0xFA.
const char *ieee_mnemonic(int code);
