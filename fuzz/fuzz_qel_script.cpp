// Plot scripts on arbitrary text: the tokenizer with position texts into
// small buffers, the expression parser, substitution, the formatter with the
// input as its format, the scrambled-marker search, and whole runs, stopped
// after a budget of loop iterations and calls through the interrupt check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/qel_eval.h"
#include "plot/qel_parse.h"
#include "plot/qel_run.h"
#include "plot/qel_scramble.h"
#include "plot/qel_token.h"
#include "plot/qel_warn.h"
#include "support/output.h"

namespace {

// Feeds one input to each stage of the script code in turn, from single tokens up to a whole run,
// with printing routed through Quiet. Most stages look just for crashes; the tokenizer must also
// never step backwards, and a scrambled text must come back unchanged. The stages share no
// results, but the run depends on vcBudget being refilled right before it, as OutOfBudget counts
// it down.
const char *Quiet(const char *text, void *)
{
    return text;
}

long vcBudget;

int OutOfBudget()
{
    // A budget of 2000 lets 2000 calls pass and stops at the 2001st; later calls keep answering
    // stop until the budget is refilled.
    return --vcBudget < 0;
}

int AddDefaults(qel_block_scope_data *global, void *)
{
    qel_add_default_system_functions_to_scope(global);
    return 1;
}

void Tokens(const std::string &text)
{
    qel_tokenizer t;
    if (!qel_init_tokenizer(&t, text.c_str()))
        return;
    char small[24], wide[400];
    for (int n = 0; n < 100000; n++) {
        int before = t.position;
        // Asks for the same position twice, so that the text is fitted both into a buffer that is
        // soon too small and into a roomy one.
        qel_find_tokenizer_next_position(&t, small, sizeof small);
        qel_find_tokenizer_next_position(&t, wide, sizeof wide);
        if (qel_current_token(&t) == QEL_TOK_EOF || qel_current_token(&t) == QEL_TOK_ERROR)
            break;
        qel_next_token(&t);
        // Standing still is allowed, so the loop's bound is what ends a scan that makes no
        // progress.
        if (t.position < before)
            abort();
    }
    exit_parse(&t);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    print_hook = Quiet;
    qel_interrupt_check = OutOfBudget;
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str(); // scripts are zero-terminated texts

    Tokens(text);
    qel_free_expression_tree(qel_parse(text.c_str()));
    free(qel_substitute(text.c_str(), "a", "(b + 1)"));
    free(qel_substitute(text.c_str(), "$i", "0"));

    qel_value_tuple args = {};
    if (qel_new_value_tuple(&args, 16)) {
        // The input is the format; a cardinal, 2.5 and "s" are the values behind it, so a format
        // may ask for more values, or other kinds, than there are.
        args.count = 4;
        qel_set_const_string(&args.elements[0], text.c_str());
        args.elements[0].storage_class = QEL_STORAGE_STATIC;
        qel_set_const_cardinal(&args.elements[1], (int32_t)size);
        qel_set_const_floating_point(&args.elements[2], 2.5);
        qel_set_const_string(&args.elements[3], "s");
        args.elements[3].storage_class = QEL_STORAGE_STATIC;
        args.elements[3].element_count = 2;
        free(qel_print_to_string(&args));
        qel_free_value_tuple(&args);
    }

    // Takes the raw input, not text, so bytes after a zero are covered too. When the first call
    // reports success, the second, with 1 as its last argument, must undo it exactly.
    std::string copy(reinterpret_cast<const char *>(data), size);
    if (qel_scramble_text(copy.data(), (int)copy.size(), 0)) {
        qel_scramble_text(copy.data(), (int)copy.size(), 1);
        if (copy != std::string(reinterpret_cast<const char *>(data), size))
            abort();
    }

    vcBudget = 2000;
    qel_run_script(text.c_str(), 64, 0x10000, nullptr, AddDefaults, nullptr, nullptr);
    qel_clear_warnings();
    return 0;
}
