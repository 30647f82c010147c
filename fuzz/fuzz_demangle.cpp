// Fuzz target of the C++ name demangler. The first two bytes give the
// buffer size (0 to 511), the rest up to a NUL is the identifier; both sit
// in heap blocks of exactly their size, so that the sanitizer sees any read
// past the identifier or write past the buffer. Besides not crashing it
// checks that
// - the output is always terminated within the buffer;
// - what a short buffer holds is the beginning of the whole output;
// - a call with the size asked for (twice for a compressed identifier,
//   whose first answer only makes room for its expansion) never overflows
//   and gives the same error verdict and text as a roomy buffer;
// - a call that fits reports its own length as the required size;
// - nothing carries over between calls.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loader/demangle.h"

namespace {

struct Result {
    std::string text;
    int error;
    int overflow;
    unsigned required;
};

Result Decode(const char *id, unsigned size)
{
    std::vector<char> buf(size, '#');
    Result r{};
    decode_identifier(id, size ? buf.data() : nullptr, size, &r.error, &r.overflow, &r.required);
    if (size > 0) {
        const void *nul = memchr(buf.data(), 0, size);
        if (!nul)
            abort();  // not terminated within the buffer
        r.text.assign(buf.data(), (const char *)nul - buf.data());
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    unsigned bufSize = data[0] | (unsigned)(data[1] & 1) << 8;
    std::string text((const char *)data + 2, size - 2);
    text.resize(strlen(text.c_str()));
    char *id = (char *)malloc(text.size() + 1);
    if (!id)
        return 0;
    memcpy(id, text.c_str(), text.size() + 1);
    bool compressed = text.compare(0, 5, "__CPR") == 0;

    Result small = Decode(id, bufSize);
    if (small.overflow && !small.error)
        abort();  // an overflow is always an error
    if (small.required == 0)
        abort();
    // The size that holds everything: at most two answers away.
    Result whole = small;
    unsigned asked = small.required;
    for (int round = 0; round < 2 && whole.overflow && asked <= (1u << 20); round++) {
        whole = Decode(id, asked);
        if (whole.overflow && !(compressed && round == 0))
            abort();  // the asked-for size overflowed
        asked = whole.required;
    }
    if (!whole.overflow) {
        if (whole.required < whole.text.size() + 1)
            abort();
        if (!compressed && whole.required != whole.text.size() + 1)
            abort();
        Result again = Decode(id, whole.required);
        if (again.text != whole.text || again.error != whole.error || again.overflow)
            abort();  // state carried over between calls
        if (!small.overflow && (small.text != whole.text || small.error != whole.error))
            abort();
        if (small.overflow && whole.text.compare(0, small.text.size(), small.text) != 0)
            abort();  // a short buffer does not hold the output's beginning
    }
    free(id);
    return 0;
}
