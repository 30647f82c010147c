// Fuzz target of the settings side of the input histories. The input is a
// history as a settings file might hold it: entries with gaps, garbage and
// repeats under the numbers 1 to 12, then a maximum and a value to push.
// Reading must stop at the first empty entry and never go past the
// maximum; a push must leave the value first and once.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/shell/history.h"
#include "support/res.h"

namespace {
const char kKey[] = "search_string";
std::string Entry(int i) { return GetRes((std::string(kKey) + std::to_string(i)).c_str()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DeleteAllRes();
    std::string text((const char *)data, size);
    // Lines "N value"; the settings hold no line ends, so lines are split on them.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 2)
        return 0;
    std::string push = lines.back();
    lines.pop_back();
    int n = lines.back().empty() ? 5 : (unsigned char)lines.back()[0] % 12;
    lines.pop_back();
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        int i = (unsigned char)line[0] % 13;
        std::string value = line.substr(1);
        if (value.find('\0') != std::string::npos)
            value.resize(value.find('\0'));
        SetRes((std::string(kKey) + std::to_string(i)).c_str(), value.c_str());
    }

    int count = -1;
    SLIST list = history_get_slist_from_resource(kKey, n, &count);
    if (!list || count < 0 || count > (n > 0 ? n : 0) || count != xvt_slist_count(list))
        abort();
    int i = 1;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e), i++)
        if (Entry(i) != xvt_slist_get(list, e, nullptr) || Entry(i).empty())
            abort();
    if (count < n && !Entry(count + 1).empty())
        abort();
    xvt_slist_destroy(list);

    if (push.find('\0') != std::string::npos)
        push.resize(push.find('\0'));
    if (push.empty() || n < 1)
        return 0;
    // Pushing the first entry again writes nothing, copies further down included.
    bool wasFirst = Entry(1) == push;
    history_push_resource(push.c_str(), kKey, n);
    if (Entry(1) != push)
        abort();
    for (int j = 2; j <= n && !wasFirst; j++)
        if (Entry(j) == push)
            abort();
    return 0;
}
