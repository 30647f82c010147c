// Fuzz target of the external editor's template language: any template
// expands without overrunning, and its word list holds at most 31 words,
// none of them empty, whose joined text is the expansion.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/source/srcwin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string tmpl(reinterpret_cast<const char *>(data), size);
    tmpl = tmpl.c_str();  // a template ends at its first NUL
    std::string text;
    std::vector<std::string> words;
    ExpandEditorTemplate(&text, &words, tmpl.c_str(), "/src/with blank/demo.c", 123456);
    if (words.size() > EDITOR_MAX_WORDS)
        abort();
    std::string joined;
    for (const std::string &w : words) {
        if (w.empty())
            abort();
        joined += (joined.empty() ? "" : " ") + w;
    }
    if (joined != text)
        abort();
    std::string plain;
    ExpandEditorTemplate(&plain, nullptr, tmpl.c_str(), "p", 1);
    return 0;
}
