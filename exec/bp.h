// Breakpoint library: every breakpoint of the debugger, kept in one admin per
// loaded program.
//
// A self-contained module with int return codes and one module error text.
// Breakpoints of seven types are created, changed, matched, read and listed
// through option texts "name=value" (options strings join them with commas;
// "!" before a name or a value negates a match). Admins are valid only while
// registered, breakpoints only while in a registered admin's list; entry
// points check that before they touch either. Texts handed out are heap
// copies that the caller frees with free(). Placing breakpoints in the
// target, the current breakpoint and the debugger's own services live
// elsewhere (exec/bp_qpk.h).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "target/di.h"
#include "support/compiler.h"
#include "target/adr.h"

struct str_t;
struct vct_t;
struct bp_admin_t;
struct bp_breakpoint_t;
struct bp_index_t;

// ---- codes ------------------------------------------------------------------

// Results of the entry points.
enum {
    BP_OK = 0,
    BP_ERR_NOT_SUPPORTED = 1, // admin option text not supported; not placed
    BP_ERR_ARGUMENT = 2,
    BP_ERR_BREAKPOINT = 4,    // not in the admin / not registered
    BP_ERR_ADMIN = 5,         // admin not registered
    BP_ERR_EVENT = 6,         // no callback list of that event
    BP_ERR_MEMORY = 7,
    BP_ERR_NOT_FOUND = 8,
};

enum bp_type_t : int32_t {
    BP_TYPE_INVALID = 0,
    BP_TYPE_CODE = 1,
    BP_TYPE_DATA = 2,
    BP_TYPE_TIME = 3,
    BP_TYPE_CYCLES = 4,
    BP_TYPE_INSTRUCTIONS = 5,
    BP_TYPE_SEQUENCE = 6,
    BP_TYPE_STACKFRAME = 7,
};

// Option numbers in matching order; 0 unknown, -1 none.
enum bp_option_t : int32_t {
    BP_OPT_NAME = 1,
    BP_OPT_NUMBER,
    BP_OPT_TYPE,
    BP_OPT_ENABLED,
    BP_OPT_INSTALLED,
    BP_OPT_EXTERNAL,
    BP_OPT_DESCRIPTION,
    BP_OPT_TEMPORARY,
    BP_OPT_INTERNAL,
    BP_OPT_CURR_COUNT,
    BP_OPT_RESET_COUNT,
    BP_OPT_COUNT,
    BP_OPT_PROBE_POINT,
    BP_OPT_COMMANDS,
    BP_OPT_EXPANDED_COMMANDS,
    BP_OPT_ACCESS_TYPE,
    BP_OPT_ADDR,
    BP_OPT_VALUE,
    BP_OPT_METHOD,
    BP_OPT_SIZE,
    BP_OPT_END_ADDR,
    BP_OPT_END_VALUE,
    BP_OPT_ABSOLUTE,
    BP_OPT_TASK_ID,
    BP_OPT_ON_ENTRY,
    BP_OPT_TIMER_UNIT,
    BP_OPT_TARGET_ID,
    BP_OPT_DATA_AUX,
    BP_OPT_FIO, // 29
};

// Admin options in matching order; 0 none or unknown.
enum bp_admin_option_t : int32_t {
    REP_WARNINGS = 1,
    REP_ERRORS,
    MAX_TOTAL_BP,
    MAX_HW_BP,
    TEST_INSTALL_BP,
    TEST_BP_ID_INSTEAD_OF_ADDR,
    RESERVE_2HW4SS,
    DEFAULT_BP_TYPE,
    DEFAULT_BP_TYPE_ONLY,
    TRY_SOFT_IF_HARD_FAIL,
    KEEP_HW_BP_INSTALLED, // 11
};

enum bp_method_t : int32_t {
    BP_METHOD_HARDWARE = 0,
    BP_METHOD_SOFTWARE = 1,
    BP_METHOD_NONE = 2,
};

// Access flags of a DATA breakpoint.
enum { BP_ACCESS_R = 2, BP_ACCESS_W = 4, BP_ACCESS_V = 8 };

// What the address group of a CODE or DATA breakpoint holds.
enum { ADDR_SET = 1, END_SET = 2, SIZE_SET = 4, VALUE_SET = 8, END_VALUE_SET = 16 };

// Operator words of a sequence state, one per breakpoint.
enum { BP_SEQ_NOT = 1, BP_SEQ_AND = 2, BP_SEQ_OR = 4 };

// Event names.
#define CBL_BP_ADD "CBL_BP_ADD"
#define CBL_BP_REMOVE "CBL_BP_REMOVE"
#define CBL_BP_STATE_CHANGE "CBL_BP_STATE_CHANGE"

// ---- records ----------------------------------------------------------------

// A callback gets the breakpoint concerned, the list's event name and its
// registered user data; its result is not used.
typedef bp_breakpoint_t *(*bp_callback_t)(bp_breakpoint_t *bp, const char *event, void *data);

struct bp_callback_cell_t {
    bp_callback_t function;
    void *data;
    bp_callback_cell_t *next;
};

struct bp_callback_list_t {
    char *event;
    bp_callback_cell_t *cells;
    bp_callback_list_t *next;
};

// An option as given: name and value (none for a bare name). The library
// makes each pair with its texts in one block (bp_option_pairs_free).
struct bp_option_pair_t {
    char *name;
    char *value;
    bp_option_pair_t *next;
};

struct bp_code_t {
    uint32_t flags; // ADDR_SET, END_SET, SIZE_SET
    DiAddrT start;
    DiAddrT end;
    uint32_t size; // address units, both ends counted
    int32_t method;
    int32_t installed_method;
    char *task_id;
};

// Placed like a CODE breakpoint.
struct bp_stackframe_t {
    bp_code_t code;
    uint32_t on_entry;
    uint32_t frame_value;
};

struct bp_data_t {
    uint32_t access; // BP_ACCESS_*
    uint32_t flags;  // ADDR_SET .. END_VALUE_SET
    DiAddrT start;
    DiAddrT end;
    uint32_t size;
    DiValueT value;
    DiValueT end_value;
    char *task_id;
    int32_t data_aux;
};

struct bp_time_t {
    union {
        double secs;    // while `seconds` is set
        uint32_t ticks; // otherwise
    } value;
    uint32_t seconds;
    uint32_t absolute;
};

// CYCLES and INSTRUCTIONS.
struct bp_count_t {
    uint32_t value;
    uint32_t absolute;
};

// One state of a sequence: the breakpoints it names (not owned) with one
// operator word each; both arrays absent while count is 0.
struct bp_sequence_states_t {
    char *text;
    bp_breakpoint_t **breakpoints;
    uint32_t *flags;
    int32_t count;
};

struct bp_sequence_t {
    uint32_t state_count;
    uint32_t current_state; // index of the state awaited next
    char *text;
    bp_sequence_states_t **states;
};

union bp_type_data_t {
    bp_code_t code;
    bp_stackframe_t stack;
    bp_data_t data;
    bp_time_t time;
    bp_count_t count; // CYCLES, INSTRUCTIONS
    bp_sequence_t seq;
};

// The fields a walk of the list reads (the apply's plan, the lookups) lie
// in the record's first cache line with the link.
struct bp_breakpoint_t {
    uint8_t installed;
    uint8_t enabled;
    uint8_t probe_point;
    uint8_t external;
    uint8_t temporary;
    uint8_t internal;
    uint8_t removing;
    int32_t curr_count;
    int32_t reset_count;
    int32_t hit_count;
    uint32_t number; // fixed at creation
    uint32_t target_id;
    bp_type_t type;
    bp_breakpoint_t *next;
    // Taken afresh whenever the record changes and when it is made: no two
    // states of any breakpoint share one, so what was derived from a
    // breakpoint (a list line) holds while its stamp does.
    uint64_t stamp;
    bp_option_pair_t *specified; // options as last given, in that order
    bp_admin_t *admin;
    char *name; // changed only through the options (the admin files it)
    char *commands;
    char *expanded_commands;
    char *description;
    char *fio;
    bp_callback_list_t *callbacks;
    bp_type_data_t type_data;
};

struct bp_admin_t {
    int32_t rep_warnings;
    int32_t rep_errors;
    int32_t max_total_bp;
    int32_t max_hw_bp;
    int32_t test_install_bp;
    int32_t test_bp_id_instead_of_addr;
    int32_t reserve_2hw4ss;
    int32_t try_soft_if_hard_fail;
    int32_t keep_hw_bp_installed;
    int32_t destroying;
    int32_t default_bp_type_only;
    int32_t default_bp_type; // bp_method_t
    int32_t current_valid;
    uint32_t current_target_id;
    bp_breakpoint_t *current;
    bp_callback_list_t *callbacks;
    bp_breakpoint_t *breakpoints; // creation order
    bp_admin_t *next;             // in bp_registry
    // Removals and admin callbacks in progress, and a destroy that waits for
    // them to end: the admin is freed only when nothing works on it any more.
    int32_t busy;
    int32_t destroy_pending;
    // The list by number and by name, kept with it (the library's own).
    bp_index_t *index;
    // How many breakpoints in the list are placed in the target: a withdraw
    // with none placed (after every command) needs no walk.
    int32_t placed;
};

struct bp_number_mapping_t {
    int32_t old_number;
    int32_t new_number;
    bp_number_mapping_t *next;
};

// An option list: heap array of heap texts; its count is kept by the caller.
typedef char **bp_optionslist_t;

// Enumeration function: non-zero ends the enumeration.
typedef int32_t (*bp_enumerate_fn)(bp_breakpoint_t *bp, void *data);

// ---- module state -----------------------------------------------------------

// Every live admin, linked through `next`.
extern bp_admin_t *bp_registry;
// The last failure's message; absent until the first one.
extern str_t *bp_error_text;

void bp_error_clear(void);
void bp_error_set(const char *text);

// ---- vocabulary ---------------------------------------------------------------

// Names match case-insensitively by prefix, the first of the table wins.
bp_type_t bp_enumerate_type(const char *text);
// The long name, or the short one when `short_name` and the type has one;
// "INVALID" outside 1 to 7.
const char *bp_type_name(int type, int short_name);
int bp_enumerate_option(const char *text);
int enumerate_admin_option(const char *text);

int bp_is_general_option(int option);
int bp_is_code_option(int option);
int bp_is_data_option(int option);
int bp_is_time_option(int option);
int bp_is_cycles_option(int option);
int bp_is_instructions_option(int option);
int bp_is_sequence_option(int option);
int bp_is_stackframe_option(int option);
int bp_is_bool_option(int option);

int bp_parse_bool(const char *text, int def);
int bp_parse_method(const char *text, int def);
int bp_parse_access(const char *text, int flags);
int bp_parse_timer_unit(const char *text, int def);
// "HARDWARE", "SOFTWARE", "NONE"; none for other values.
const char *bp_method_name(int method);
// The items of an options string as pairs; none for none or "".
bp_option_pair_t *bp_options_parse(const char *text);
void bp_option_pairs_free(bp_option_pair_t *pairs);

// ---- callback lists -------------------------------------------------------------

bp_callback_list_t *bp_find_callback_list(bp_callback_list_t *lists, const char *event);
int bp_callback_list_add(bp_callback_list_t *list, bp_callback_t function, void *data);
int bp_callback_list_remove(bp_callback_list_t *list, bp_callback_t function, void *data);
void bp_callback_list_call(bp_callback_list_t *lists, const char *event, bp_breakpoint_t *object);

int bp_admin_is_valid(const bp_admin_t *admin);
// With an admin: registered and holding the breakpoint; without: held by any.
int bp_breakpoint_is_valid(const bp_admin_t *admin, const bp_breakpoint_t *bp);

// ---- admins -------------------------------------------------------------------

bp_admin_t *bp_admin_create(void);
// Copy modes: 0 everything; 2 not installed, no callbacks; other values
// also without specified options and sequence progress.
bp_admin_t *bp_admin_duplicate(bp_admin_t *admin, int mode);
// Makes `copy`, a mode-2 duplicate of `admin` changed since, what
// bp_admin_duplicate(admin, 2) would make now, keeping the breakpoints that
// already are such copies; 0 when it cannot (sequences, callbacks, memory):
// the caller then destroys `copy` and duplicates afresh.
int bp_admin_refresh_duplicate(bp_admin_t *copy, bp_admin_t *admin);
// Whether `copy` is, field for field, what bp_breakpoint_duplicate(bp, 2)
// would make of `bp` now (but for the admin it belongs to).
int bp_breakpoint_is_fresh_copy(const bp_breakpoint_t *copy, const bp_breakpoint_t *bp);
// A copy found fresh and the stamps both records had then: while neither
// stamp has moved, neither record has changed, so the pair is still fresh.
struct bp_fresh_pair_t {
    const bp_breakpoint_t *copy;
    uint64_t copy_stamp, stamp;
};
// bp_admin_refresh_duplicate, taking a pair of breakpoints that `fresh`
// (in the copy's list order) names with both stamps unchanged as fresh
// without comparing them again.
int bp_admin_refresh_duplicate_known(bp_admin_t *copy, bp_admin_t *admin, const bp_fresh_pair_t *fresh,
                                     size_t count);
// Whether the admin may hold a SEQUENCE breakpoint (1 also when that is
// not known without a walk).
int bp_admin_may_hold_sequences(const bp_admin_t *admin);
int bp_admin_destroy(bp_admin_t *admin);

// Number of texts that were not supported.
int bp_admin_set_options(bp_admin_t *admin, const char *const *texts, int count);
int bp_admin_va_set_options(bp_admin_t *admin, const char *text, ...);
int bp_admin_get_bool_option(bp_admin_t *admin, const char *name);
int bp_admin_set_bool_option(bp_admin_t *admin, const char *name, int flag);
int bp_admin_set_int_option(bp_admin_t *admin, const char *name, int32_t value);
int32_t bp_admin_get_int_option(bp_admin_t *admin, const char *name);
char *bp_admin_get_option(bp_admin_t *admin, const char *name);

int bp_admin_add_callback(bp_admin_t *admin, const char *event, bp_callback_t function, void *data);
int bp_admin_remove_callback(bp_admin_t *admin, const char *event, bp_callback_t function,
                             void *data);

bp_breakpoint_t *bp_admin_add_breakpoint(bp_admin_t *admin, const char *type,
                                         const char *const *options, int count);
bp_breakpoint_t *bp_admin_va_add_breakpoint(bp_admin_t *admin, const char *type,
                                            const char *option, ...);
bp_breakpoint_t *bp_admin_add_empty_breakpoint(bp_admin_t *admin, int type);
// An unlinked copy (admin still the source's); free it with bp_breakpoint_free.
bp_breakpoint_t *bp_breakpoint_duplicate(bp_breakpoint_t *bp, int mode);
void bp_breakpoint_free(bp_breakpoint_t *bp);

int bp_admin_remove_breakpoint(bp_admin_t *admin, bp_breakpoint_t *bp);
int bp_admin_remove_all_breakpoints(bp_admin_t *admin);
int bp_admin_remove_all_but_one_breakpoint(bp_admin_t *admin, bp_breakpoint_t *keep);
int bp_admin_remove_all_but_one_and_internal_breakpoints(bp_admin_t *admin, bp_breakpoint_t *keep);
// 0 when one or more matched and went, 8 when none matched.
int bp_admin_remove_matching_breakpoints(bp_admin_t *admin, const char *options);

// ---- options of one breakpoint ----------------------------------------------------

int bp_breakpoint_set_option(bp_breakpoint_t *bp, const char *name, const char *value);
int bp_breakpoint_set_options(bp_breakpoint_t *bp, const char *const *texts, int count);
int bp_breakpoint_va_set_options(bp_breakpoint_t *bp, const char *text, ...);
int bp_breakpoint_set_single_option(bp_breakpoint_t *bp, const char *text);
// mode non-zero: creation (no CBL_BP_REMOVE / CBL_BP_ADD around CODE options).
int bp_breakpoint_apply_options(bp_breakpoint_t *bp, const char *const *texts, int count, int mode);
// The value as given under that very name, else computed from the fields.
char *bp_breakpoint_get_option(bp_breakpoint_t *bp, const char *name);
// What bp_breakpoint_get_option answers for option code `option` when no pair
// of its name was given: the text of what the record holds (heap copy).
char *bp_breakpoint_get_held_option(bp_breakpoint_t *bp, int option);
int bp_breakpoint_get_options(bp_breakpoint_t *bp, const char *const *names, char **values,
                              int count);
// Pairs of a name and a char ** for its value, ended by a null.
int bp_breakpoint_va_get_options(bp_breakpoint_t *bp, const char *name, ...);
int bp_breakpoint_get_bool_option(bp_breakpoint_t *bp, const char *name);
int32_t bp_breakpoint_get_int_option(bp_breakpoint_t *bp, const char *name);
// The specified options as a new option list (none when empty), passing
// over pairs named exactly `leave_out`; the count.
int bp_breakpoint_get_specified_options(bp_breakpoint_t *bp, bp_optionslist_t *list,
                                        const char *leave_out);
bp_admin_t *bp_breakpoint_get_admin(bp_breakpoint_t *bp);
// Start of a CODE or DATA breakpoint; the nil address otherwise.
address_t bp_breakpoint_get_start_adr(bp_breakpoint_t *bp);

int bp_breakpoint_add_callback(bp_breakpoint_t *bp, const char *event, bp_callback_t function,
                               void *data);
int bp_breakpoint_remove_callback(bp_breakpoint_t *bp, const char *event, bp_callback_t function,
                                  void *data);

// ---- lookup, enumeration, matching ---------------------------------------------------

bp_breakpoint_t *bp_admin_get_breakpoint_by_number(bp_admin_t *admin, uint32_t number);
bp_breakpoint_t *bp_admin_get_breakpoint_by_name(bp_admin_t *admin, const char *name);
bp_breakpoint_t *bp_admin_get_breakpoint_by_address(bp_admin_t *admin, address_t address);
int32_t bp_admin_enumerate_breakpoints(bp_admin_t *admin, bp_enumerate_fn fn, void *data);
int32_t bp_admin_enumerate_all_but_one_breakpoint(bp_admin_t *admin, bp_breakpoint_t *bp,
                                                  bp_enumerate_fn fn, void *data);
int32_t bp_admin_enumerate_breakpoints_by_target_id(bp_admin_t *admin, uint32_t id,
                                                    bp_enumerate_fn fn, void *data);
int32_t bp_admin_enumerate_breakpoints_at_address(bp_admin_t *admin, address_t address,
                                                  bp_enumerate_fn fn, void *data);
// The number of calls made.
int32_t bp_admin_enumerate_matching_breakpoints(bp_admin_t *admin, const char *options,
                                                bp_enumerate_fn fn, void *data);
int32_t bp_admin_enabled_code_breakpoints_at_address(bp_admin_t *admin, address_t address);
// Enumeration function: counts enabled breakpoints into *(int32_t *)counter.
int32_t number_of_enabled_breakpoints_of_type(bp_breakpoint_t *bp, void *counter);

// 0 when the breakpoint matches the item, non-zero when not; -1 for none.
int bp_breakpoint_compare_option(bp_breakpoint_t *bp, const char *name, const char *value);
int bp_breakpoint_has_matching_options(bp_breakpoint_t *bp, const char *options);
// 1 when a CODE or DATA breakpoint lies inside range[0] .. range[1] (the
// end excluded).
int bp_breakpoint_address_in_range(bp_breakpoint_t *bp, const address_t *range);

// ---- option lists ---------------------------------------------------------------------

int bp_optionslist_add_string(bp_optionslist_t *list, int32_t *count, const char *name,
                              const char *value);
int bp_optionslist_add_option(bp_optionslist_t *list, int32_t *count, const char *text);
int bp_optionslist_add_int(bp_optionslist_t *list, int32_t *count, const char *name, int number);
int bp_optionslist_add_unsigned_long(bp_optionslist_t *list, int32_t *count, const char *name,
                                     unsigned long number);
int bp_optionslist_add_double(bp_optionslist_t *list, int32_t *count, const char *name,
                              double number);
int bp_optionslist_add_ADRT(bp_optionslist_t *list, int32_t *count, const char *name, ADRT adr);
int bp_optionslist_add_address_t(bp_optionslist_t *list, int32_t *count, const char *name,
                                 address_t adr);
int bp_optionslist_from_optionsstring(bp_optionslist_t *list, int32_t *count, const char *text);
void bp_optionslist_free(bp_optionslist_t *list, int32_t *count);

// ---- option values by type ------------------------------------------------------------

// 0 when the text's option is a general one (taken), 1 otherwise.
int bp_set_general_option(bp_breakpoint_t *bp, const char *text);
void bp_set_code_options(bp_breakpoint_t *bp, const char *const *texts, int count);
void bp_set_data_options(bp_breakpoint_t *bp, const char *const *texts, int count);
void bp_set_time_options(bp_breakpoint_t *bp, const char *const *texts, int count);
void bp_set_cycles_options(bp_breakpoint_t *bp, const char *const *texts, int count);
void bp_set_instructions_options(bp_breakpoint_t *bp, const char *const *texts, int count);
void bp_set_sequence_options(bp_breakpoint_t *bp, const char *const *texts, int count);
void bp_set_stackframe_options(bp_breakpoint_t *bp, const char *const *texts, int count);

char *bp_get_general_option(bp_breakpoint_t *bp, int option);
char *bp_get_code_option(bp_breakpoint_t *bp, int option);
char *bp_get_data_option(bp_breakpoint_t *bp, int option);
char *bp_get_time_option(bp_breakpoint_t *bp, int option);
char *bp_get_cycles_option(bp_breakpoint_t *bp, int option);
char *bp_get_instructions_option(bp_breakpoint_t *bp, int option);
char *bp_get_sequence_option(bp_breakpoint_t *bp, int option);
char *bp_get_stackframe_option(bp_breakpoint_t *bp, int option);

// The key of bp_disable_if_same_address.
struct bp_address_key_t {
    address_t start;
    bp_type_t type;
};
// Disables bp when it is enabled, of the key's type and starts at its
// address; 0 always, so that an enumeration goes on.
int32_t bp_disable_if_same_address(bp_breakpoint_t *bp, void *key);
void bp_disable_others_at_address(bp_breakpoint_t *bp);

// ---- listing, change sets, sequences ----------------------------------------------------

char *bp_breakpoint_stringify(bp_breakpoint_t *bp);
// str_t listing lines of the admin's breakpoints but `bp` (none: all).
vct_t *bp_breakpoints_to_vector_list(bp_admin_t *admin, bp_breakpoint_t *bp);
// str_t state texts of a SEQUENCE breakpoint; none for other types.
vct_t *bp_seq_to_vector_list(bp_breakpoint_t *bp);
// Option texts that turn `to` into `from`; *list is none when 0.
int bp_get_specified_changes(bp_breakpoint_t *from, bp_breakpoint_t *to, bp_optionslist_t *list);
// The same change set handed out one by one, nothing copied: `fn` gets each
// option's name and the text to give it ("" clears it). The number of changes.
typedef void (*bp_change_fn)(const char *name, const char *text, void *data);
int bp_for_each_specified_change(bp_breakpoint_t *from, bp_breakpoint_t *to, bp_change_fn fn, void *data);
int bp_need_to_set_option(const char *name, const char *new_text, const char *old_text);
// The next state of a sequence text; *rest behind it.
char *duplicate_next_state(const char *text, const char **rest);
int bp_sequence_parse_state(bp_admin_t *admin, bp_sequence_states_t *state);
int bp_sequence_states_t_add_breakpoint(bp_sequence_states_t *state, bp_breakpoint_t *bp);

// ---- placement in the target ------------------------------------------------------------

// 0 placed or nothing to do; 1 the instrument refused; 4 not registered.
int bp_breakpoint_install(bp_breakpoint_t *bp);
// Clears the current breakpoint, then places every enabled one: 0; 1 some
// refused (the others still placed); 5.
int bp_admin_install_breakpoints(bp_admin_t *admin);
// 0 withdrawn or not placed; 1 the instrument refused; 4.
int bp_breakpoint_withdraw(bp_breakpoint_t *bp);
// All but the TIME, CYCLES and INSTRUCTIONS ones: 0; 1 some refused; 5.
int bp_admin_withdraw_breakpoints(bp_admin_t *admin);
// Withdraws the CODE and DATA breakpoints covering the address: 0 when one
// or more cover it, 8 when none does.
int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *admin, address_t adr);

// ---- the breakpoint stopped at -------------------------------------------------------------

// Counts one hit: curr_count down, hit_count up; none stays none.
bp_breakpoint_t *adjust_breakpoint_count(bp_breakpoint_t *bp);
// Makes the placed breakpoint with the instrument's id (or the placed CODE
// breakpoint starting at the address) current and counts its hit: 0; 5; 8.
int bp_admin_set_current_breakpoint_by_target_id(bp_admin_t *admin, uint32_t id);
int bp_admin_set_current_breakpoint_by_address_t(bp_admin_t *admin, address_t adr);
// Moves a SEQUENCE breakpoint on for the breakpoint that just fired; 0.
int advance_sequences(bp_breakpoint_t *sequence, bp_breakpoint_t *hit);
bp_breakpoint_t *bp_admin_get_current_breakpoint(bp_admin_t *admin);
// 1 when there is a current breakpoint whose count has run out.
int bp_admin_stopped_at_breakpoint(bp_admin_t *admin);
// 1 when the current breakpoint is a CODE one of the hardware method.
int bp_admin_stopped_at_hardware_breakpoint(bp_admin_t *admin);
// Removes a spent temporary current breakpoint, forgets the current one and
// reloads spent counts: 0; 5.
int bp_admin_clear_current_breakpoint(bp_admin_t *admin);
// Only a spent temporary current breakpoint goes (counts stay): 0; 5.
int bp_admin_clear_current_breakpoint_if_temporary(bp_admin_t *admin);

// ---- addresses, names, number mapping ------------------------------------------------------

int bp_code_address_from_string(const char *text, address_t *address);
int bp_data_address_from_string(const char *text, address_t *address);
int bp_size_from_string(const char *text, uint32_t *size);
char *bp_DiAddrT_to_string(DiAddrT address);
char *bp_get_address_as_string(bp_breakpoint_t *bp, const char *text);

int bp_is_code_breakpoint(bp_breakpoint_t *bp);
int bp_is_data_breakpoint(bp_breakpoint_t *bp);
int bp_is_instr_cnt_breakpoint(bp_breakpoint_t *bp);
int bp_is_cycle_cnt_breakpoint(bp_breakpoint_t *bp);
int bp_is_time_breakpoint(bp_breakpoint_t *bp);
int bp_is_sequence_breakpoint(bp_breakpoint_t *bp);

int bp_correct_bp_name(const char *name);
bp_breakpoint_t *bp_admin_breakpoint_with_duplicate_name(bp_admin_t *admin);
bp_breakpoint_t *bp_admin_breakpoint_with_invalid_name(bp_admin_t *admin);

bp_number_mapping_t *bp_number_mapping_add(bp_number_mapping_t **list, int32_t old_number,
                                           int32_t new_number);
void bp_number_mapping_free(bp_number_mapping_t *node);
void bp_number_mapping_list_free(bp_number_mapping_t *list);
// Rewrites the breakpoint numbers of a heap sequence text; the caller
// replaces its pointer by the result.
char *bp_correct_sequence(char *text, bp_number_mapping_t *list);
