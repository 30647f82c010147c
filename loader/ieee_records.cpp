// IEEE-695 loader passes: one pass (counting or filling) over the parts of
// the current absolute file, the record loop of the debug information part
// and its dispatch. Kept apart from the header and load-record code so that
// a test can replace the pass alone.
#include <cstdlib>
#include <new>

#include "record/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/ieeeblk.h"
#include "loader/hooks.h"
#include "loader/ieeeconv.h"
#include "loader/symarr.h"
#include "support/error.h"
#include "support/output.h"

namespace {

enum { C_ATN38 = 5, C_BE = 50, C_BB20 = 51, C_ASG = 59, C_ME = 60 };

int Records(PRR *prr, int pass)
{
    PRR *saved = v;
    v = prr;
    struct Restore {
        PRR *saved;
        ~Restore() { v = saved; }
    } restore{saved};

    if (!ProcessIeeeHeader())
        return -1;
    int32_t *part = ieee_part_offset;
    if (pass == 2) {
        n_read_so_far_in_pass1 = n_read_so_far_in_pass2 = debug_size_read_in_pass2 = hash_percentage = 0;
        debug_size_read_in_pass1 =
            part[IEEE_PART_IMAGE] > part[IEEE_PART_DEBUG]
                ? (uint32_t)((int64_t)part[IEEE_PART_IMAGE] - part[IEEE_PART_DEBUG])
                : 0;
    } else {
        n_read_so_far_in_pass2 = 0;
    }
    ieeeconv_show_progress(0);

    if (pass == 2) {
        if (!ieee_read_part(IEEE_PART_AD_EXT, pass))
            return -2;
        if (!part[IEEE_PART_SECTIONS])
            UError("Section part missing");
        ieee_section_count = 0;
        if (!ieee_read_part(IEEE_PART_SECTIONS, pass))
            return -3;
        if (!ieee_read_part(IEEE_PART_EXTERNAL, pass))
            return -4;
    } else {
        if (ieee_section_count == 0)
            Xprintf("Warning: no sections present!\n");
        if (!ieee_alloc_sections())
            Death("Cannot allocate IEEE section table\n");
        if (!ieee_read_part(IEEE_PART_SECTIONS, pass))
            return -5;
        if (!ieee_read_part(IEEE_PART_EXTERNAL, pass))
            return -6;
    }
    if (!part[IEEE_PART_DEBUG])
        UError("Symbolic debug information missing");
    if (!part[IEEE_PART_IMAGE])
        UError("Data image part missing");
    if (ieee_seek(part[IEEE_PART_DEBUG]) < 0)
        return -7;
    ieee_cur_part = IEEE_PART_DEBUG;

    for (;;) {
        loader_hooks.events();
        // Forward type references still open are read again first.
        if (pass == 3 && ieee_fwd_running)
            ieeeconv_resolve_step();
        ieee_cur_offset = ieee_tell();
        uint32_t offset = (uint32_t)ieee_cur_offset;
        ieee_advance_progress(offset, pass);

        int32_t partEnd = ieee_part_end(ieee_cur_part);
        if (partEnd && ieee_cur_offset >= partEnd) {
            if (ieee_cur_part == IEEE_PART_DEBUG && end_module(pass))
                continue;
            if (pass == 2)
                break;
            int next;
            if (ieee_cur_part == IEEE_PART_DEBUG) {
                if (part[IEEE_PART_TRAILER]) {
                    next = IEEE_PART_TRAILER;
                } else {
                    Xprintf("Warning: start address missing\n");
                    next = IEEE_PART_MODULE_END;
                }
            } else {
                next = IEEE_PART_MODULE_END;
            }
            if (ieee_seek(part[next]) < 0)
                return -8;
            ieee_cur_part = (int16_t)next;
            continue;
        }
        int r = ieee_get_record();
        char msg[IEEE_ERRMSG_SIZE];
        if (r < 0) {
            Xprintf("record: %s\n", ieee_error(msg));
            return -9;
        }
        if (r == 0 && ieee.warning != 2)
            Xprintf("record: %s\n", ieee_error(msg));
        int kase = ieee_sep_case;
        if (ieee_fwd_running && kase != IEEE_CASE_TY) {
            Xprintf("(%04lX) ", ieee_cur_offset);
            UError("Forward type reference in non-Type IEEE record");
        }
        int status = ieeeconv_dispatch_top(pass, kase);
        if (status < 0)
            return status;
        if (kase == C_ME)
            break;
    }

    if (pass == 2) {
        n_read_so_far_in_pass1 = debug_size_read_in_pass1;
    } else {
        n_read_so_far_in_pass2 = debug_size_read_in_pass2;
        hash_percentage = 100;
        ieeeconv_sort_lines();
        ieeeconv_link_range_modules();
        // The tables are built: the file's bytes need not stay in memory.
        ieee_rd_release();
    }
    ieeeconv_show_progress(1);
    return 1;
}

}  // namespace

int ProcessIeeeRecords(PRR *prr, int pass)
{
    // Memory exhausted in a container of the loader or of the tables it
    // fills ends the load, as the loader's own allocation failures do.
    try {
        return Records(prr, pass);
    } catch (const std::bad_alloc &) {
        UError("Out of memory");
    }
}

int ieeeconv_dispatch_top(int pass, int kase)
{
    switch (kase) {
    case C_ATN38:
        if (ieee.at_arg1 != 1) {
            Xprintf("not an absolute program\n");
            return -13;
        }
        return 0;
    case IEEE_CASE_BB1:
        if (!gen_module_start(kase, pass))
            ieee_block_push(kase);
        return 0;
    case IEEE_CASE_BB2:
        ieee_block_push(kase);
        return 0;
    case IEEE_CASE_BB3:
        if (!gen_module_start(kase, pass) && !ieeeconv_bb3_module(pass, 1))
            return -10;
        return 0;
    case IEEE_CASE_BB5:
        if (ieeeconv_bb5_lines(pass, 1) < 0)
            return -11;
        return 0;
    case IEEE_CASE_BB10:
        if (!gen_module_start(kase, pass)) {
            ieee_block_push(kase);
            if (!ieeeconv_bb10_asm_module(1, pass))
                return -12;
            end_block(pass);
        }
        return 0;
    case IEEE_CASE_TY:
        parse_type(pass);
        return 0;
    case 33:
    case 34:
    case 41:
        ieeeconv_local_symbol(pass);
        return 0;
    case 40:
        Xprintf("(%04lX) ", ieee_cur_offset);
        Xprintf("Warning: unknown ATN record: %d\n", kase);
        ieeeconv_local_symbol(pass);
        return 0;
    case 35:
    case 39:
        ieeeconv_static_or_global(pass, kase);
        return 0;
    case 45:
        ieeeconv_atn19_label(pass, ieee.at_arg2);
        return 0;
    case 36:
    case 37:
    case 42:
    case 43:
    case 44:
        ieeeconv_warn_atn_ignored(pass == 3, kase, nullptr);
        return 0;
    case 46:
    case 47:
    case 48:
        ieeeconv_sequence(pass, kase);
        return 0;
    case 49:
        return 0;
    case C_BE:
        end_block(pass);
        return 0;
    case C_BB20:
        ieee_block_push(kase);
        // A library is refused: the load ends, not the program.
        UError("Cannot load library file");
    case C_ASG:
        v->hdr.entrypoint = ieeeconv_code_address(ieeeconv_const_expr());
        return 0;
    case C_ME:
        if (pass == 3)
            ieeeconv_end_types();
        return 0;
    default:
        return ieeeconv_debug_record(pass) ? 0 : -14;
    }
}

