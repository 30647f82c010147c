// The value printer: one or more consecutive items of a value in a display
// format, with the name or address prefix at the start of each line. Item
// texts are built in growable strings, so no value (a double of 1e300 in
// fixed notation, say) is cut or overruns a buffer.
#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>

#include "record/process.h"
#include "expr/coerce.h"
#include "expr/display.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "support/compiler.h"
#include "support/error.h"
#include "support/output.h"
#include "support/vformat.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/reg.h"
#include "target/target.h"

namespace {

enum { CB_STRING_MAX = 128, CB_ZERO_PAD = 102, CB_READ_CHUNK = 32 };

QPK_PRINTF(1, 2) std::string SbPrintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s;
    string_vformat(s, fmt, ap);
    va_end(ap);
    return s;
}

bool FPureConst(const SER *se)
{
    return IsConstSe(se) && !(se->ty[0] & tyRelease) && LocKindFSe(se) != lkZrnSystem;
}

// Formats whose items are numbers (a value of undefined status shows its
// status text instead).
bool FNumericDf(int df)
{
    return (df >= dfDecimal && df <= 9) || (df >= 21 && df <= 26);
}

// Digits a value of b bits needs in the format.
int CDigitsFBitsDf(int b, int df)
{
    switch (df) {
    case dfDecimal:
    case dfUnsigned: {
        int r = b % 10;
        return b / 10 * 3 + (r == 0 ? 0 : r <= 3 ? 1 : r <= 6 ? 2 : 3);
    }
    case dfOctal:
        return (b + 2) / 3;
    case dfHex:
    case dfAddress:
        return (b + 3) / 4;
    case dfFract:
        return b > CbFBt(btFract) * 8 ? 30 : 15;
    case dfBinary:
        return b;
    default:
        return 0;
    }
}

int BytesPerUnit2()
{
    int b = MauSizeFMemSpace(2) / 8;
    return b < 1 ? 1 : b;
}

// The value's low bits, unsigned: octal and hexadecimal digits never pass
// the value's own width.
Nht UnsignedOfWidth(Nht n, int bits)
{
    if (bits < 1 || bits > 64)
        bits = 64;
    n.fSigned = 0;
    n.ucSize = (uint8_t)bits;
    for (int i = 0; i < 8; i++) {
        int low = (7 - i) * 8;  // bit number of the byte's lowest bit
        if (low >= bits)
            n.value[i] = 0;
        else if (bits - low < 8)
            n.value[i] &= (uint8_t)((1u << (bits - low)) - 1);
    }
    return n;
}

// The integer value of the item as a wide constant of its own width.
Nht WideOf(const SER *s, int fSigned)
{
    SER c = *s;
    int bits = c.val.ucSize;
    Coerce(fSigned ? vseCnNht : vseCnUnsignedNht, &c);
    Nht n = c.val;
    if (!fSigned)
        n = UnsignedOfWidth(n, bits);
    return n;
}

// "0" and zero padding up to digits, then the digit text.
std::string ZeroPadded(const char *prefix, const char *text, int digits)
{
    int pad = digits - (int)strlen(text);
    if (pad > CB_ZERO_PAD)
        pad = CB_ZERO_PAD;
    std::string s = prefix;
    if (pad > 0)
        s.append((size_t)pad, '0');
    s += text;
    return s;
}

std::string AdrTextOf(const SER *s)
{
    if (fFValueIsNht(s)) {
        SER c = *s;
        Coerce(vseCnAdr, &c);
        return SbFAdr(AdrFValueSe(&c));
    }
    return SbFAdr(AdrFValueSe(s));
}

ADRT AdrConstOf(const SER *s)
{
    SER c = *s;
    Coerce(vseCnAdr, &c);
    return AdrFValueSe(&c);
}

// Floating texts: the text, and one blank after a text that fills its column.
void PrintFloating(const std::string &text, int colw)
{
    Xprintf("%-*s", colw, text.c_str());
    if (colw > 0 && (int)text.size() >= colw)
        Xprintf(" ");
}

struct StringItem {
    int df;
    int width;      // the width the caller gave (-1: none)
    int cbItem;     // item size in bytes
    DisplayMode *L;
    const SER *orig;  // the record before its value was fetched
};

// Strings ('a', and 's' on the address its value holds).
void PrintStringItem(SER *s, ADRT a, const StringItem &it)
{
    int lk = LocKindFSe(s);
    int max;
    bool stop;
    if (it.width < 0) {
        // A pointer read from memory carries its space: null is offset 0.
        if (OffsetFAdrt(a) == 0 && lk != lkZrnSystem) {
            Xprintf("<null pointer>");
            if (it.df == dfCharArray)
                it.L->width = 0;
            return;
        }
        stop = true;
        max = CB_STRING_MAX;
        if (it.df == dfCharArray && lk != lkZrnSystem && TqFSe(s, 0) == tqArray)
            max = (int)(s->rgBound[0] < (uint32_t)INT16_MAX ? s->rgBound[0] + 1 : INT16_MAX);
    } else {
        // A width reads the item whole, NULs included; no string is longer
        // than a 16-bit count, so a mistyped width cannot read on for ever.
        stop = false;
        max = it.cbItem < INT16_MAX ? it.cbItem : INT16_MAX;
    }
    int tq0 = TqFSe(s, 0);
    if ((tq0 == tqPtr || tq0 == tqProc || tq0 == tqArray) && lk != lkZrnSystem)
        Xprintf("%s ", AdrTextOf(s).c_str());
    Xprintf("\"");
    int printed = 0;
    if (lk == lkZrnSystem) {
        // The debugger's own text: its host pointer is in the value bytes.
        const char *p = nullptr;
        memcpy(&p, it.orig->val.value, sizeof p);
        for (; p && printed < max && !(stop && p[printed] == '\0'); printed++) {
            signed char c = (signed char)p[printed];
            if (c < 0x20)
                Xprintf("^%c", (int)(c + 0x40));
            else
                Xprintf("%c", (int)c);
        }
    } else {
        // Read at most to the maximum, whatever target memory holds.
        while (printed < max) {
            int len = max - printed < CB_READ_CHUNK ? max - printed : CB_READ_CHUNK;
            int got = PrintAsciiFAdr(AdrtAddOffset(a, printed), (int16_t)len, (int16_t)stop);
            printed += got;
            if (got < len)
                break;
        }
    }
    Xprintf("\"");
    if (it.df == dfCharArray && it.width < 0)
        it.L->width = printed == CB_STRING_MAX && max == CB_STRING_MAX ? -CB_STRING_MAX : -(printed + 1);
}

// The type a given item size reads as; null when none has that size.
const SER *TypeFSize(int cb, int df)
{
    if (df == dfFract) {
        if (cb == CbFBt(btFract))
            return vseFract;
        if (cb == CbFBt(btShortFract))
            return vseShortFract;
        if (cb == CbFBt(btLongFract))
            return vseLongFract;
    }
    if (cb == CbFBt(btChar))
        return vseChar;
    if (cb == CbFBt(btShort))
        return vseShort;
    if (cb == CbFBt(btInt))
        return vseInt;
    if (df == dfFixed || df == dfExponent || df == dfGeneral) {
        if (cb == CbFBt(btFloat))
            return vseFloat;
        if (cb == CbFBt(btDouble))
            return vseDouble;
    }
    if (cb == CbFBt(btLong))
        return vseLong;
    if (cb == CbFBt(btLongLong))
        return vseLongLong;
    return nullptr;
}

const SER *UnsignedTwin(const SER *t)
{
    if (t == vseChar) return vseUChar;
    if (t == vseShort) return vseUShort;
    if (t == vseInt) return vseUInt;
    if (t == vseLong) return vseULong;
    if (t == vseLongLong) return vseULongLong;
    return t;
}

void PrintMixed(ADRT a)
{
    SymLineEntry entry{};
    int16_t delta = 0;
    SymProcedure *pd = v ? sym_get_function_and_info_of_line(v, &entry, &delta, a) : nullptr;
    if (pd && delta == 0) {
        if (PrintPos(a, 0x2e))
            PrintPos(a, 0x6e);
    } else {
        PrintPos(a, 0x6e);
    }
}

}  // namespace

void DisplaySe(SER *seCaller, const DisplayMode *mode, int fName, int fValue, int fDeep)
{
    DisplayMode L = mode ? *mode : DisplayMode{dfNone, -1, 1};
    int df = L.format;
    int width = L.width;
    unsigned count = (uint16_t)L.count;
    L.count = 1;
    SER S = *seCaller;
    SER *ps = &S;

    int cbItem = 0;
    if (width >= 0) {
        int64_t cb = (int64_t)width * MauSizeFMemSpace(2) / 8;
        cbItem = cb > INT_MAX ? INT_MAX : (int)cb;
    }
    bool pure = FPureConst(&S);
    if (pure && df != dfInstruction && df != dfMixed) {
        count = 1;
        fValue = 1;
        fName = 0;
    }
    if (df == dfNone)
        df = fValue ? DfFSe(&S, (int16_t)fDeep) : dfAddress;
    L.format = df;

    bool isStr = df == dfString || df == dfCharArray;
    if (width < 0 && !isStr && df != dfInstruction && df != dfMixed) {
        if (df == dfType) {
            L.width = 0;
            cbItem = 0;
        } else if (fValue) {
            cbItem = value_of_C_object_is_its_address(&S) ? vcpuTarget->cbPointer : CbFSe(&S);
            L.width = MauFSe(&S, 1);
        } else {
            cbItem = vcpuTarget->cbPointer;
            L.width = vcpuTarget->cbPointer / BytesPerUnit2();
        }
    }
    if (width >= 0 && !isStr && !pure && LocKindFSe(&S) != lkZrnSystem) {
        const SER *t = TypeFSize(cbItem, df);
        if (!t)
            UError("DisplaySe(): illegal size: %d specified in format command", cbItem);
        unsigned bt = BasicTypeFSe(t);
        if (bt == btFract || bt == btShortFract || bt == btLongFract || bt == btFloat || bt == btDouble) {
            CopyTy(&S, t);
        } else {
            const SER *u = UnsignedTwin(t);
            unsigned sbt = BasicTypeFSe(&S);
            if (TqFSe(&S, 0) != tqNil || (sbt != bt && sbt != BasicTypeFSe(u)))
                CopyTy(&S, df == dfUnsigned ? u : t);
        }
    }

    // Columns and items per line.
    int b = cbItem > INT_MAX / 8 ? INT_MAX : 8 * cbItem;
    int colw = 0, perLine = 1;
    switch (df) {
    case dfDecimal: case dfUnsigned: case dfHex: case dfAddress:
        colw = pure ? 0 : CDigitsFBitsDf(b, df) + 3;
        perLine = pure ? 1 : colw < 12 ? 8 : 4;
        break;
    case dfOctal:
        colw = pure ? 0 : CDigitsFBitsDf(b, df) + 2;
        perLine = pure ? 1 : colw < 12 ? 8 : 4;
        break;
    case dfFixed: case dfExponent: case dfGeneral: case 24: case 25: case dfAccum: {
        unsigned bt = BtFSe(&S, 0);
        bool wide = bt == btDouble || bt == btHwFpDouble || bt == btLongDouble;
        colw = wide ? 30 : 17;
        perLine = wide ? 2 : 4;
        break;
    }
    case dfFract:
        colw = b > CbFBt(btFract) * 8 ? 30 : 15;
        perLine = colw < 17 ? 4 : 2;
        break;
    case dfBinary:
        colw = b + 1;
        perLine = 1;
        break;
    default:
        break;
    }

    switch (df) {
    case dfSymbolic:
    case dfSourcePosition:
        count = 1;
        fName = 0;
        break;
    case dfType:
        count = 1;
        fName = 0;
        fValue = 0;
        break;
    case dfInstruction:
    case dfMixed:
        ValFSe(nullptr, &S);
        S.ty[0] |= tyConst;
        if (count > 1) {
            ADRT at = AdrConstOf(&S);
            S.adr = at;
            SetValueAdrSe(&S, at);
            SetLocKindSe(&S, lkData);
            *seCaller = S;
            ps = seCaller;
        }
        break;
    default:
        break;
    }
    if (count == 1)
        colw = 0;
    if (count == 0)
        return;

    const SER orig = *ps;
    SER saved = *ps;
    for (unsigned idx = 0;;) {
        SER &s = *ps;
        // The value, or the address of the object.
        if (fValue) {
            if (df != dfAggregate && df != dfInstruction && df != dfMixed)
                ValFSe(nullptr, &s);
        } else if (df != dfType) {
            ADRT at = s.adr;
            CopyTy(&s, vseCnAdr);
            SetValueAdrSe(&s, at);
        }
        int lk = LocKindFSe(&s);
        bool regHidden = false;
        if (fName && fValue && df != dfAggregate && df != dfInstruction && df != dfMixed && !pure &&
            idx % (unsigned)perLine == 0) {
            if (idx == 0 && s.name && *s.name) {
                Xprintf("%s = ", s.name);
            } else {
                if (s.adr == 0 && lk != lkRegister)
                    Xprintf("Warning: NULL pointer dereference\n");
                if (lk == lkRegister) {
                    int r = (int)(s.adr & 0xFFFF);
                    if (r < (int)vcpuTarget->cReg)
                        Xprintf("$%s = ", RegNameFRegTabIdx(r));
                    else
                        regHidden = true;
                } else {
                    Xprintf("%s = ", SbFAdr(s.adr));
                }
            }
        } else if (fName && !fValue && lk == lkRegister && (int)(s.adr & 0xFFFF) < (int)vcpuTarget->cReg) {
            // A register has no address: its name stands alone.
            Xprintf("$%s", RegNameFRegTabIdx((int)(s.adr & 0xFFFF)));
            regHidden = true;
        }
        if (df != dfAggregate)
            s.ty[0] |= tyConst;

        if (lk == lkInfo && df != dfType) {
            Xprintf("%-*s", colw, "<dead>");
        } else if (FNumericDf(df) && fFValueIsNht(&s) && s.val.status != nhtDefined) {
            Xprintf("%-*s", colw, StrFNhtStatus(s.val.status, 80));
        } else if (!regHidden) {
            bool wide = fFValueIsNht(&s) != 0;
            switch (df) {
            case dfDecimal: {
                std::string text;
                if (wide) {
                    unsigned bt = BasicTypeFSe(&s);
                    int fSigned = IsNhtFBt(bt) && s.val.fSigned;
                    char digits[130];
                    if (SbDecFNht(digits, sizeof digits, WideOf(&s, fSigned)) == 0)
                        text = digits;
                } else {
                    text = SbFFmtAdr(AdrFValueSe(&s), "%ld");
                }
                Xprintf("%-*s", colw, text.c_str());
                break;
            }
            case dfUnsigned: {
                std::string text;
                if (wide) {
                    char digits[130];
                    if (SbDecFNht(digits, sizeof digits, WideOf(&s, 0)) == 0)
                        text = digits;
                } else {
                    text = SbFFmtAdr(AdrFValueSe(&s), "%lu");
                }
                Xprintf("%-*s", colw, text.c_str());
                break;
            }
            case dfOctal:
            case dfHex: {
                std::string text;
                if (wide) {
                    int bits = s.val.ucSize;
                    Nht n = UnsignedOfWidth(WideOf(&s, 0), bits);
                    char digits[130] = "";
                    if (df == dfOctal)
                        SbOctFNht(digits, sizeof digits, n);
                    else
                        SbHexFNht(digits, sizeof digits, n, 0, 0);
                    text = ZeroPadded(df == dfOctal ? "0" : "0x", digits, CDigitsFBitsDf(bits, df));
                } else {
                    text = SbFFmtAdr(AdrFValueSe(&s), df == dfOctal ? "0%lo" : "0x%lx");
                }
                Xprintf("%-*s", colw, text.c_str());
                break;
            }
            case dfFixed: case dfExponent: case dfGeneral: case 24: case 25: {
                unsigned bt = BtFSe(&s, 0);
                double d = DoubleFSe(&s);
                bool dbl = bt == btLongDouble || bt == btDouble || bt == btLongLong || bt == btULongLong ||
                           bt == btFastDouble;
                std::string text;
                if (df == dfFixed)
                    text = dbl ? SbPrintf("%.16f", d) : SbPrintf("%.7f", d);
                else if (df == dfExponent)
                    text = dbl ? SbPrintf("%.16e", d) : SbPrintf("%.7e", d);
                else
                    text = dbl ? SbPrintf("%.16g", d) : SbPrintf("%.7g", d);
                PrintFloating(text, colw);
                break;
            }
            case dfChar: {
                SER c = s;
                Coerce(vseCnChar, &c);
                char t[5];
                Xprintf("'%s'", SbFAsciiChar(t, c.val.value[7]));
                break;
            }
            case dfString:
            case dfCharArray: {
                StringItem it{df, width, cbItem, &L, &orig};
                ADRT a = df == dfString ? AdrConstOf(&s) : s.adr;
                PrintStringItem(&s, a, it);
                break;
            }
            case dfSymbolic:
                PrintPos(AdrConstOf(&s), 0x22);
                break;
            case dfAddress: {
                unsigned bt = BasicTypeFSe(&s);
                if (bt == btStruct && TqFSe(&s, 0) == tqNil)
                    Xprintf("<STRUCT>");
                else if (bt == btClass && TqFSe(&s, 0) == tqNil)
                    Xprintf("<CLASS>");
                else
                    Xprintf("%-*s", colw, AdrTextOf(&s).c_str());
                break;
            }
            case dfAggregate:
                PxStruct(&s, 1, (int16_t)fDeep, 0);
                break;
            case dfType:
                PxSe(&s, (int16_t)fDeep, 0);
                break;
            case dfEnum:
                PxEnum(&s);
                break;
            case dfSourcePosition:
                PrintPos(AdrConstOf(&s), 0x2f);
                break;
            case dfInstruction:
            case dfMixed: {
                ADRT at = AdrConstOf(&s);
                if (ps != seCaller) {
                    SER c = s;
                    Coerce(vseCnAdr, &c);
                    *seCaller = c;
                }
                if (df == dfInstruction)
                    PrintPos(at, 0x6e);
                else
                    PrintMixed(at);
                break;
            }
            case dfFract: {
                unsigned bt = BtFSe(&s, 0);
                std::string text;
                if (bt == btLongFract) {
                    text = SbPrintf("%.15g", DoubleFSe(&s));
                } else {
                    // The value's bits read as a _fract.
                    SER f = s;
                    if (bt != btFract && bt != btShortFract)
                        CopyTy(&f, vseFract);
                    text = SbPrintf("%.7f", DoubleFSe(&f));
                }
                PrintFloating(text, colw);
                break;
            }
            case dfBinary: {
                int bits = s.val.ucSize;
                Nht n = UnsignedOfWidth(WideOf(&s, 0), bits);
                char digits[130];
                Xprintf("%sb", SbBinaryFNht(digits, sizeof digits, n));
                break;
            }
            case dfAccum:
                PrintFloating(SbPrintf("%.7f", DoubleFSe(&s)), colw);
                break;
            default:  // 'n', 9, 20, packed and 27 print nothing
                break;
            }
        }

        *ps = saved;
        if (idx + 1 >= count)
            break;
        idx++;
        IncFSeMode(ps, &L, 1);
        // A value that cannot be stepped (a register, say) is shown once.
        if (L.count == 0)
            break;
        saved = *ps;
        if (idx % (unsigned)perLine == 0 || df == dfString || df == dfCharArray || df == dfInstruction ||
            df == dfMixed || df == dfAggregate)
            Xprintf("\n");
    }
}
