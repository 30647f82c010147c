// IEEE-695 loader driver: the header and its part table, the section and
// external parts, the two passes over the debug information part, and the
// load records of the image-load part served one at a time to downloads.
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "cpu/cpu.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/ieeeblk.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "loader/symarr.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/util.h"
#include "target/target.h"

namespace {

// Case numbers of the reader this file dispatches on.
enum {
    C_MB = 1, C_AD = 2, C_ASW = 3, C_ATN37 = 4, C_ATN38 = 5, C_ATN39 = 6, C_ST = 13, C_SA = 14,
    C_ASS = 15, C_ASL = 16, C_ATI19 = 18, C_ATI8 = 19, C_ATI16 = 20, C_BE = 50, C_BB20 = 51,
    C_SB = 52, C_ASP = 53, C_RE = 54, C_LD = 55, C_IR = 56, C_LR = 57, C_LT = 58, C_ASG = 59, C_ME = 60,
};

const char *const kPartNames[IEEE_PARTS] = {
    "AD extension", "environment", "section definition", "external", "debug information", "image load", "trailer",
    "",
};

// Load-record state.
int32_t ldSection;
ADRT ldAddress;
uint32_t ldRepeat;        // repeat count of the pending RE; 0 none
uint32_t ldCopiesLeft;    // copies of the repeated chunk still to return
uint32_t ldChunkLen;      // bytes of one copy
uint8_t ldBuffer[256];
int ldForced;             // the previous InitIeeeDownload forced a new header

void WarnAt(void)
{
    Xprintf("(%04lX) ", ieee_cur_offset);
}

// Reads a record, reporting as the header and parts do: 1 go on, 0 stop.
int ReadRecord(void)
{
    ieee_cur_offset = ieee_tell();
    int r = ieee_get_record();
    char msg[IEEE_ERRMSG_SIZE];
    if (r < 0) {
        Xprintf("record: %s\n", ieee_error(msg));
        return 0;
    }
    if (r == 0 && ieee.warning != 2)
        Xprintf("record: %s\n", ieee_error(msg));
    return 1;
}

// Memory-space mapping of the external part's ATI first argument.
uint32_t SpaceAddress(uint32_t value, int32_t arg)
{
    int space = BasicMemSpaceFMemSpace((int)(arg & 0xF));
    if (space < 1 || space > get_RMEM_max())
        UError("Illegal memory space number \"%lx\" in ieee file", (unsigned long)((arg & ~0xF) | space));
    return (value & get_ADDRESS_BUS_MASK(space)) | (uint32_t)space << 27;
}

void ExternalSymbol(int pass)
{
    if (pass == 2) {
        v->hdr.isymMax++;
        ieee_ext_count++;
        return;
    }
    SymRecord *s = ieee_next_external();
    *s = SymRecord{};
    char name[sizeof ieee.name];
    snprintf(name, sizeof name, "%s", ieee.name);
    if (name[0] == '?')
        name[0] = '_';
    s->name = name[0] ? strstore_add_to_PRR(name) : nullptr;
    s->type = TwFSymTypeClass(SYM_ST_LABEL, SYM_SC_CONSTANT) | SYM_TW_E_BIT;
    s->aux = 0;
    if (ieee_sep_case == C_ATI16)
        s->value = (uint32_t)ieee.at_arg3;
    else
        s->value = SpaceAddress(ieeeconv_const_expr(), ieee.at_arg1);
}

// Reads part p (0, 2 or 3) for the pass: 1 done, 0 failed.
int ReadPart(int p, int pass)
{
    int32_t begin = ieee_part_offset[p];
    int32_t end = ieee_part_end(p);
    if (begin == 0)
        return p != IEEE_PART_SECTIONS;
    if (end == 0 || ieee_seek(begin) < 0)
        return 0;
    ieee_cur_part = (int16_t)p;
    while (ieee_tell() < end) {
        if (!ReadRecord())
            return 0;
        switch (p) {
        case IEEE_PART_AD_EXT:
            if (ieee_sep_case == C_ATN39) {
                if (ieee.at_arg1 == 1)
                    vcaseMod = 32;
                else if (ieee.at_arg1 == 2)
                    vcaseMod = 0;
            }
            break;
        case IEEE_PART_SECTIONS:
            if (ieee_sep_case != C_ASS && ieee_sep_case != C_ASL)
                break;
            if (pass == 2) {
                int32_t s = ieee_sep_case == C_ASS ? ieee.ass_index : ieee.asl_index;
                if (s < 0 || s > IEEE_SECTION_INDEX_MAX) {
                    WarnAt();
                    UError("Illegal section index %ld", (long)s);
                }
                if (s > ieee_section_count)
                    ieee_section_count = s;
            } else {
                int32_t s = ieee_sep_case == C_ASS ? ieee.ass_index : ieee.asl_index;
                uint8_t t0 = ieee.section_type[0], t1 = ieee.section_type[1];
                if (t0 == 'B' || t0 == 'T' || t0 == 'A' || t1 == 'S') {
                    if (ieee_sections && s >= 0 && s <= ieee_section_count) {
                        ieee_sections[s].base = (uint32_t)ieee.asl_value;
                        if (t0 == 'A' && t1 == 'S')
                            ieee_sections[s].space = ieee.st_arg1;
                    }
                } else {
                    WarnAt();
                    Xprintf("Warning: section must be asolute\n");
                }
            }
            break;
        case IEEE_PART_EXTERNAL:
            if (ieee_sep_case == C_ATI19 || ieee_sep_case == C_ATI8 || ieee_sep_case == C_ATI16)
                ExternalSymbol(pass);
            break;
        default:
            break;
        }
    }
    return 1;
}

// Load progress of the record at offset.
void Advance(uint32_t offset, int pass)
{
    uint32_t debugOff = (uint32_t)ieee_part_offset[IEEE_PART_DEBUG];
    if (pass == 2) {
        if (offset >= debugOff)
            n_read_so_far_in_pass1 = offset - debugOff;
    } else if (offset >= current_lower_limit && offset < current_upper_limit) {
        uint32_t in = offset - current_lower_limit;
        if (in > n_read_in_current_range) {
            n_read_in_current_range = in;
            n_read_so_far_in_pass2 = n_read_before_current_range + in;
        }
    }
    ieeeconv_show_progress(0);
}

// The local symbols ATN 1, 2, 9 and 10 of the driver and the handlers.
void LocalSymbolImpl(int pass)
{
    if (pass == 2) {
        v->hdr.isymMax++;
        return;
    }
    SymRecord *s = ieee_next_symbol();
    *s = SymRecord{};
    s->name = ieeeconv_pool_name(ieee.name, ieee_demangle);
    uint32_t value = (uint32_t)ieee.at_arg1;
    int kase = ieee_sep_case;
    if (kase == 33) {
        s->type = TwFSymTypeClass(SYM_ST_LOCAL, SYM_SC_STACK);
        if ((value >> 24) != 0xFF) {
            int space = BasicMemSpaceFMemSpace((int)(value >> 24));
            if (space < 1 || space > get_RMEM_max())
                UError("Illegal memory space number \"%lx\" in ieee file", (unsigned long)(value >> 24));
            value = (value & get_ADDRESS_BUS_MASK(space)) | (uint32_t)space << 27;
        }
    } else {
        s->type = TwFSymTypeClass(SYM_ST_LOCAL, SYM_SC_REGISTER);
    }
    if (ieee.at_arg1 & 0x1000)
        s->type |= SYM_TW_C_BIT;
    s->value = value;
    s->aux = (uint32_t)ieeeconv_type_aux(ieee.at_type, s, 0);
}

}  // namespace

void ieeeconv_local_symbol(int pass)
{
    LocalSymbolImpl(pass);
}

int ieee_read_part(int p, int pass)
{
    return ReadPart(p, pass);
}

void ieee_advance_progress(uint32_t offset, int pass)
{
    Advance(offset, pass);
}

int ieee_init(int x)
{
    ieee_rd_init(0);
    ieee_free_sections();
    ieee_section_count = 0;
    for (int i = 0; i < IEEE_PARTS; i++)
        ieee_part_offset[i] = 0;
    ieee_parts_known = 0;
    ieee_cur_part = 0;
    ieee_cur_offset = 0;
    ieee_bits_per_unit = 0;
    ieee_block_reset();
    ieee_sym_reset();
    ieeeconv_types_reset();
    ieeeconv_blocks_reset();
    ldSection = 0;
    ldAddress = 0;
    ldRepeat = ldCopiesLeft = ldChunkLen = 0;
    ieee_demangle = GetBoolRes("load_application_c++_nd");
    return x;
}

int ProcessIeeeHeader(void)
{
    if (ieee_parts_known)
        return 1;
    if (ieee_seek(0) < 0)
        return 0;
    ieee_cur_part = 0;
    bool first = true;
    for (;;) {
        if (!ReadRecord())
            return 0;
        int kase = ieee_sep_case;
        if (first && kase != C_MB) {
            WarnAt();
            Xprintf("Illegal record code %d in header part\n", kase);
            return 0;
        }
        first = false;
        if (kase == C_MB) {
            for (int i = 0; i < IEEE_PARTS; i++)
                ieee_part_offset[i] = 0;
            if (vIeeeAction == 2)
                testI3eCpuType(ieee.processor);
        } else if (kase == C_AD) {
            ieee_bits_per_unit = ieee.first;
            int order = ieee.letter == 'L' ? 1 : ieee.letter == 'M' ? 2 : 0;
            if (order && vcpuTarget) {
                if (vcpuTarget->unitOrder == 0)
                    vcpuTarget->unitOrder = (uint8_t)order;
                else if (vcpuTarget->unitOrder != order)
                    DisplayNote("Warning: Endianness of application (%s) differs from target's one",
                                order == 1 ? "little" : "big");
            }
        } else if (kase == C_ASW) {
            if (ieee.first >= 0 && ieee.first < IEEE_PARTS)
                ieee_part_offset[ieee.first] = ieee.index;
            if (ieee.first == IEEE_PART_MODULE_END)
                break;
        } else {
            WarnAt();
            Xprintf("Illegal record code %d in header part\n", kase);
            break;
        }
        if (ieee_at_end())
            break;
    }
    if (!ieee_part_offset[IEEE_PART_MODULE_END])
        return 0;
    ieee_parts_known = 1;
    return 1;
}

int InitIeeeDownload(int force, long *data_begin, long *data_end)
{
    int again = force || ldForced;
    ldForced = force;
    if (again)
        ieee_parts_known = 0;
    if (!ProcessIeeeHeader())
        return 0;
    ieee_free_sections();
    ldRepeat = ldCopiesLeft = ldChunkLen = 0;
    ldSection = 0;
    ldAddress = 0;
    if (!ieee_part_offset[IEEE_PART_SECTIONS]) {
        Xprintf("Section part missing");
        return 0;
    }
    ieee_section_count = 0;
    if (!ReadPart(IEEE_PART_SECTIONS, 2))
        return 0;
    if (!ieee_alloc_sections())
        Death("Cannot allocate IEEE section table\n");
    if (!ReadPart(IEEE_PART_SECTIONS, 3))
        return 0;
    if (ieee_section_count == 0) {
        Xprintf("Warning: no sections present!\n");
        return 0;
    }
    int32_t image = ieee_part_offset[IEEE_PART_IMAGE];
    int32_t end = ieee_part_offset[IEEE_PART_TRAILER] ? ieee_part_offset[IEEE_PART_TRAILER]
                                                       : ieee_part_offset[IEEE_PART_MODULE_END];
    if (data_begin)
        *data_begin = image;
    if (data_end)
        *data_end = end;
    if (!image || ieee_seek(image) < 0)
        return 0;
    return 1;
}

namespace {

// Address of n bytes at the current address, and the address advanced.
ADRT LoadAddress(uint32_t count)
{
    int space = 1;
    if (ieee_sections && ldSection >= 0 && ldSection <= ieee_section_count) {
        IeeeSection &sec = ieee_sections[ldSection];
        sec.space = BasicMemSpaceFMemSpace(sec.space);
        space = sec.space;
    }
    int bits = MauSizeFMemSpace(space);
    if (bits < 8)
        UError("(0x%0lx) Illegal memory space identifier %d", ieee_cur_offset, space);
    ADRT at = (ldAddress & get_ADDRESS_BUS_MASK(space)) | (uint32_t)(space & 0x1F) << 27;
    ldAddress += count / (uint32_t)(bits / 8);
    return at;
}

}  // namespace

int GetIeeeLoadRecord(int, uint8_t **data, ADRT *address)
{
    int32_t image = ieee_part_offset[IEEE_PART_IMAGE];
    int32_t end = ieee_part_offset[IEEE_PART_TRAILER] ? ieee_part_offset[IEEE_PART_TRAILER]
                                                       : ieee_part_offset[IEEE_PART_MODULE_END];
    ieee_cur_part = IEEE_PART_IMAGE;
    for (;;) {
        if (ldCopiesLeft > 0) {
            // Continue an LD under a repeat count: whole copies up to 127 bytes.
            uint32_t per = ldChunkLen ? 127 / ldChunkLen : 0;
            if (per == 0)
                per = 1;
            uint32_t k = ldCopiesLeft < per ? ldCopiesLeft : per;
            uint32_t n = k * ldChunkLen;
            ldCopiesLeft -= k;
            *data = ldBuffer;
            *address = LoadAddress(n);
            return (int)n;
        }
        long pos = ieee_tell();
        if (!image || pos < image || pos >= end)
            return 0;
        if (!ReadRecord())
            return 0;
        switch (ieee_sep_case) {
        case C_SB:
            ldSection = ieee.first;
            break;
        case C_ASP:
            ldAddress = ieeeconv_const_expr();
            break;
        case C_RE:
            ldRepeat = ieeeconv_const_expr();
            if (ldRepeat == 0) {
                WarnAt();
                Xprintf("Warning: %s record ignored\n", "RE");
            }
            break;
        case C_LD: {
            uint32_t len = (uint32_t)(ieee.data_end - ieee.data_begin);
            if (len > 127)
                len = 127;
            memcpy(ldBuffer, ieee.data_begin, len);
            if (ldRepeat == 0 || len == 0) {
                ldRepeat = 0;
                *data = ldBuffer;
                *address = LoadAddress(len);
                return (int)len;
            }
            uint32_t per = 127 / len;
            if (per == 0)
                per = 1;
            for (uint32_t i = 1; i < per && i < ldRepeat; i++)
                memcpy(ldBuffer + i * len, ldBuffer, len);
            ldChunkLen = len;
            ldCopiesLeft = ldRepeat;
            ldRepeat = 0;
            continue;
        }
        case C_IR:
        case C_LT:
            WarnAt();
            Xprintf("Warning: %s record ignored\n", ieee_sep_case == C_IR ? "IR" : "LT");
            break;
        case C_LR:
            if (ldRepeat) {
                WarnAt();
                Xprintf("Warning: %s record ignored\n", "RE");
                ldRepeat = 0;
            }
            WarnAt();
            Xprintf("Warning: %s record ignored\n", "LR");
            break;
        default:
            WarnAt();
            Xprintf("Warning: illegal record code %d in %s part\n", ieee_sep_case, kPartNames[ieee_cur_part]);
            break;
        }
    }
}

const char *ieee_part_name(int p)
{
    return p >= 0 && p < IEEE_PARTS ? kPartNames[p] : "";
}
