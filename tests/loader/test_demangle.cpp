// The C++ name demangler: readable names of the target compiler's encoding,
// what a malformed encoding leaves in the buffer, buffers that are too
// small, compressed identifiers, and hostile encodings that must neither
// exhaust the stack nor write or read past their bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/demangle.h"

namespace {

struct Decoded {
    std::string text;
    int error;
    int overflow;
    unsigned required;
};

// Decodes into a buffer of size bytes that sits between guard bytes, and
// checks that nothing outside the buffer was written and that the text is
// terminated within it.
Decoded Decode(const std::string &id, unsigned size = 1024)
{
    std::vector<char> area(size + 64, '#');
    char *buf = area.data() + 32;
    Decoded d{};
    d.error = d.overflow = -1;
    decode_identifier(id.c_str(), buf, size, &d.error, &d.overflow, &d.required);
    for (size_t i = 0; i < 32; i++) {
        EXPECT_EQ(area[i], '#') << id << ": written before the buffer";
        EXPECT_EQ(area[32 + size + i], '#') << id << ": written past the buffer";
    }
    if (size > 0) {
        EXPECT_NE(memchr(buf, 0, size), nullptr) << id << ": not terminated";
        d.text = std::string(buf, strnlen(buf, size));
    }
    return d;
}

struct Case {
    const char *encoded;
    const char *reads;
};

const Case kReadable[] = {
    // Names, members, constructors, operators.
    {"main", "main"},
    {"", ""},
    {"__", "__"},
    {"__ct__3FooFRC3Foo", "Foo::Foo(const Foo &)"},
    {"__dt__Q2_3Foo3BarFv", "Foo::Bar::~Bar()"},
    {"__opPCc__3FooCFv", "Foo::operator const char *() const"},
    {"foo__3BarFv", "Bar::foo()"},
    {"x__3Bar", "Bar::x"},
    {"f__3FooSFv", "Foo::f()"},
    {"f__Q2_3Foo3BarCFv", "Foo::Bar::f() const"},
    {"f__Fi_v", "void f(int)"},
    {"f__Fv_PFv_i", "int (*f())()"},
    {"__apl__3FooFi", "Foo::operator +=(int)"},
    {"__nwa__FUi", "operator new[](unsigned int)"},
    {"__pl__3FooFRC3Foo", "Foo::operator +(const Foo &)"},
    {"__pl", "operator +"},
    {"__plx__Fv", "__plx()"},
    {"f__F5__N01", "f(<unnamed>)"},
    {"f__F6ab__cd", "f(ab__cd)"},
    // Local entities.
    {"x__L2__foo__Fv", "foo()[block 2]::x"},
    {"g__F14S__L1__foo__Fv", "g(foo()[block 1]::S)"},
    {"g__F14S__L0__foo__Fv", "g(foo()::S)"},
    {"g__F7S__L1__f", "g(S__L1__, float)"},
    // Placeholders, template lists and the binding list.
    {"f__FZ1Z", "f(T1)"},
    {"f__FZ1_2__tm__2_iZ", "f(U1<int>)"},
    {"f__FZ1_4Z", "f(T_4_1)"},
    {"f__FZ4294967295_4294967295Z", "f(T_4294967295_4294967295)"},
    {"List__pt__2_i", "List<int>"},
    {"__ct__13List__pt__2_iFv", "List<int>::List<int>()"},
    {"f__tm__3_ic__FZ1ZZ2Z_v", "void f<T1, T2>(T1, T2) [with T1=int, T2=char]"},
    {"f__13List__tm__2_cFZ1Z", "List<T1>::f(T1) [with T1=char]"},
    {"f__tm__2_i__13List__tm__2_cFv", "List<T1>::f<U1>() [with T1=char, U1=int]"},
    {"f__22List__ps__2_i__tm__2_cFv", "List<int>::f() [with T1=char]"},
    {"f__16List__tm__2_i__SFv", "List<int>::f()"},
    {"f__tm__7_XCiL13__Fv", "f<N1>() [with N1=(int)3]"},
    {"f__tm__13_10A__tm__2_i__Fv", "f<T1>() [with T1=A<int>]"},
    {"f__pt__13_10A__tm__2_i__Fv", "f<A<int>>()"},
    {"x__10A__tm__2_c", "A<T1>::x [with T1=char]"},
    {"f__F10A__tm__1_i", "f(A<int>)"},
    // Special objects.
    {"__vtbl__3Foo__A__Q2_3Bar3Baz", "virtual function table for Foo (ambiguous) in Bar::Baz"},
    {"__vtbl__12Foo__pt__2_i", "virtual function table for Foo<int>"},
    {"__vtbl__12Q2_3Foo3Bar", "virtual function table for Foo::Bar"},
    {"__LSG__x__3Foo", "initialization guard variable for Foo::x"},
    {"__CBI__x__3Foo", "can-be-instantiated flag for Foo::x"},
    {"__DNI__f__Fv", "do-not-instantiate flag for f()"},
    {"__TIR__f__Fv", "template-instantiation-request flag for f()"},
    {"__TID_3Foo", "type identifier for Foo"},
    {"__T_PCc", "typeinfo for const char *"},
    {"__VFE__3Foo__f__3FooFv", "surrogate in class Foo for Foo::f()"},
    {"__Q2_3Foo3Bar", "Foo::Bar"},
    {"__STV__abc__xyz", "abc"},
    {"__STF__f__Fv__x", "f()"},
    {"__12_34_abc", "abc"},
    {"__12abc", "abc"},
    // Types: qualifiers, pointers, arrays, functions, member pointers.
    {"f__FPCc", "f(const char *)"},
    {"f__FCPc", "f(char *const )"},
    {"f__FRCPCc", "f(const char *const &)"},
    {"f__FPA3_i", "f(int (*)[3])"},
    {"f__FA3_Pi", "f(int *[3])"},
    {"f__FA0_i", "f(int [])"},
    {"f__FA_CiL212_i", "f(int [(int)12])"},
    {"f__FPFi_v", "f(void (*)(int))"},
    {"f__FPFi", "f((*)(int))"},
    {"f__FPFi_PFc_v", "f(void (*(*)(int))(char))"},
    {"f__FPFKi_v", "f(void (*)(int))"},
    {"f__FM3Fooi", "f(int Foo::*)"},
    {"f__FPM3FooCFv_v", "f(void (Foo::**)() const)"},
    {"f__FM3FooPFv_v", "f(void (*Foo::*)())"},
    {"f__FCM3Fooi", "f(int Foo::*const )"},
    {"f__Fv_RA3_i", "int (&f())[3]"},
    {"f__3FooCFv_PCc", "const char *Foo::f() const"},
    {"f__3FooVFv", "Foo::f() volatile"},
    // Memory qualifiers and fractional types.
    {"f__FPEQXEQci", "f(_X _circ int *)"},
    {"f__FEQXi", "f(_X int)"},
    {"f__FEQXPi", "f(int *_X )"},
    {"f__3FooEQXFv", "Foo::f() _X"},
    {"f__FEQCEQLEQNEQPEQYEQeEQiEQnEQpVi",
     "f(_cache_region _L _nosat _P _Y _external _internal _near _packed volatile int)"},
    {"f__FUEf", "f(unsigned _fract)"},
    {"f__FEF", "f(long _fract)"},
    {"f__FSc", "f(signed char)"},
    {"f__FwbslLfdr", "f(wchar_t, bool, short, long, long long, float, double, long double)"},
    // Parameter lists and repeats.
    {"f__Fve", "f(...)"},
    {"f__Fie", "f(int, ...)"},
    {"f__FiN21c", "f(int, int, int, char)"},
    {"f__FPFi_vT1", "f(void (*)(int), void (*)(int))"},
    // Constants.
    {"A__pt__7_XCiL13", "A<(int)3>"},
    {"A__pt__9_XCdL33d5", "A<(double)3.5>"},
    {"A__pt__8_XCiL2n3", "A<(int)-3>"},
    {"A__pt__11_XCUlL_2_12", "A<(unsigned long)12>"},
    {"A__pt__8_XCCbL11", "A<(const bool)1>"},
    {"A__pt__7_XCbL11", "A<true>"},
    {"A__pt__7_XCbL10", "A<false>"},
    {"A__pt__10_XCbL_2_00", "A<false>"},
    {"A__pt__6_X3abc", "A<&abc>"},
    {"A__pt__18_X14S__L1__foo__Fv", "A<&foo()[block 1]::S>"},
    {"A__pt__5_XZ1Z", "A<N1>"},
    {"A__pt__7_XZ1_3Z", "A<P1>"},
    {"A__pt__7_XZ1_4Z", "A<N_4_1>"},
    {"A__pt__20_XCM3FooiLM0_L2n1_1x", "A<&Foo::x>"},
    {"A__pt__18_XCM3FooiLM0_L11_0", "A<&Foo::virtual-function-1>"},
    {"A__pt__18_XCM3FooiLM0_L10_0", "A<(int Foo::*)0>"},
    {"A__pt__17_XOpl2CiL11CiL12O", "A<((int)1+(int)2)>"},
    {"A__pt__10_XOmi1Z1ZO", "A<(-N1)>"},
    {"A__pt__11_XOcsi1Z1ZO", "A<((int)N1)>"},
    {"A__pt__8_XOszi0O", "A<(sizeof(int))>"},
    {"A__pt__16_XOcm3Z1ZZ2ZZ3ZO", "A<(N1,N2:N3)>"},
    {"A__pt__21_XOpl2Opl2Z1ZZ2ZOZ3ZO", "A<((N1+N2)+N3)>"},
    // Compressed identifiers.
    {"__CPR12__f__F3FooJ4J", "f(Foo, Foo)"},
    {"__CPR8__f__F3JJab", "f(Jab)"},
    {"__CPR0__", ""},  // an empty expansion still takes its NUL
};

TEST(Demangle, ReadsTheEncodingsReadableName)
{
    for (const Case &c : kReadable) {
        Decoded d = Decode(c.encoded);
        EXPECT_EQ(d.text, c.reads) << c.encoded;
        EXPECT_EQ(d.error, 0) << c.encoded;
        EXPECT_EQ(d.overflow, 0) << c.encoded;
        unsigned expanded = strncmp(c.encoded, "__CPR", 5) == 0 ? (unsigned)atoi(c.encoded + 5) + 1 : 0;
        EXPECT_EQ(d.required, strlen(c.reads) + 1 + expanded) << c.encoded;
    }
}

// Each malformed encoding with the text printed before its fault. A full
// name, its class and a function's parameters are parsed silently before
// they print, so a fault in them leaves nothing of that name.
const Case kMalformed[] = {
    {"__T_EQZi", "typeinfo for "},
    {"__LSG__f__FEx", "initialization guard variable for "},
    {"__vtbl__3Foo__9Bar", "virtual function table for Foo in "},
    {"__VFE__3Foo__f__FiT2", "surrogate in class Foo for "},
    {"___", ""},
    {"ab___cd__Fv", ""},
    {"f__Q23Foo3BarFv", ""},  // the count must be followed by `_`
    {"f__FiT1T2", ""},  // parameter 2 is a repeat
    {"f__FiT0", ""},
    {"f__FiT2", ""},
    {"f__FiN03c", ""},
    {"f__Fe", ""},  // an ellipsis needs a parameter or `v`
    {"f__FEQZi", ""},
    {"f__FSEQXi", ""},
    {"f__FEx", ""},
    {"f__F9abc", ""},  // longer than the identifier
    {"f__F5abc", ""},  // longer than what is left of it
    {"f__FA_CiL13_i", ""},  // `13_` is the length thirteen
    {"f__FA_L13_i", ""},  // a literal needs a cast type
    {"f__FA3i", ""},
    {"List__pt__4_i_c", ""},
    {"A__pt__12_XOpl2Z1ZZ2Z", ""},  // no closing `O`
    {"A__pt__10_XOxx1Z1ZO", ""},  // no such operator
    {"A__pt__10_XOpl5Z1ZO", ""},
    {"A__pt__8_XCiLM0_", ""},  // a member-pointer constant needs a member-pointer cast
    {"f__FZ1", ""},
    {"__CPR11__f__F3FooJ4J", ""},  // announced length wrong
    {"__CPR12__f__F3FooJ5J", ""},  // back-reference not at a length
    {"__CPR12__f__F3FooJ99J", ""},  // back-reference past the expanded text
    {"__CPR12__f__F3FooJ4", ""},
    {"__CPR12__f__F3FooJx", ""},
    {"__CPR12f__F3FooJ4J", ""},
    {"__CPR__f", ""},
    {"__CPR8__f__F9FooJ4J", ""},  // the length at the offset runs past the text
    {"f__Fi__", "f(int)"},  // trailing characters
    {"x__L0__foo__Fv__3Bar", "foo()::x"},
    {"x__L2foo__Fv", ""},
    {"x__L2__", ""},
    {"__STV__abc", "abc"},  // no closing `__`
    {"__vtbl__3Foo__3Bar__3Baz__3Qux", "virtual function table for Foo in Bar in Baz"},
    {"__VFE__3Foo_f__Fv", "surrogate in class Foo"},
    {"__12_abc", ""},
    {"__12_34abc", ""},
    {"__1_", ""},
};

TEST(Demangle, MalformedKeepsWhatWasPrintedBeforeTheFault)
{
    for (const Case &c : kMalformed) {
        Decoded d = Decode(c.encoded);
        EXPECT_EQ(d.text, c.reads) << c.encoded;
        EXPECT_EQ(d.error, 1) << c.encoded;
        EXPECT_EQ(d.overflow, 0) << c.encoded;
    }
}

TEST(Demangle, ShortBufferHoldsTheBeginningAndAsksForTheWholeSize)
{
    Decoded d = Decode("f__Fi", 5);
    EXPECT_EQ(d.text, "f(in");
    EXPECT_EQ(d.error, 1);
    EXPECT_EQ(d.overflow, 1);
    EXPECT_EQ(d.required, 7u);
    d = Decode("f__Fi", 7);
    EXPECT_EQ(d.text, "f(int)");
    EXPECT_EQ(d.error, 0);
    EXPECT_EQ(d.overflow, 0);
    EXPECT_EQ(d.required, 7u);
}

TEST(Demangle, CompressedIdentifierFirstAsksForRoomForItsExpansion)
{
    const char *id = "__CPR12__f__F3FooJ4J";
    Decoded d = Decode(id, 12);
    EXPECT_EQ(d.error, 1);
    EXPECT_EQ(d.overflow, 1);
    EXPECT_EQ(d.required, 14u);
    d = Decode(id, 14);
    EXPECT_EQ(d.error, 1);
    EXPECT_EQ(d.overflow, 1);
    EXPECT_EQ(d.required, 25u);
    d = Decode(id, 25);
    EXPECT_EQ(d.text, "f(Foo, Foo)");
    EXPECT_EQ(d.error, 0);
    EXPECT_EQ(d.overflow, 0);
    EXPECT_EQ(d.required, 25u);
}

// Every buffer size below the required one: the buffer holds the output's
// beginning, both flags are set, and a call with the asked-for size (at most
// twice for a compressed identifier) gets the whole name.
TEST(Demangle, EveryBufferSizeIsSafeAndTheAskedSizeSucceeds)
{
    for (const Case &c : kReadable) {
        std::string whole = c.reads;
        unsigned full = Decode(c.encoded).required;
        for (unsigned size = 0; size < full; size++) {
            Decoded d = Decode(c.encoded, size);
            EXPECT_EQ(d.error, 1) << c.encoded << " in " << size;
            EXPECT_EQ(d.overflow, 1) << c.encoded << " in " << size;
            if (size > 0) {
                EXPECT_EQ(d.text, whole.substr(0, d.text.size())) << c.encoded << " in " << size;
            }
            unsigned asked = d.required;
            for (int round = 0; round < 2 && asked < full; round++)
                asked = Decode(c.encoded, asked).required;
            EXPECT_EQ(asked, full) << c.encoded << " in " << size;
        }
        Decoded d = Decode(c.encoded, full);
        EXPECT_EQ(d.text, whole) << c.encoded;
        EXPECT_EQ(d.error, 0) << c.encoded;
    }
}

TEST(Demangle, NullBufferOrIdentifierIsTolerated)
{
    int error = -1, overflow = -1;
    unsigned required = 0;
    decode_identifier("f__Fi", nullptr, 0, &error, &overflow, &required);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(required, 7u);
    char buf[8] = "xxxxxxx";
    decode_identifier(nullptr, buf, sizeof buf, &error, &overflow, &required);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(error, 0);
    decode_identifier("f__Fi", buf, sizeof buf, nullptr, nullptr, nullptr);
    EXPECT_STREQ(buf, "f(int)");
}

std::string Repeat(const std::string &s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

// Nesting far deeper than any real name is a fault: the call returns with
// the error set instead of exhausting the stack or running for ever.
TEST(Demangle, HostileNestingEndsInAnError)
{
    const std::string deep[] = {
        "f__F" + Repeat("PF", 5000) + "v",
        "f__F" + Repeat("P", 100000) + "i",
        "f__F" + Repeat("PF", 40) + "v",  // shallow, but each level doubles the work
        "f__F" + Repeat("FPF", 30) + "v" + Repeat("_v", 30),
        "f__FA_" + Repeat("Opl2", 3000) + "i",
        "A__pt__5_X" + Repeat("Opl2", 3000),
        "f__F" + Repeat("Z1__tm__2_", 3000) + "i",
        "f__F" + Repeat("PF", 12) + "v" + Repeat("_v", 12) + Repeat("T1", 20000),
    };
    for (const std::string &id : deep) {
        Decoded d = Decode(id, 4096);
        EXPECT_EQ(d.error, 1) << id.substr(0, 40);
    }
    // A real depth of nesting still reads.
    Decoded d = Decode("f__F" + Repeat("PF", 10) + "v" + Repeat("_v", 10));
    EXPECT_EQ(d.error, 0);
}

// Lengths, counts and back-references that point past the text.
TEST(Demangle, NothingIsReadPastTheIdentifier)
{
    const std::string ids[] = {
        "f__F4294967296abc", "f__Q4294967295_3Foo", "A__pt__4294967295_i", "f__F3Foo__L4294967295__",
        "__CPR4294967295__f", "__CPR3__abJ0J", "__CPR6__1aJ0JJ", "__CPR9__1aJ0JJ0J", "A__pt__7_XCiL_99_1",
        "A__pt__9_XCiL9",
    };
    for (const std::string &id : ids) {
        // A heap copy of exactly the identifier's length lets the sanitizer
        // see a read past its end.
        std::vector<char> copy(id.begin(), id.end());
        copy.push_back(0);
        char buf[64];
        int error = 0, overflow = 0;
        unsigned required = 0;
        decode_identifier(copy.data(), buf, sizeof buf, &error, &overflow, &required);
        EXPECT_EQ(error, 1) << id;
        EXPECT_NE(memchr(buf, 0, sizeof buf), nullptr) << id;
    }
}

}  // namespace
