// The user's breakpoints kept as settings: one numbered group of fields per
// breakpoint under the application file's name ("<file>&BRK<n>&<field>",
// the count under "<file>&BRK&count"), written with the other settings.
#pragma once

#include <cstdint>

struct PRR;
struct bp_breakpoint_t;

// What storing one breakpoint needs: the record for symbol lookups and the
// application file the keys are built from.
struct bp_res_context_t {
    PRR *prr;
    const char *application;
};

// Stores every non-internal breakpoint of prr's admin under the current
// application file, replacing what was stored there; nothing without a
// loaded program.
void bp_res_save_to_resources(PRR *prr);
// Stores one breakpoint at the next index of the context's application;
// 0, so that an enumeration goes on.
int32_t bp_res_bp_to_resources(bp_breakpoint_t *bp, void *context);
// Deletes the stored breakpoints of the application and sets its count to
// "0"; nothing for none.
void bp_res_clear_resources(const char *application);
// Adds the stored breakpoints of the current application file to the admin
// of `v`, resolving their places against prr's symbols.
void bp_res_load_from_resources(PRR *prr);
