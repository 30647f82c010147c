// Expression grammar and parser: C-like expressions parsed and evaluated in
// one pass.
//
// A hand-written recursive-descent parser with precedence climbing for the
// binary operators. Every production's action runs as soon as its right-hand
// side is complete, so names are looked up, the target is read and
// assignments are written while the text is parsed. One look-ahead token is
// held; a token that cannot continue the expression is handed back to the
// caller (vtkLast := -1, it stays the current token vtk) and the parse goes
// on as if the text ended there: a complete expression is accepted, an
// incomplete one is a "syntax error". The nesting of pending constructs is
// counted like the states of a table-driven parser's stack; beyond 500 the
// parse fails with "yacc stack overflow" before the host stack is at risk.
#include <cstring>
#include <vector>

#include "record/process.h"
#include "cpu/cpu.h"
#include "expr/assign.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "expr/ops.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "cpu/frame.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"

// The result of the last completed cgramyparse. It is written only after the whole text has been
// accepted, so a parse that leaves through UError keeps the earlier value. An empty expression
// changes only its symbol type, to stNil.
SER vase;
// Nonzero while the branch of a ?: that was not chosen is being parsed. ParseCall then still
// parses and evaluates its arguments but does not run DoProc.
int16_t vfInFalse = 0;
// Lowest slot in use in vrgseArgArea, which fills downwards. -1 means not yet set up; the first
// ParseCall turns it into kcArgArea (251), an empty area.
int32_t vseArgs = -1;
// Holds the parse result and the temporaries of ++, -- and compound assignments, and is the block
// that cgramysave_parse_state and cgramyrestore_parse_state copy. vase, vfInFalse and the argument
// area lie outside it and are not saved with it.
CgramyParseState vcgramy;

namespace {

// The states a parse may hold pending at once.
const int kcStateMax = 500;
// Arguments of the target-function calls being parsed; every argument holds
// two states, so the area covers the deepest nesting the state limit allows.
const int kcArgArea = kcStateMax / 2 + 1;
SER vrgseArgArea[kcArgArea];

// One parse's own state, local to cgramyparse. The productions pass it by reference, so the
// look-ahead token and the nesting count are shared by all levels of the recursion.
struct Parser {
    TkCode la = 0;        // look-ahead token; 0 is the end
    bool fHave = false;   // la has been read
    bool fEnd = false;    // the input has ended (or was cut where the parse stopped)
    SER lv{};             // value of the look-ahead token
    int cbString = 0;     // decoded length of a string look-ahead
    char sbKw[257] = "";  // text of a memory-space keyword look-ahead
    // Pending states, starting from the initial one. Grow raises the count and the destructor of
    // Depth puts it back.
    int cState = 1;
    // The enum operand on the left of ==, != or = whose right operand is
    // being parsed: a bare name there is first one of its enumerators.
    const SER *pseEnumLeft = nullptr;
};

// Reads a token only when none is held, so repeated calls give the same one. The next read may
// overwrite lv, cbString and sbKw, so a caller must copy what it needs from them before it peeks
// past the token.
TkCode Peek(Parser &P)
{
    if (P.fHave)
        return P.la;
    P.fHave = true;
    if (P.fEnd) {
        P.la = 0;
        return 0;
    }
    int tk = yylex();
    // A negative token means the end. fEnd makes that stick: after a Shift the next Peek answers 0
    // again and does not call yylex.
    if (tk < 0) {
        P.fEnd = true;
        P.la = 0;
        return 0;
    }
    P.la = (TkCode)tk;
    switch (tk) {
    case tkNumber:
    case tkFloat:
        P.lv = yylval;
        break;
    case tkName:
    case tkString:
        P.lv = *vseInit;
        P.lv.name = vsbLexCur;
        P.cbString = vcbTok;
        break;
    case tkChar:
        P.lv = *vseInit;
        // The character travels in byte 7 of the value, where the tkChar case of ParseUnaryImpl
        // picks it up.
        P.lv.val.value[7] = (uint8_t)vsbTok[0];
        break;
    case tkMemSpace:
        // The copy always takes the full 257 bytes, whatever the length of the keyword, so vsbTok
        // must be at least that large.
        memcpy(P.sbKw, vsbTok, sizeof P.sbKw);
        break;
    default:
        break;
    }
    return P.la;
}

// Consumes the look-ahead token but reads nothing. The following token is fetched by the next
// Peek, so P.la still shows the old token until then.
void Shift(Parser &P)
{
    P.fHave = false;
}

// The look-ahead cannot continue the expression: it goes back to the caller
// as the current token, and the parse goes on as if the text ended here.
void GiveBack(Parser &P)
{
    // A token that was shifted may not have been replaced yet. Peeking first makes sure the token
    // handed back is the one after the accepted text; at the end of the input there is none to
    // return.
    Peek(P);
    if (P.la != 0) {
        vtkLast = -1;
        P.la = 0;
        P.fEnd = true;
    }
}

[[noreturn]] void SyntaxError(Parser &P)
{
    // The hand-back has to come first, because UError does not return.
    GiveBack(P);
    UError("syntax error");
}

void Expect(Parser &P, TkCode tk)
{
    if (Peek(P) != tk)
        SyntaxError(P);
    Shift(P);
}

// Holds n more pending states; past the limit the parse fails.
void Grow(Parser &P, int n)
{
    // Reaching the limit exactly is allowed: 498 + 2 gives 500 and passes, 499 + 2 gives 501 and
    // fails. The count is raised only after the check.
    if (P.cState + n > kcStateMax) {
        GiveBack(P);
        UError("yacc stack overflow");
    }
    P.cState += n;
}

// The pending states of a construct while it is parsed, released on every
// way out.
struct Depth {
    Parser &P;
    int saved;
    Depth(Parser &p, int count) : P(p), saved(p.cState) { Grow(P, count); }
    // Restoring the saved count, not subtracting, also releases states added later without a Depth
    // of their own, such as the two that ParseCall takes for each argument.
    ~Depth() { P.cState = saved; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;
};

const char *NameOf(const SER *se)
{
    return se->name ? se->name : "";
}

// The dead-variable rule: a dead operand passes through unchanged.
bool FDead(SER *result, const SER *a, const SER *b = nullptr)
{
    // The left operand is tested first, so when both are dead the result is the left one. A caller
    // that gets true must skip its operation, since *result is already filled.
    if (sym_is_dead_variable(a)) {
        *result = *a;
        return true;
    }
    if (b && sym_is_dead_variable(b)) {
        *result = *b;
        return true;
    }
    return false;
}

SER CnInt(int32_t n)
{
    SER se = *vseCnInt;
    se.val = NhtFInt32(n);
    // NhtFInt32 yields a 32-bit value; the coercion fits it to the target's int before the result
    // is marked constant.
    Coerce(vseCnInt, &se);
    se.ty[0] |= tyConst;
    return se;
}

void Resolve(SER *se)
{
    GetAdr(se);
}

// An enumerator on the right of a comparison or assignment with an enum is
// looked up among the left operand's enumerators.
void ResolveEnumerator(SER *left, SER *right)
{
    // Acts only on a right side whose symbol type is stEMember. A bare name has normally been
    // looked up by ParseOperand before this point.
    if (BasicTypeFSe(left) == btEnum && SymTypeFSe(right) == stEMember)
        EnumLookup(left, right);
}

bool IsTypeStart(TkCode tk)
{
    switch (tk) {
    case tkUnsigned:
    case tkCharKw:
    case tkShortKw:
    case tkIntKw:
    case tkLongKw:
    case tkFloatKw:
    case tkDoubleKw:
    case tkStructKw:
    case tkUnionKw:
    case tkEnumKw:
    case tkSigned:
    case tkFractKw:
    case tkClassKw:
        return true;
    default:
        return false;
    }
}

typedef int (*BinaryFn)(SER *, SER *, SER *);

// Precedence of a binary operator (0: none) and its function.
int BinaryPrec(TkCode tk, BinaryFn *fn)
{
    *fn = nullptr;
    // Higher numbers bind tighter. '?' and '=' return a precedence but leave *fn null, so
    // ParseBinary must deal with both before it calls the function. A compound assignment gives
    // the function of its plain operator at level 2.
    switch (tk) {
    case tkStar: *fn = Mul; return 13;
    case tkDiv: *fn = Divide; return 13;
    case tkPercent: *fn = Mod; return 13;
    case tkPlus: *fn = Add; return 12;
    case tkMinus: *fn = Subtract; return 12;
    case tkShl: *fn = LShift; return 11;
    case tkShr: *fn = RShift; return 11;
    case tkLT: *fn = LT; return 10;
    case tkGT: *fn = GTR; return 10;
    case tkLE: *fn = LE; return 10;
    case tkGE: *fn = GE; return 10;
    case tkEQ: *fn = EQ; return 9;
    case tkNE: *fn = NE; return 9;
    case tkAmp: *fn = BAnd; return 8;
    case tkCaret: *fn = XOr; return 7;
    case tkBar: *fn = BOr; return 6;
    case tkAndAnd: *fn = LAnd; return 5;
    case tkOrOr: *fn = LOr; return 4;
    case tkQuestion: return 3;
    case tkAssign: return 2;
    case tkAddAssign: *fn = Add; return 2;
    case tkSubAssign: *fn = Subtract; return 2;
    case tkMulAssign: *fn = Mul; return 2;
    case tkDivAssign: *fn = Divide; return 2;
    case tkModAssign: *fn = Mod; return 2;
    case tkXorAssign: *fn = XOr; return 2;
    case tkAndAssign: *fn = BAnd; return 2;
    case tkOrAssign: *fn = BOr; return 2;
    case tkShlAssign: *fn = LShift; return 2;
    case tkShrAssign: *fn = RShift; return 2;
    default: return 0;
    }
}

void ParseBinary(Parser &P, int minPrec, SER *out);
void ParseUnary(Parser &P, SER *out, bool fOperand = false);

// ---- types of casts and sizeof ------------------------------------------------

void ParseTypeSpec(Parser &P, SER *out)
{
    TkCode tk = Peek(P);
    Shift(P);
    const SER *basic = nullptr;
    switch (tk) {
    case tkStructKw:
    case tkUnionKw:
    case tkClassKw:
    case tkEnumKw: {
        if (Peek(P) != tkName)
            SyntaxError(P);
        SER name = P.lv;
        Shift(P);
        *out = *vseInit;
        // Without a loaded program there is nowhere to search, so any tag is reported as not
        // found.
        if (!v || sym_search_named_type_SER(v, NameOf(&name), out, tk) != 1) {
            const char *what = tk == tkStructKw ? "struct with tag \"%s\" not found"
                               : tk == tkUnionKw ? "union with tag \"%s\" not found"
                               : tk == tkClassKw ? "class with tag \"%s\" not found"
                                                 : "Enum with tag \"%s\" not found";
            UError(what, NameOf(&name));
        }
        out->ty[0] |= tyConst;
        break;
    }
    case tkSigned:
    case tkUnsigned: {
        bool fUnsigned = tk == tkUnsigned;
        TkCode w = Peek(P);
        switch (w) {
        case tkCharKw: basic = fUnsigned ? vseCnUChar : vseCnChar; break;
        case tkShortKw: basic = fUnsigned ? vseCnUShort : vseCnShort; break;
        case tkIntKw: basic = fUnsigned ? vseCnUInt : vseCnInt; break;
        case tkLongKw: basic = fUnsigned ? vseCnULong : vseCnLong; break;
        default: SyntaxError(P);
        }
        Shift(P);
        break;
    }
    case tkCharKw: basic = vseCnChar; break;
    case tkShortKw: basic = vseCnShort; break;
    case tkIntKw: basic = vseCnInt; break;
    case tkFloatKw: basic = vseCnFloat; break;
    case tkDoubleKw: basic = vseCnDouble; break;
    case tkFractKw: basic = vseCnFract; break;
    case tkLongKw:
        basic = vseCnLong;
        if (Peek(P) == tkFractKw) {
            Shift(P);
            basic = vseCnLongFract;
        }
        break;
    default:
        SyntaxError(P);
    }
    if (basic)
        *out = *basic;
    // Handles the words that may follow a complete specifier. For "unsigned long long" the switch
    // has made unsigned long and the second long turns it into unsigned long long. A third long
    // finds neither btLong nor btULong and is an error, as is "int long". Testing level 0 for
    // tqNil makes sure the type is still a plain one.
    for (;;) {
        TkCode w = Peek(P);
        if (w == tkLongKw) {
            Shift(P);
            unsigned bt = BasicTypeFSe(out);
            if (bt == btLong && TqFSe(out, 0) == tqNil)
                *out = *vseCnLongLong;
            else if (bt == btULong && TqFSe(out, 0) == tqNil)
                *out = *vseCnULongLong;
            else
                UError("syntax error: only (unsigned) long long supported");
        } else if (w == tkDoubleKw) {
            Shift(P);
            if (BasicTypeFSe(out) == btLong && TqFSe(out, 0) == tqNil)
                *out = *vseCnLongDouble;
            else
                UError("syntax error: only long double supported");
        } else {
            break;
        }
    }
}

// An abstract declarator; its levels are appended to lv in the order they
// apply to the basic type (C's reading: pointers first, then the suffixes
// from the right, then a parenthesised inner declarator).
void ParseAbsDecl(Parser &P, std::vector<int> &lv)
{
    // For the cast type "int *(*)[]" there is one pointer here, the suffix is an array and the
    // inner declarator is a pointer. The appended levels are pointer, array, pointer, which reads
    // as a pointer to an array of pointers to int.
    int cPtr = 0;
    while (Peek(P) == tkStar) {
        Shift(P);
        cPtr++;
    }
    std::vector<int> inner, suffix;
    if (Peek(P) == tkLParen) {
        Shift(P);
        // "()" directly after the pointers is a function suffix, not a parenthesised declarator.
        // Any other parenthesis must contain at least one level, or the parse fails.
        if (Peek(P) == tkRParen) {
            Shift(P);
            suffix.push_back(tqProc);
        } else {
            Depth d(P, 2);
            size_t before = inner.size();
            ParseAbsDecl(P, inner);
            if (inner.size() == before)
                SyntaxError(P);
            Expect(P, tkRParen);
        }
    }
    for (;;) {
        TkCode tk = Peek(P);
        if (tk == tkLBracket) {
            // The brackets must be empty: an array level in a type name carries no bound.
            Shift(P);
            Expect(P, tkRBracket);
            suffix.push_back(tqArray);
        } else if (tk == tkLParen) {
            Shift(P);
            Expect(P, tkRParen);
            suffix.push_back(tqProc);
        } else {
            break;
        }
    }
    for (int i = 0; i < cPtr; i++)
        lv.push_back(tqPtr);
    for (size_t i = suffix.size(); i-- > 0;)
        lv.push_back(suffix[i]);
    lv.insert(lv.end(), inner.begin(), inner.end());
}

void ParseTypeName(Parser &P, SER *out)
{
    Depth d(P, 2);
    ParseTypeSpec(P, out);
    std::vector<int> lv;
    ParseAbsDecl(P, lv);
    int cArray = 0;
    // The levels are applied in list order, each wrapping the type built so far. Array levels are
    // counted over the whole type, not only where they are adjacent, and the fifth is refused.
    for (int tq : lv) {
        if (tq == tqArray && ++cArray > 4)
            UError("%s has more than %d dimensions", NameOf(out), 4);
        if (tq == tqPtr)
            AddTqPq(out, tqPtr, pqFPtr(0));
        else
            AddTq(out, (unsigned)tq);
    }
    out->ty[0] |= tyConst;
}

// ---- unary operators ----------------------------------------------------------

void AddressOf(SER *x, SER *out)
{
    // The name is kept from before the lookup, because Resolve works on x in place and the
    // register message should show what was typed.
    const char *typed = x->name;
    Resolve(x);
    if (FDead(out, x))
        return;
    unsigned bt = BasicTypeFSe(x);
    // A plain constant such as 5 has no address. Constants with a type level, and structs, unions
    // and classes, go on to the location checks below.
    if (IsConstSe(x) && LastTqFSe(x) == tqNil && bt != btStruct && bt != btUnion && bt != btClass)
        UError("Operand for '&' incorrect");
    ADRT adr = ADRT_NONE;
    // A register can have its address taken only if AdrFSFRIndex finds a memory address for it.
    // Otherwise the register is printed before the error, so that the user learns where the
    // variable lives.
    if (LocKindFSe(x) == lkRegister) {
        adr = AdrFSFRIndex((int)x->adr);
        if (adr == ADRT_NONE) {
            Xprintf("Location of %s is ", typed ? typed : NameOf(x));
            Xprintf("reg [%s]\n", NameOf(x));
            UError("Operand for '&' incorrect");
        }
    } else if (!AdrTargFSe(&adr, x)) {
        // A member reached through "." or "->" already sits at its place in
        // the aggregate; one that is no aggregate itself has no address of
        // its own kind, but a memory address all the same (&g_pt.x).
        if (LocKindFSe(x) == lkNil && SymTypeFSe(x) == stMember && x->adr != ADRT_NONE &&
            MemSpaceFAdrt(x->adr) != 0)
            adr = x->adr;
        else
            UError("Operand for '&' incorrect");
    }
    *out = *x;
    out->ty[0] |= tyConst;
    // The array level gives way to the pointer level, so & on a char array gives a pointer to
    // char, not a pointer to the array.
    if (LastTqFSe(out) == tqArray)
        RemoveTq(out);
    AddTqPq(out, tqPtr, PqFAdr(adr));
    SetValueAdrSe(out, adr);
}

// A value that is not a pointer, taken as the address of data.
void MakeDataPointer(SER *x)
{
    // The address is worked out before CopyTy replaces the type of x. An address without a memory
    // space keeps its offset and is placed in space 2.
    if (!fFValueIsAdr(x))
        AdrWordFNhtSe(x, 1);
    ADRT a = AdrFValueSe(x);
    if (MemSpaceFAdrt(a) == 0)
        a = AdrtFMemSpaceOffset(2, OffsetFAdrt(a));
    // Picks the type pointed to by the width of the space's addressable unit. With a 2-byte int
    // bitsInt is 16: a 24-bit space gives a pointer to long, a 16-bit one a pointer to int.
    int bitsInt = CbFBt(btInt) * 8;
    const SER *to = MauSizeFMemSpace(MemSpaceFAdrt(a)) > bitsInt ? vseLong : vseInt;
    CopyTy(x, to);
    AddTqPq(x, tqPtr, PqFAdr(a));
    SetValueAdrSe(x, a);
}

// Turns the value of x into the location of the result. One type level is removed and the constant
// mark is cleared, so the result can stand on the left of an assignment, unlike most computed
// values.
void Dereference(SER *x, SER *out)
{
    GetOrig(x);
    if (FDead(out, x))
        return;
    SetLocKindSe(x, lkNil);
    if (LastTqFSe(x) != tqPtr && LastTqFSe(x) != tqArray && LastTqFSe(x) != tqProc)
        MakeDataPointer(x);
    CvtPtrToActualAdr(x);
    *out = *x;
    out->adr = AdrFValueSe(x);
    SetLocKindSe(out, lkNil);
    RemoveTq(out);
    out->ty[0] &= ~tyConst;
    // The copy still carries the symbol type of the pointer expression. A label or literal must
    // not be passed on, since what lies at the address is neither.
    int st = SymTypeFSe(out);
    if (st == stLabel || st == stLiteral)
        SetSymTypeSe(out, stExprValue);
    out->name = nullptr;
    ValFSe(nullptr, out);
    out->ty[0] |= tyRelease;
}

// Computed as zero minus x. The zero is a copy of x with its value bytes cleared, so both operands
// have the same type and Subtract treats them alike.
void Negate(SER *x, SER *out)
{
    GetOrig(x);
    if (FDead(out, x))
        return;
    SER zero = *x;
    memset(zero.val.value, 0, sizeof zero.val.value);
    zero.val.status = nhtDefined;
    zero.ty[0] |= tyConst;
    SetSymTypeSe(&zero, stLiteral);
    SetLocKindSe(&zero, lkNil);
    zero.name = nullptr;
    *out = *x;
    Subtract(out, &zero, x);
}

// ++x, --x (post: x++, x--): the operand plus or minus a constant char 1,
// assigned back.
void IncDec(SER *x, SER *out, bool fInc, bool fPost)
{
    Resolve(x);
    if (FDead(out, x))
        return;
    // The temporaries in vcgramy are shared by all nesting levels. That works because the operand
    // is already parsed here and nothing is parsed between filling them and using them.
    vcgramy.seOne = *vseCnChar;
    vcgramy.seOne.val = NhtFInt32(1);
    Coerce(vseCnChar, &vcgramy.seOne);
    vcgramy.seOne.ty[0] |= tyConst;
    GetVal(x);
    // Taken after GetVal and before Assign, so it holds the loaded old value. With x at 5, x++
    // assigns 6 and gives 5. The postfix result is a nameless constant and cannot be assigned to.
    SER before = *x;
    vcgramy.seResult = *x;
    if (fInc)
        Add(&vcgramy.seResult, x, &vcgramy.seOne);
    else
        Subtract(&vcgramy.seResult, x, &vcgramy.seOne);
    Assign(x, &vcgramy.seResult);
    if (!fPost) {
        *out = *x;
        return;
    }
    *out = before;
    out->ty[0] |= tyConst;
    out->name = nullptr;
    SetSymTypeSe(out, stExprValue);
}

void Member(SER *agg, const SER *name, SER *out)
{
    Resolve(agg);
    if (FDead(out, agg))
        return;
    SER m = *vseInit;
    // For a class the class search goes first; if it finds nothing, the name falls through to the
    // plain member search that structs and unions use.
    if (BasicTypeFSe(agg) == btClass && search_class_member_cmd(v, agg, NameOf(name), &m)) {
        *out = m;
        return;
    }
    search_next_struct_member_cmd(v, agg, NameOf(name), &m);
    *out = m;
}

void Arrow(SER *p, const SER *name, SER *out)
{
    GetVal(p);
    if (FDead(out, p))
        return;
    CvtPtrToActualAdr(p);
    unsigned bt = BasicTypeFSe(p);
    // At least one type level over a struct, union or class is required; a plain aggregate has
    // none and must be used with ".".
    if (LastTqFSe(p) == tqNil || (bt != btStruct && bt != btUnion && bt != btClass))
        UError("Please specify a pointer (to e.g. struct) to ->");
    SER agg = DerefSe(p);
    SetLocKindSe(&agg, lkData);
    Member(&agg, name, out);
}

// Computes a[i] as the location at a + i. The index is parsed at level 2, so it may hold an
// assignment but no comma, and neither operand is loaded until the closing bracket has been seen.
void Index(Parser &P, SER *a, SER *out)
{
    Shift(P);
    Depth d(P, 2);
    SER i;
    ParseBinary(P, 2, &i);
    Expect(P, tkRBracket);
    GetOrig(a);
    GetOrig(&i);
    if (FDead(out, a, &i))
        return;
    SER r = *a;
    Add(&r, a, &i);
    CvtPtrToActualAdr(&r);
    // When neither operand brought a type level, the sum is a plain number and is read as an
    // address, with space 2 filled in if it names none.
    if (LastTqFSe(&r) == tqNil) {
        AdrWordFNhtSe(&r, 1);
        ADRT x = AdrFValueSe(&r);
        if (MemSpaceFAdrt(x) == 0)
            SetValueAdrSe(&r, AdrtFMemSpaceOffset(2, OffsetFAdrt(x)));
    }
    // As in Dereference, the computed address becomes the location, and dropping the level and the
    // constant mark makes the element assignable.
    r.adr = AdrFValueSe(&r);
    SetLocKindSe(&r, lkData);
    RemoveTq(&r);
    r.ty[0] &= ~tyConst;
    r.name = nullptr;
    ValFSe(nullptr, &r);
    *out = r;
}

// The postfix operators of a unary operand.
void ParsePostfix(Parser &P, SER *u)
{
    // Operators apply from left to right, each result becoming the operand of the next, so p->a[2]
    // takes the member first and then indexes it. A '(' ends the loop: calls are picked up by
    // ParseBinary.
    for (;;) {
        TkCode tk = Peek(P);
        SER r;
        switch (tk) {
        case tkLBracket:
            Index(P, u, &r);
            break;
        case tkDot:
        case tkArrow: {
            Shift(P);
            if (Peek(P) != tkName)
                SyntaxError(P);
            SER name = P.lv;
            Shift(P);
            if (tk == tkDot)
                Member(u, &name, &r);
            else
                Arrow(u, &name, &r);
            break;
        }
        case tkInc:
        case tkDec:
            Shift(P);
            IncDec(u, &r, tk == tkInc, true);
            break;
        case tkScope: {
            Shift(P);
            if (Peek(P) != tkName)
                SyntaxError(P);
            SER name = P.lv;
            Shift(P);
            r = *vseInit;
            int answer = sym_search_class_member_SER(v, u, NameOf(&name), v ? v->adrPC : ADRT_NONE, &r);
            if (answer == 1)
                UError("class with tag \"%s\" not found", NameOf(u));
            if (answer == 2)
                UError("class has no member \"%s\"", NameOf(&name));
            break;
        }
        default:
            return;
        }
        *u = r;
    }
}

// There are two ways to say where to search. Level -1 means the function pd, which must then
// exist; any other level goes with a null pd and comes from the number in front of '#'.
SER LocalOf(const SER *name, SymProcedure *pd, int level)
{
    SER out = *vseInit;
    if (!v || (level == -1 && !pd) || !sym_search_local(v, NameOf(name), pd, level, &out))
        UError("No such local: %s", NameOf(name));
    return out;
}

// name # tkNumber: the first code address of a line in the file of a function.
void LineAddress(const SER *name, const SER *number, SER *out)
{
    SymProcedure *pd = v ? sym_search_function_by_name(v, NameOf(name)) : nullptr;
    if (!pd)
        UError("No symbol information for routine \"%s\" present", NameOf(name));
    if (!sym_function_has_source_lines(v, pd))
        UError("No line numbers for routine \"%s\" present", NameOf(name));
    SymModule *module = nullptr;
    const char *file = sym_search_module_srcfile_by_address(v, &module, sym_function_start_address(pd));
    // The caller's token value is const, so a copy is coerced to int before the line number is
    // taken from it.
    SER n = *number;
    Coerce(vseInt, &n);
    ADRT at = ADRT_NONE;
    if (module && file)
        at = sym_get_adrs_of_src_line_in_srcfile(v, module, file, Int32FNht(n.val));
    if (at == ADRT_NONE)
        UError("There is no code at that line");
    *out = *vseCnAdr;
    SetValueAdrSe(out, at);
    out->adr = at;
    out->ty[0] |= tyConst;
    SetSymTypeSe(out, stExprValue);
}

// A unary; with fOperand set (an operand of a binary operator) it may also
// be name # tkNumber, which is an expression of its own and takes no postfix
// operators: then the answer is true.
bool ParseUnaryImpl(Parser &P, SER *out, bool fOperand)
{
    TkCode tk = Peek(P);
    SER x;
    switch (tk) {
    case tkAmp:
    case tkStar:
    case tkPlus:
    case tkMinus:
    case tkNot:
    case tkTilde:
    case tkInc:
    case tkDec: {
        Shift(P);
        Depth d(P, 1);
        // The operand is parsed without fOperand, so a line address cannot follow a prefix
        // operator: f#12 + 1 is accepted, -f#12 is a syntax error.
        ParseUnary(P, &x);
        switch (tk) {
        case tkAmp: AddressOf(&x, out); break;
        case tkStar: Dereference(&x, out); break;
        case tkPlus: *out = x; break;
        case tkMinus: Negate(&x, out); break;
        case tkNot:
            if (!FDead(out, &x)) {
                *out = x;
                Bang(out, &x);
            }
            break;
        case tkTilde:
            if (!FDead(out, &x)) {
                *out = x;
                Tilda(out, &x);
            }
            break;
        default: IncDec(&x, out, tk == tkInc, false); break;
        }
        return false;
    }
    case tkMemSpace: {
        int idx = MemspaceIdxFCpuKw(P.sbKw);
        Shift(P);
        Expect(P, tkColon);
        Depth d(P, 2);
        // Level 4 takes in everything from || upwards but stops before '?' and the assignments, so
        // the memory space applies to the whole sum in a prefix followed by a + 1.
        ParseBinary(P, 4, &x);
        GetOrig(&x);
        if (!fFValueIsAdr(&x))
            AdrWordFNhtSe(&x, 1);
        ADRT a = AdrFValueSe(&x);
        CopyTy(&x, vseCnAdr);
        AdrFCpuKwAdr(&a, idx, a);
        SetValueAdrSe(&x, a);
        x.ty[0] |= tyConst;
        SetSymTypeSe(&x, stExprValue);
        *out = x;
        return false;
    }
    case tkName: {
        SER name = P.lv;
        Shift(P);
        if (Peek(P) == tkHash) {
            Shift(P);
            TkCode t2 = Peek(P);
            // A number after '#' is a line and a name is a local variable of the function. Where
            // no line address is allowed, the number fails the test for a name below.
            if (t2 == tkNumber && fOperand) {
                SER n = P.lv;
                Shift(P);
                LineAddress(&name, &n, out);
                return true;
            }
            if (t2 != tkName)
                SyntaxError(P);
            SER local = P.lv;
            Shift(P);
            SymProcedure *pd = v ? sym_search_function_by_name(v, NameOf(&name)) : nullptr;
            x = LocalOf(&local, pd, -1);
        } else {
            x = name;
            // The lookup is left to whoever uses the name. This lets ParseOperand try the
            // enumerators of a left operand before the ordinary search.
            SetSymTypeSe(&x, stUnresolved);
        }
        break;
    }
    case tkNumber: {
        x = P.lv;
        Shift(P);
        if (Peek(P) == tkHash) {
            Shift(P);
            if (Peek(P) != tkName)
                SyntaxError(P);
            SER name = P.lv;
            Shift(P);
            Coerce(vseInt, &x);
            x = LocalOf(&name, nullptr, Int32FNht(x.val));
        } else {
            SetSymTypeSe(&x, stLiteral);
        }
        break;
    }
    case tkFloat:
        x = P.lv;
        Shift(P);
        SetSymTypeSe(&x, stLiteral);
        break;
    case tkString: {
        const char *text = P.lv.name;
        int len = P.cbString;
        Shift(P);
        if (!v)
            UError("No program to hold the string \"%s\"", text ? text : "");
        // One byte more than the decoded length is stored. For "abc" that is 4 bytes, while the
        // bound set below is 3.
        ADRT a = AdrFStore(text, len + 1);
        x = *vseCnChar;
        AddTq(&x, tqArray);
        x.rgBound[0] = (uint32_t)len;
        SetValueAdrSe(&x, a);
        x.adr = a;
        x.ty[0] |= tyConst;
        SetSymTypeSe(&x, stLiteral);
        break;
    }
    case tkChar: {
        uint8_t ch = P.lv.val.value[7];
        Shift(P);
        x = *vseCnChar;
        memset(x.val.value, 0, sizeof x.val.value);
        x.val.value[7] = ch;
        x.val.status = nhtDefined;
        x.ty[0] |= tyConst;
        SetSymTypeSe(&x, stLiteral);
        break;
    }
    case tkScope: {
        Shift(P);
        if (Peek(P) != tkName)
            SyntaxError(P);
        x = P.lv;
        Shift(P);
        SetSymTypeSe(&x, stUnresolved);
        // Looked up at once as a global, so no later step can find a local of the same name first.
        GetGlobalAdr(x.name, &x);
        break;
    }
    case tkDot:
        Shift(P);
        x = v && v->pseSpare ? *v->pseSpare : *vseInit;
        break;
    case tkLParen: {
        Shift(P);
        Depth d(P, 2);
        if (IsTypeStart(Peek(P))) {
            SER t;
            ParseTypeName(P, &t);
            Expect(P, tkRParen);
            // A cast binds like a prefix operator: (int)a + b converts only a, while (int)a[2]
            // converts the element, because ParseUnary has already taken the postfix operators.
            ParseUnary(P, &x);
            GetOrig(&x);
            Coerce(&t, &x);
            x.ty[0] |= tyConst;
            *out = x;
            return false;
        }
        ParseBinary(P, 2, &x);
        // The parenthesised list keeps the last value.
        for (;;) {
            // Every member of the list is loaded and made constant before the next overwrites x,
            // so (a, b) evaluates both and gives the value of b.
            GetOrig(&x);
            if (!IsConstSe(&x))
                x.ty[0] |= tyConst | tyRelease;
            if (Peek(P) != tkComma)
                break;
            Shift(P);
            ParseBinary(P, 2, &x);
        }
        Expect(P, tkRParen);
        break;
    }
    case tkArg: {
        Shift(P);
        Expect(P, tkLParen);
        Depth d(P, 2);
        SER n;
        ParseBinary(P, 2, &n);
        Expect(P, tkRParen);
        GetVal(&n);
        Coerce(vseInt, &n);
        x = *vseInt;
        GetArgN(&x, Int32FNht(n.val));
        break;
    }
    case tkIn: {
        Shift(P);
        Expect(P, tkLParen);
        if (Peek(P) != tkName)
            SyntaxError(P);
        SER name = P.lv;
        Shift(P);
        Expect(P, tkRParen);
        SymProcedure *here = v ? sym_search_function_by_address(v, v->adrPC) : nullptr;
        SymProcedure *named = v ? sym_search_function_by_name(v, NameOf(&name)) : nullptr;
        x = CnInt(here == named ? 1 : 0);
        SetSymTypeSe(&x, stExprValue);
        break;
    }
    default:
        SyntaxError(P);
    }
    ParsePostfix(P, &x);
    *out = x;
    return false;
}

void ParseUnary(Parser &P, SER *out, bool fOperand)
{
    ParseUnaryImpl(P, out, fOperand);
}

// An operand of the binary operators: sizeof, name # tkNumber or a unary,
// whose names are looked up here.
void ParseOperand(Parser &P, SER *out)
{
    const SER *enumLeft = P.pseEnumLeft;
    // The hint is taken and cleared before anything is parsed, so only the first operand after the
    // operator sees it. In e == RED the name RED is tried in the enum of e; in e == (RED) the
    // inner operand gets an ordinary lookup.
    P.pseEnumLeft = nullptr;
    // sizeof takes either a type name or a single unary in its parentheses, so sizeof(a + b) is a
    // syntax error.
    if (Peek(P) == tkSizeof) {
        Shift(P);
        Expect(P, tkLParen);
        Depth d(P, 2);
        SER x;
        if (IsTypeStart(Peek(P)))
            ParseTypeName(P, &x);
        else
            ParseUnary(P, &x);
        Expect(P, tkRParen);
        Resolve(&x);
        *out = CnInt(MauFSe(&x, 0));
        SetSymTypeSe(out, stExprValue);
        return;
    }
    // A line address is already complete and must not go through Resolve.
    if (ParseUnaryImpl(P, out, true))
        return;
    SymRecord *e = nullptr;
    if (enumLeft && v && SymTypeFSe(out) == stUnresolved &&
        sym_search_enumerator_by_name(v, NameOf(out), enumLeft->tyRef, &e) && e) {
        // EnumLookup takes a non-const left operand, so it is given a copy and the pending left
        // side stays as it was.
        SER left = *enumLeft;
        EnumLookup(&left, out);
        return;
    }
    Resolve(out);
}

// expr ( args ): a call of a target function.
void ParseCall(Parser &P, SER *fn)
{
    Shift(P);
    Depth d(P, 2);
    if (vseArgs == -1)
        vseArgs = kcArgArea;
    int32_t saved = vseArgs;
    // Each call has its own vector, so calls nested in an argument cannot move the element whose
    // address is passed to ParseBinary.
    std::vector<SER> args;
    if (Peek(P) != tkRParen) {
        for (;;) {
            // Every argument stays pending until the list is complete.
            Grow(P, 2);
            args.emplace_back();
            ParseBinary(P, 2, &args.back());
            if (Peek(P) != tkComma)
                break;
            Shift(P);
        }
    }
    Expect(P, tkRParen);
    // Loading waits until the list is complete and runs from the last argument to the first.
    // Filling downwards leaves them in order: two arguments in an empty area go to slot 250 (the
    // second) and slot 249 (the first).
    for (size_t i = args.size(); i-- > 0;) {
        GetVal(&args[i]);
        if (vseArgs <= 0)
            UError("yacc stack overflow");
        vrgseArgArea[--vseArgs] = args[i];
    }
    bool fQualifies = false;
    // The first level that is not an array decides. A function or pointer level qualifies, a plain
    // value qualifies with a warning, and any other level means that no call is made.
    for (int level = 0; level < 6; level++) {
        int tq = TqFSe(fn, level);
        if (tq == tqArray)
            continue;
        if (tq == tqProc || tq == tqPtr) {
            fQualifies = true;
        } else if (tq == tqNil) {
            Xprintf("Warning: coercing expression into function type.\n");
            fQualifies = true;
        }
        break;
    }
    if (fQualifies && !vfInFalse) {
        vseArgs = saved;
        DoProc();
    }
    vseArgs = saved;
}

// Both branches are always parsed, since the text has to be consumed in one pass; vfInFalse marks
// the one that was not chosen. A dead condition stays in *cond as the result.
void Conditional(Parser &P, SER *cond)
{
    // then_mark
    GetVal(cond);
    int16_t saved = vfInFalse;
    bool fDeadCond = sym_is_dead_variable(cond);
    if (!fDeadCond) {
        Coerce(vseNht, cond);
        // For an outermost ?: a condition of 5 gives 0 for the first branch and 1 for the last; a
        // condition of 0 gives the reverse. Inside a branch already skipped, saved is 1 and both
        // get 1, so no inner condition can switch calls back on.
        vfInFalse = (saved || IsZeroNht(cond->val)) ? 1 : 0;
    }
    SER first, last;
    ParseBinary(P, 2, &first);
    Expect(P, tkColon);
    // else_mark
    vfInFalse = saved ? 1 : (int16_t)!vfInFalse;
    ParseBinary(P, 4, &last);
    vfInFalse = saved;
    if (fDeadCond)
        return;
    // The condition is tested again here, which is why it must stay coerced and untouched while
    // the branches are parsed. Only the chosen branch is loaded.
    SER *chosen = IsZeroNht(cond->val) ? &last : &first;
    if (!sym_is_dead_variable(chosen))
        GetVal(chosen);
    *cond = *chosen;
}

// Parses an operand and then every operator of at least minPrec, folding each result into *out. A
// weaker operator is left as the look-ahead for the caller's loop.
void ParseBinary(Parser &P, int minPrec, SER *out)
{
    ParseOperand(P, out);
    for (;;) {
        TkCode tk = Peek(P);
        if (tk == tkLParen) {
            ParseCall(P, out);
            continue;
        }
        BinaryFn fn;
        int prec = BinaryPrec(tk, &fn);
        if (prec == 0 || prec < minPrec)
            return;
        Shift(P);
        Depth d(P, 2);
        if (tk == tkQuestion) {
            Conditional(P, out);
            continue;
        }
        SER right;
        // The pointer refers to this level's *out, which stays in place while the right side is
        // parsed; the first ParseOperand there uses it up.
        if ((tk == tkEQ || tk == tkNE || tk == tkAssign) && BasicTypeFSe(out) == btEnum)
            P.pseEnumLeft = out;
        // One level higher makes equal operators group from the left: in 10 - 4 - 3 the right side
        // stops at 4, giving 6 and then 3. Assignments stay at level 2 and group from the right,
        // so a = b = 3 assigns b first.
        ParseBinary(P, prec == 2 ? 2 : prec + 1, &right);
        SER r;
        // The right side has been evaluated by now, for && and || too. If either side is dead,
        // neither the operator nor the assignment is carried out.
        if (FDead(&r, out, &right)) {
            *out = r;
            continue;
        }
        if (prec == 2) {
            ResolveEnumerator(out, &right);
            if (tk == tkAssign) {
                Assign(out, &right);
            } else {
                // The operator works on copies, so *out still describes the assignment target when
                // Assign runs. The shared temporaries are filled only after the right side is
                // parsed, so a nested assignment cannot overwrite them in between.
                vcgramy.seOperand = *out;
                vcgramy.seResult = *out;
                fn(&vcgramy.seResult, &vcgramy.seOperand, &right);
                Assign(out, &vcgramy.seResult);
            }
            continue;
        }
        if (prec == 9)
            ResolveEnumerator(out, &right);
        r = *out;
        fn(&r, out, &right);
        *out = r;
    }
}

}  // namespace

// Parses one comma-separated list and leaves the last value in vase. The return value is always 0;
// a failure leaves through UError instead.
int cgramyparse(void)
{
    Parser P;
    vcgramy.yyval = *vseInit;
    TkCode tk = Peek(P);
    bool fStarts = tk == tkSizeof || tk == tkAmp || tk == tkStar || tk == tkPlus || tk == tkMinus ||
                   tk == tkNot || tk == tkTilde || tk == tkInc || tk == tkDec || tk == tkMemSpace ||
                   tk == tkName || tk == tkNumber || tk == tkFloat || tk == tkString || tk == tkChar ||
                   tk == tkScope || tk == tkDot || tk == tkLParen || tk == tkArg || tk == tkIn;
    if (!fStarts) {
        // Nothing that starts an expression: an empty one.
        GiveBack(P);
        SetSymTypeSe(&vase, stNil);
        return 0;
    }
    SER &x = vcgramy.yyval;
    ParseBinary(P, 2, &x);
    for (;;) {
        // Each expression is loaded and made constant before the next one replaces it, so "1, 2"
        // ends with 2. Values that were constant already do not get tyRelease.
        GetOrig(&x);
        if (!IsConstSe(&x))
            x.ty[0] |= tyConst | tyRelease;
        if (Peek(P) != tkComma)
            break;
        Shift(P);
        ParseBinary(P, 2, &x);
    }
    // Whatever follows the expression goes back to the caller before the result is published.
    GiveBack(P);
    vase = x;
    return 0;
}

// Returns 0 when the state was copied, or the size needed when the buffer is too small, in which
// case the buffer is untouched. Passing size 0 is therefore a way to ask for the size.
int cgramysave_parse_state(void *buffer, int size)
{
    // The lexer's value lives outside vcgramy and is folded in first, so that one block copy
    // carries both.
    vcgramy.yylval = yylval;
    if (size < (int)sizeof vcgramy)
        return (int)sizeof vcgramy;
    memcpy(buffer, &vcgramy, sizeof vcgramy);
    return 0;
}

// The counterpart of cgramysave_parse_state, with the same return values. If size is too small,
// neither vcgramy nor yylval changes.
int cgramyrestore_parse_state(const void *buffer, int size)
{
    if (size < (int)sizeof vcgramy)
        return (int)sizeof vcgramy;
    memcpy(&vcgramy, buffer, sizeof vcgramy);
    // Must follow the copy, which brings back the saved lexer value.
    yylval = vcgramy.yylval;
    return 0;
}
