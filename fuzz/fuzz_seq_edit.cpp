// Fuzz target of the sequence editor's state lines: the input, split at its
// first NUL byte, is a state line that NOT is applied to twice (which must
// give the line back) and that a name is joined to, and a sequence value
// split into states in a buffer of exactly its size (every state a piece of
// the value, the rest never past its end).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp.h"
#include "expr/token.h"
#include "gui/dialogs/bpdlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t nul = input.find('\0');
    std::string line = input.substr(0, nul);
    std::string value = nul == std::string::npos ? input : input.substr(nul + 1);

    // Twice gives the line back, unless the line holds "!!" (each NOT takes
    // one away) or a "!" glued to a name before it (NOT turns it into a blank).
    bool plain = true;
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '!' && i > 0 && (line[i - 1] == '!' || FTkIdentChar(static_cast<unsigned char>(line[i - 1]))))
            plain = false;
    std::string once = seq_toggle_not_text(line);
    if (plain && seq_toggle_not_text(once) != line)
        __builtin_trap();
    if (once.size() != line.size() && once.size() != line.size() + 1 && once.size() + 1 != line.size())
        __builtin_trap();
    std::string joined = seq_combine_text(line, " AND ", "b");
    if (joined.empty() || joined.back() != ')')
        __builtin_trap();

    value = value.substr(0, value.find('\0'));
    char *text = static_cast<char *>(malloc(value.size() + 1));
    if (!text)
        return 0;
    memcpy(text, value.c_str(), value.size() + 1);
    const char *rest = text;
    for (size_t n = 0; n <= value.size() + 1; n++) {
        const char *from = rest;
        char *state = duplicate_next_state(from, &rest);
        if (!state || rest < from || rest > text + value.size() || !strstr(from, state))
            __builtin_trap();
        bool last = !*state;
        free(state);
        if (last)
            break;
    }
    free(text);
    bp_seq_split(value.c_str());
    return 0;
}
