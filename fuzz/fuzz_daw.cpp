// Fuzz target of the data-analysis update-command generator on settings
// from a settings file that anyone may have written: the input's lines are
// the values of a window's settings, in the order of kKeys. Whatever they
// hold, generation must end in a command list or an error text, and every
// generated command must stay one command: no line end and no ";" outside
// the quoted window name (which would run further commands at each refresh).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmd/daw_settings.h"
#include "support/error.h"
#include "support/res.h"

namespace {

const char *const kKeys[] = {
    "processing_mode",
    "name",
    "index",
    "history_enabled",
    "history_size",
    "data_source.1.flavour",
    "data_source.1.address",
    "data_source.1.type",
    "data_source.1.n_elements",
    "data_source.1.interleave",
    "data_source.1.address_expression",
    "data_source.1.address_imag",
    "data_source.2.flavour",
    "data_source.2.address",
    "x-t.offset",
    "eye.display_size",
    "eye.zero_cross_detection_enabled",
    "FFT.window",
    "FFT.sample_frequency",
    "multi.framesize",
    "multi.overlap",
    "multi.type",
    "display.style",
    "display.autoscale_x",
    "display.min_x",
};

// The commands' argument readers stop at a ";" even inside a quoted text;
// only the window name, read as a quoted text of its own, may hold one.
bool OneCommand(std::string command, const std::string &name) {
    const std::string quoted = "\"" + name + "\"";
    for (size_t at; !name.empty() && (at = command.find(quoted)) != std::string::npos;)
        command.erase(at, quoted.size());
    return command.find_first_of(";\r\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DeleteAllRes();
    if (!daw_add_new_window_resources("w"))
        abort();
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    for (const char *key : kKeys) {
        if (at > text.size())
            break;
        size_t end = text.find('\n', at);
        std::string value = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        // What a settings file cannot hold, the store refuses.
        try {
            RecoveryPoint rp;
            SetRes((std::string("daw.0.") + key).c_str(), value.c_str());
        } catch (const QpkUnwind &) {
        }
    }
    daw_generate_update_commands("daw.0");
    std::string name = GetRes("daw.0.name");
    int n = GetIntRes("daw.0.update_command.n_commands");
    for (int i = 0; i < n; i++) {
        std::string command = GetRes(("daw.0.update_command." + std::to_string(i)).c_str());
        if (!OneCommand(command, name))
            abort();
    }
    return 0;
}
