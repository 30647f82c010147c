// The display layer's answers to the symbol tables' calls up
// (symbols/hooks.h): the source window. The GUI installs the event report
// (gui/shell/symbols_hooks.cpp).
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs its entries before main.
#include "cmd/display/display.h"
#include "symbols/hooks.h"

namespace {
struct Install {
    Install() {
        symbol_hooks.expose_source = DspExposeTxt;
        symbol_hooks.mark_source = DspMarkTxt;
        symbol_hooks.source_status = DspStatTxt;
        symbol_hooks.source_columns = DspSrcCols;
        symbol_hooks.mark_visible = fDspVisible;
        symbol_hooks.write_source = DspWriteSrc;
    }
} install;
}  // namespace
