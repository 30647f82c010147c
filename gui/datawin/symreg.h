// Symbolic register descriptions: the reader of a text file that names a
// target's registers with their size, address, access and kind, the
// bit-field layouts ("descriptions") that apply to them with the names of
// the fields' values, the target's identifier and title and groups of
// registers; and the queries the register bit-field window asks of it.
//
// One reader per process. It opens one file at a time, caches what it has
// parsed and reopens the remembered file when a query needs the stream
// again. Failures set one error text (symreg_get_error_message) and give 1
// or null; the reader never unwinds and shows nothing itself, except that
// invalid register lines are written to standard output while loading.
//
// All records below are owned by the reader unless a contract says so.
#pragma once

#include <cstdint>
#include <cstdio>

#include "target/nht.h"

// Condition on another register under which a definition is the valid one:
// (parent's value AND mask) == value, byte for byte.
struct symreg_parent_t {
    char *name;
    Nht mask;
    Nht value;
};

// Flags word of a register definition.
enum {
    SYMREG_TYPE_MASK = 0x000f,  // register type code, 0..11
    SYMREG_SIZE_MASK = 0x00f0,  // size / 8, 0 for a 1-bit register
    SYMREG_SIZE_SHIFT = 4,
    SYMREG_READABLE = 0x0100,
    SYMREG_WRITABLE = 0x0200,
};

// One definition of a register; the definitions of one name differ by their
// parent conditions. A list in file order.
struct symreg_register_t {
    char *name;
    uint16_t flags;
    uint32_t address;
    char *title;             // or null
    const char *descr_id;    // the index's text; "" when none was given
    symreg_parent_t *parent; // or null
    symreg_register_t *previous;
    symreg_register_t *next;
};

struct symreg_value_t {
    char *id;
    char *title;
};

// One bit field. values has cValues slots, addressed by field value; a slot
// is null where the file says "Reserved"; values is null without value lines.
struct symreg_field_t {
    char *name;
    char *title;
    uint8_t first_bit;
    uint8_t size;
    Nht value; // current value, zero after reading; the bit-field window's
    symreg_value_t **values;
    int cValues;
};

struct symreg_descr_t {
    const char *id; // the index's text
    uint8_t cFields;
    symreg_field_t **fields; // cFields slots
    symreg_descr_t *next;
};

struct symreg_idlist_t {
    char *name;
    symreg_idlist_t *next;
};

// Members are kept in reverse file order (each goes to the front).
struct symreg_group_t {
    char *name;
    char *title; // or null
    symreg_group_t *next;
    symreg_idlist_t *registers;
    symreg_idlist_t *subgroups;
};

// --- The file ----------------------------------------------------------------------

// 0 when the file is open and loaded; 1 on failure (error text set, except
// for a null path). The same path as the one loaded keeps the caches;
// another path discards them first. A failed load remembers no path.
int symreg_open_register_file(const char *path);
// Closes the stream; caches and the remembered path stay. Returns 0.
int symreg_close_register_file(void);
// Discards every cached result and forgets the path; the stream stays as it
// is. Returns null.
void *symreg_free_all(void);
const char *symreg_get_error_message(void);

// --- Sections ----------------------------------------------------------------------
// Each needs an open stream ("There is no register description file
// opened.") and parses its section once.

symreg_register_t *symreg_get_all_register_info(void);
symreg_descr_t *symreg_get_all_descr_info(void);
const char *symreg_get_target(void);
// A cached title is returned even without a stream.
const char *symreg_get_target_title(void);
// 0 with the groups in *out (possibly none); 1 on error with the groups read
// so far (none without a stream). A later call after an error reads again,
// so a list handed out on error is valid only until then.
int symreg_get_all_groups(symreg_group_t **out);
// The group whose "=" line is the current line, with its member lines; null
// on error. *is_new is 1 when the group was made, 0 when it was extended.
symreg_group_t *symreg_read_group_info(int *is_new);
// A new cell holding a copy of name in front of next; null with "Out of
// memory.".
symreg_idlist_t *add_to_idlist(symreg_idlist_t *next, const char *name);

// --- Queries -----------------------------------------------------------------------

// New copies of every definition of name, in file order, linked among
// themselves; strings and parents are shared. The caller frees the cells
// (free, one per cell). Null when there is none.
symreg_register_t *symreg_get_register_info_copy(const char *name);
// As the copy, but the reader keeps the list until another name is asked
// for. Reopens the remembered file when the stream is closed.
symreg_register_t *symreg_get_register_info(const char *name);
symreg_group_t *symreg_get_group_info(const char *name);
// The reader's copy of the description (its fields are the reader's),
// replaced by the next query for another identifier. A description not yet
// asked for is read from the file as it is now, at its remembered place.
// Reopens the remembered file when the stream is closed.
symreg_descr_t *symreg_get_descr_info(const char *id);
// 64-bit mask of the field's bits, bit 0 the most significant; zero for a
// field reaching beyond bit 63.
Nht symreg_get_field_mask(const symreg_field_t *field);
int symreg_get_register_size(const symreg_register_t *reg);
const char *symreg_get_register_type(const symreg_register_t *reg);
// "RO", "WO", "RW"; null when neither readable nor writable.
const char *symreg_get_register_access_type(const symreg_register_t *reg);
// 1 when value has a bit set that mask lacks.
int symreg_check_mask_and_value(Nht mask, Nht value);
void symreg_print_register_info(FILE *out, const symreg_register_t *reg);
void symreg_print_descr_info(FILE *out, const symreg_descr_t *descr);

// The register of the register model with that index as a 64-bit value;
// zero for 0xffff or when the read fails (the failure goes no further).
Nht symreg_read_register_value(int index);
// Of a list of copies of one register's definitions, the one whose parent
// condition holds for the current value of the first copy's parent
// register; the first copy when none holds. Copies without a condition are
// passed over.
symreg_register_t *symreg_choose_valid_definition(symreg_register_t *copies);

// --- The service the register window asks ------------------------------------------

// Opens the symbolic register description file of the current target: the
// target configuration's "symreg_file", found as configuration files are
// found. Non-zero when it is open; 0 when the configuration names none.
int qpksymreg_open_symbolic_register_file(void);
