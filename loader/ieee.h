// IEEE-695 loader: the state its passes share (what the loader is doing, the
// part table, the section table, the block stack, the offset of the record
// being handled) and the driver's entry points.
//
// A load is ieee_init, the counting pass (vIeeeAction 2), the allocation of
// the symbol-table arrays by the process record, InitSymArrays and the
// filling pass (vIeeeAction 3). Everything here is reset by ieee_init.
#pragma once

#include <cstdint>

#include "target/target.h"

struct PRR;

// What the loader is doing: 0 nothing, 2 counting pass, 3 filling pass,
// 4 download of load data.
extern int16_t vIeeeAction;

// Part table: file offsets of the eight parts by number, 0 when absent.
enum {
    IEEE_PART_AD_EXT, IEEE_PART_ENVIRONMENT, IEEE_PART_SECTIONS, IEEE_PART_EXTERNAL,
    IEEE_PART_DEBUG, IEEE_PART_IMAGE, IEEE_PART_TRAILER, IEEE_PART_MODULE_END, IEEE_PARTS
};
extern int32_t ieee_part_offset[IEEE_PARTS];
extern int ieee_parts_known;   // the header has been read
extern int16_t ieee_cur_part;
// Offset of the next present part after part p (the end of p); 0 none.
int32_t ieee_part_end(int p);

// File offset of the record the driver read last; the prefix "(%04lX) " of
// the loader's record warnings.
extern long ieee_cur_offset;
extern int32_t ieee_bits_per_unit;
// Names are demangled ("load_application_c++_nd").
extern int ieee_demangle;

// Section table: entries 0 to ieee_section_count, indexed by section index.
struct IeeeSection {
    uint32_t base;    // from the section's ASL record
    int32_t space;    // memory space of an "AS" section
};
extern IeeeSection *ieee_sections;
extern int32_t ieee_section_count;
// Highest section index the table is allowed to have; larger ones in a file
// are refused before anything is allocated for them.
enum { IEEE_SECTION_INDEX_MAX = 0xFFFF };
// Allocates the table for ieee_section_count; 0 when that fails.
int ieee_alloc_sections(void);
void ieee_free_sections(void);
// The base of section s: 1, or 0 when s is not an index of the table.
int ieee_section_base(int32_t s, uint32_t *base);

// The block stack: case numbers of the open BB blocks, at most 20. A push
// that would overflow it abandons the load with a message (UError).
enum { IEEE_BLOCK_MAX = 20 };
void ieee_block_push(int kase);
void ieee_block_pop(void);
int ieee_block_depth(void);
// Case number on top (depth 0) or below it (depth 1); 0 when there is none.
int ieee_block_at(int depth);
void ieee_block_reset(void);

// Resets the reader and every loader table; returns x.
int ieee_init(int x);
// Reads the header part: 1 when it gives a module-end offset.
int ProcessIeeeHeader(void);
// One pass (2 counting, 3 filling) over prr's file: 1, or a negative code.
int ProcessIeeeRecords(PRR *prr, int pass);
// Prepares reading the load data: 1 when ready.
int InitIeeeDownload(int force, long *data_begin, long *data_end);
// Byte count of the next load record with its bytes and address; 0 at the end.
int GetIeeeLoadRecord(int x, uint8_t **data, ADRT *address);
// Frees the loader's extension records (nothing makes any) and the frame
// records of the current process record's functions; returns x. Called
// while v's tables are freed.
int FreeIeeeExtRecords(int x);
