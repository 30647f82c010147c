// The toolbar's configuration texts as outside input: the filler never puts
// more than the limit plus one buttons nor an id outside the placeable ones
// on the bar, and the configuration dialog's state always holds the 90
// placeable buttons exactly once.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "gui/shell/toolbar.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (xvt_test_reset(false), true);
    (void)once;
    std::string text(reinterpret_cast<const char *>(data), size);
    int limit = size ? data[0] % 64 : 27;
    std::vector<int> ids = ToolbarButtonsFConfig(text.c_str(), limit);
    if ((int)ids.size() > limit + 1)
        std::abort();
    for (int id : ids)
        if (id < 301 || id > 403 || (id > 352 && id < 366))
            std::abort();
    static WINDOW key = xvt_win_create(W_DOC, "fuzz", nullptr, nullptr, 0);
    ToolbarConfigInit(key, text.c_str());
    std::istringstream in(ToolbarConfigOrder(key));
    std::set<std::string> seen;
    std::string entry;
    int n = 0;
    while (in >> entry) {
        n++;
        seen.insert(entry.back() == '+' ? entry.substr(0, entry.size() - 1) : entry);
    }
    if (n != 90 || seen.size() != 90)
        std::abort();
    ToolbarConfigFree(key);
    return 0;
}
