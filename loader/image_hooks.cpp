// The image reader's services for the target model's hooks: the records the
// hooks look at and change, and installing the hooks. Apart from the reader
// so that a test of the hooks can stand in for them.
#include "loader/image.h"

char *hexrdr_get_input_record_buffer(hexrdr_t *state, int *length, ADRT *address)
{
    if (!state || !length || !address)
        return nullptr;
    *length = state->in.length;
    *address = state->in.address;
    return state->in.start;
}

ADRT hexrdr_get_output_record_address(hexrdr_t *state)
{
    return state ? state->out.address : 0;
}

void hexrdr_set_output_record_address(hexrdr_t *state, ADRT a)
{
    if (state)
        state->out.address = a;
}

int hexrdr_input_fmt_is_Motorola_S(hexrdr_t *state)
{
    return state && state->inFmt == 'S';
}

// Hooks are taken also while no reader is open: a download that lets the
// instrument read the file itself prepares the target all the same, and the
// next open drops them.
int hexrdr_set_input_record_hook(hexrdr_hook_fn hook)
{
    vHexrdr.inputHook = hook;
    vHexrdr.context = nullptr;
    return 1;
}

int hexrdr_set_ready_for_output_hook(hexrdr_hook_fn hook)
{
    vHexrdr.readyHook = hook;
    vHexrdr.context = nullptr;
    return 1;
}

int hexrdr_set_release_hook_context(hexrdr_release_fn hook)
{
    vHexrdr.releaseHook = hook;
    vHexrdr.context = nullptr;
    return 1;
}
