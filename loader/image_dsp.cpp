// The DSP56xxx's hooks into the image reader: the address field of an
// S-record file's S0 record selects the memory space of the data records
// that follow; the hooks are installed as a download starts. Apart from the reader's services (image_hooks.cpp) so
// that a test of the hooks can stand in for those.
#include <cstdint>
#include <cstdlib>

#include "loader/image.h"
#include "support/error.h"
#include "support/output.h"

void dsp_hexrdr_install_hooks(void) {
    if (!hexrdr_set_input_record_hook(dsp_hexrdr_input_record_hook))
        UError("Hex reader hook(1) function installation failed.");
    if (!hexrdr_set_ready_for_output_hook(dsp_hexrdr_ready_for_output_hook))
        UError("Hex reader hook(2) function installation failed.");
    if (!hexrdr_set_release_hook_context(dsp_hexrdr_release_hook_context))
        UError("Hex reader hook(3) function installation failed.");
}

int dsp_hexrdr_input_record_hook(hexrdr_t *reader, void **context) {
    if (!context || !hexrdr_input_fmt_is_Motorola_S(reader))
        return 0;
    if (!*context) {
        *context = calloc(1, sizeof(int32_t));
        if (!*context)
            return 0;
    }
    int length = 0;
    ADRT at = 0;
    const char *text = hexrdr_get_input_record_buffer(reader, &length, &at);
    // The record text may be shorter than its address field claims.
    if (!text || length < 8 || text[1] != '0')
        return 0;
    int32_t space;
    switch (text[7]) {
    case '0':
    case '4':
        space = 1;
        break;
    case '1':
        space = 2;
        break;
    case '2':
        space = 3;
        break;
    default:
        // The digit's own value when it is one, else its character code.
        Xprintf("Unknown memory space(%d) in S0 record\n",
                text[7] >= '0' && text[7] <= '9' ? text[7] - '0' : (unsigned char)text[7]);
        space = 1;
        break;
    }
    *static_cast<int32_t *>(*context) = space;
    return 0;
}

int dsp_hexrdr_ready_for_output_hook(hexrdr_t *reader, void **context) {
    if (!context || !*context)
        return 0;
    // The word exists from the first record on; it holds a space only once
    // an S0 record was seen.
    int32_t space = *static_cast<int32_t *>(*context);
    if (space == 0)
        return 0;
    ADRT a = hexrdr_get_output_record_address(reader);
    hexrdr_set_output_record_address(reader, AdrtFMemSpaceOffset(space, OffsetFAdrt(a)));
    return 0;
}

int dsp_hexrdr_release_hook_context(void *value, void **context) {
    if (context) {
        free(*context);
        *context = nullptr;
    } else {
        free(value);
    }
    return 0;
}
