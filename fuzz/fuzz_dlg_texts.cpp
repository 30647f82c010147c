// Fuzz target of the command dialogs' text readers: the input, split at its
// first NUL byte, is a macro file's text read into a macro list (which must
// stay sorted by name with its lines composed into bounded "set" lines), and
// an expression whose display-format suffix is parsed and cut, and which is
// read as a go-to line number.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gui/dialogs/cmd_dlgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t nul = input.find('\0');
    std::string file = input.substr(0, nul);
    std::string second = nul == std::string::npos ? input : input.substr(nul + 1);

    std::vector<UdfEditEntry> list{{"m", "s", false, true}};
    std::vector<std::string> messages;
    load_macro_definitions(file, &list, &messages);
    for (size_t i = 1; i < list.size(); i++)
        if (list[i - 1].name > list[i].name)
            __builtin_trap();
    for (const std::string &line : udf_change_lines(list, {}))
        if (line.size() > 4095 || line.find('\n') != std::string::npos)
            __builtin_trap();

    ExprEvalRequest req{};
    std::memcpy(req.expr, second.data(), std::min(second.size(), sizeof req.expr));
    parse_display_format_suffix(&req, 1);
    if (std::strlen(req.expr) >= sizeof req.expr || req.count < 0 || req.size < 0 || req.formatRow < 0 ||
        req.formatRow > 13)
        __builtin_trap();

    std::string command, error;
    bool ok = goto_line_command(second, &command, &error);
    if (ok ? command.empty() : error.empty())
        __builtin_trap();
    return 0;
}
