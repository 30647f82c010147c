// Stack-frame traceback over the DSP56xxx frames the C compiler lays out:
// the caller's frame from the return address on the hardware or software
// stack, frame-relative locals, register variables saved by callees (found
// through the push masks of the functions in between), the top of the user
// stack, the exit address and the end of a function's preamble. Walks are
// bounded so that a corrupt stack ends them instead of looping.
#include "cpu/frame.h"

#include <cstdlib>
#include <cstring>

#include "cpu/cpu.h"
#include "record/process.h"
#include "value/se.h"
#include "support/error.h"
#include "support/output.h"
#include "cpu/hooks.h"
#include "cpu/reg.h"

namespace {

// Set and cleared through the two setters below; it decides whether GetTopOfStack reports that it
// fell back to a default address.
int vfUserStack;
int vexitSpace;
// Offset half of the exit address that IsExitAddress keeps between refreshes, with vexitSpace as
// the other half.
uint32_t vexitOffset = 0xFFFFFFFFu;

// main counts as the outermost function: walks end there instead of going on into start-up code.
bool IsMain(const SymProcedure *pd)
{
    return strcmp(sym_function_name(pd), "main") == 0;
}

// One step outwards; false when the walk has ended (fp set to 0).
bool Step(ADRT *fp, ADRT *pos, ADRT *pc)
{
    SymProcedure *pd = cpu_hooks.function_by_address(v, *pc);
    if (!pd || IsMain(pd)) {
        *fp = 0;
        // Position and pc keep their values here, so only fp tells that the walk is over.
        return false;
    }
    ADRT newPos = *pos;
    ADRT ret = RetFSp(*pc, *fp, *pos, &newPos);
    *pos = newPos;
    SymProcedure *caller = ret == ADRT_NONE ? nullptr : cpu_hooks.function_by_address(v, ret);
    *pc = ret;
    if (!caller) {
        *fp = 0;
        return false;
    }
    // Only a reentrant caller has its frame on the stack, so for others fp stays. The caller's
    // frame lies lower by its frame size plus the stack delta at the return address: fp 0x120,
    // delta 2 and cbFrame 6 give 0x118. The delta is narrowed to 16 signed bits first.
    if (caller->pfi && (caller->pfi->flags & SYMFI_REENTRANT))
        *fp = *fp - (uint32_t)((int16_t)cpu_hooks.stack_delta(v, ret, 1) + caller->pfi->cbFrame);
    return true;
}

}  // namespace

RegImgRecord *RegImgFSe(const SER *se)
{
    if (LocKindFSe(se) != lkRegImage)
        return nullptr;
    RegImgRecord *img;
    // The pointer lives in plain value bytes, so it is copied out rather than read through a cast,
    // which could break alignment or aliasing rules.
    memcpy(&img, se->val.value, sizeof img);
    return img;
}

void SetRegImageSe(SER *se, RegImgRecord *img)
{
    memcpy(se->val.value, &img, sizeof img);
}

// The result is 0 in every case; callers must look at *fp to see whether there was a further
// frame.
int NextFrame(ADRT *fp, ADRT *pos, ADRT *pc)
{
    Step(fp, pos, pc);
    return 0;
}

// One bit per saved register, and a combined register covers the bits of its parts: 16 gives 0x70,
// the bits 4 to 6 of 17, 18 and 19. A number outside the table ends in UError, which does not
// return.
uint32_t PushMaskFRegNr(int reg)
{
    if (reg == 10)
        return 0x3;
    if (reg == 13)
        return 0xC;
    if (reg == 16)
        return 0x70;
    if (reg == 20)
        return 0x380;
    if (reg == 11 || reg == 12)
        return UINT32_C(1) << (reg - 11);
    if (reg == 14 || reg == 15)
        return UINT32_C(1) << (reg - 12);
    if (reg >= 17 && reg <= 19)
        return UINT32_C(1) << (reg - 13);
    if (reg >= 21 && reg <= 30)
        return UINT32_C(1) << (reg - 14);
    if (reg >= 32 && reg <= 38)
        return UINT32_C(1) << (reg - 15);
    if (reg >= 40 && reg <= 46)
        return UINT32_C(1) << (reg - 16);
    UError("PushMaskFRegNr: invalid RegNr to push");
}

// A combined register r has its parts in the numbers right after it: 10 stands for 11 and 12, 20
// for 21 to 23.
int NumPartsFRegNr(int reg)
{
    if (reg > 62) {
        Xprintf("NumPartsFRegNr: Internal error: RegNr out of range\n");
        return 0;
    }
    if (reg == 10 || reg == 13)
        return 2;
    if (reg == 16 || reg == 20)
        return 3;
    return 1;
}

int SaveOffsetFRegPd(int16_t *offset, int reg, const SymProcedure *pd)
{
    if (reg < 0 || reg >= 62) {
        Xprintf("SaveOffsetFRegPd: illegal register number %d", reg);
        return 0;
    }
    if (NumPartsFRegNr(reg) != 1) {
        Xprintf("SaveOffsetFRegPd: internal error: cannot handle register %d\n", reg);
        return 0;
    }
    uint32_t m = PushMaskFRegNr(reg);
    uint32_t push = pd && pd->pfi ? pd->pfi->pushMask : 0;
    if (!(push & m))
        return 0;
    // Saved registers lie below the frame pointer in mask order, so the offset is one more than
    // the number of lower pushed bits. With push mask 0x15, register 17 (bit 4) has bits 0 and 2
    // below it and gets offset 3.
    int16_t o = 1;
    for (uint32_t s = m >> 1; s; s >>= 1)
        if (push & s)
            o++;
    *offset = o;
    return 1;
}

// Finds where a register variable of frame f is held by walking from the current frame out to f.
// Each function on the way may have saved the register, and a later find replaces an earlier one,
// so the save made nearest to f counts.
void DoReg(SER *se, ADRT f, ADRT)
{
    int r = (int)se->adr;
    if (r > 62) {
        Xprintf("Warning: bad (pseudo) register number %d passed to traceback\n", r);
        return;
    }
    // In the current frame the register itself still holds the variable, so the record stays as it
    // is.
    if (v->adrFP == f)
        return;
    ADRT pc = v->adrPC, fp = v->adrFP, pos = v->adrAP;
    RegImgRecord *img = nullptr;
    int nparts = NumPartsFRegNr(r);
    // A corrupt stack must not keep the walk going for ever.
    for (int steps = 0; fp != f; steps++) {
        SymProcedure *pd = fp == 0 ? nullptr : cpu_hooks.function_by_address(v, pc);
        if (!pd || steps >= FRAME_WALK_MAX) {
            Xprintf("Register traceback not reliable: corrupted stack or no symbols.");
            return;
        }
        for (int k = 0; k < nparts; k++) {
            int p = nparts == 1 ? r : r + 1 + k;
            int16_t o;
            if (!SaveOffsetFRegPd(&o, p, pd))
                continue;
            // Created at the first save found; if no function on the way pushed the register, the
            // record stays a register record.
            if (!img) {
                img = (RegImgRecord *)calloc(1, sizeof *img);
                if (!img)
                    Death("Out of memory\n");
                for (int i = 0; i < 4; i++) {
                    // Flag 1 marks a location that is a register number; finding a save turns it
                    // into a stack address with flag 0.
                    img->flags[i] = 1;
                    img->location[i] = (uint32_t)(r + i);
                }
                // The image is reached through the global list as well, the record having only a
                // pointer to it; it must not be freed through the record.
                img->next = vRegImgList;
                vRegImgList = img;
                SetRegImageSe(se, img);
                SetLocKindSe(se, lkRegImage);
            }
            img->location[k] = fp - (uint32_t)o;
            img->flags[k] = 0;
        }
        if (IsMain(pd)) {
            // There is nothing to unwind from main. With fp 0 the loop either has reached f or
            // stops at the warning above.
            fp = 0;
            continue;
        }
        Step(&fp, &pos, &pc);
    }
}

// Rewrites the record in place, so it may be applied only once to a copy: a second call would add
// the frame offset again. Records that are neither registers nor absolute parameters or locals are
// left untouched.
void SetAdr(SER *se, ADRT fp, ADRT pos)
{
    int sc = LocKindFSe(se), st = SymTypeFSe(se);
    if (sc == lkRegister) {
        DoReg(se, fp, pos);
        return;
    }
    if (sc == lkAbs && (st == stParam || st == stLocal)) {
        // A negative offset is stored as is (its top bits are ones, naming
        // no memory space): it is then placed in the frame pointer's space,
        // wrapping within that space's bus.
        int space = MemSpaceFAdrt(se->adr);
        uint32_t off = se->adr & AdrtMaskFMemSpace(space);
        if (!FValidMemSpace(space)) {
            space = MemSpaceFAdrt(fp);
            off = se->adr;
        }
        // Unsigned wrap-around does the subtraction: offset -3 (0xFFFFFFFD) plus a frame offset of
        // 0x100 gives 0xFD.
        uint32_t sum = off + OffsetFAdrt(fp);
        se->adr = ((uint32_t)space << 27) | (sum & AdrtMaskFMemSpace(space));
    }
}

// Hands its argument back unchanged, as does its counterpart below; only the flag matters.
int SetUserStackUsed(int value)
{
    vfUserStack = 1;
    return value;
}

int SetUserStackNotUsed(int value)
{
    vfUserStack = 0;
    return value;
}

// Answers 0 and leaves *adr alone when the module or its label is missing. If v->pfdCur is still
// null after the open, the start of the stack's memory space serves instead, and that still counts
// as success.
int GetTopOfStack(ADRT *adr)
{
    SymModule *m = cpu_hooks.module_by_name(v, "F_lc_");
    if (!m)
        return 0;
    cpu_hooks.open_source(m, "F_lc_");
    if (v->pfdCur) {
        SER se{};
        if (!cpu_hooks.search_global(v, "F_lc_bs", &se))
            return 0;
        *adr = se.adr;
        return 1;
    }
    *adr = AdrtFMemSpaceOffset(get_stack_mem_space(), 0);
    if (vfUserStack)
        Xprintf("Top of user stack not specified in abs file (label %s)\nUsing default address: %s\n", "F_lc_bs",
                SbFAdr(*adr));
    return 1;
}

int IsExitAddress(ADRT a, int refresh)
{
    ADRT exit;
    // Only a refresh searches the symbols; later calls rebuild the address from the two stored
    // halves. The address right after the exit label matches too.
    if (refresh) {
        SER se{};
        exit = v && cpu_hooks.search_global(v, "F_exit", &se) ? se.adr : ADRT_NONE;
        vexitSpace = MemSpaceFAdrt(exit);
        vexitOffset = OffsetFAdrt(exit);
    } else {
        exit = ((uint32_t)vexitSpace << 27) | (vexitOffset & AdrtMaskFMemSpace(vexitSpace));
    }
    return a == exit || a == exit + 1;
}

// Moves to the function's body only when source lines exist for it; any other address comes back
// as it was.
ADRT AdrFPreamble(ADRT adr)
{
    SymProcedure *pd = cpu_hooks.function_by_address(v, adr);
    if (pd && sym_function_has_source_lines(v, pd))
        return cpu_hooks.function_body_address(v, pd);
    return adr;
}

ADRT AdrFStackFix(ADRT adr)
{
    return adr;
}

void GetArgN(...)
{
    // UError does not return, which the declaration in the header relies on.
    UError("$arg not supported");
}
