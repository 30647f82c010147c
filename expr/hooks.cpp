// The expression language's hook table and its defaults (see hooks.h).
#include "expr/hooks.h"

namespace {

// The default command while no interpreter keeps one.
int16_t vcmdDefKept;

int No(const char *) { return 0; }
int16_t KeptDefault(void) { return vcmdDefKept; }
void KeepDefault(int16_t def) { vcmdDefKept = def; }
void Nothing(void) {}
void NoRefresh(int16_t) {}
int NotStarted(void) { return 0; }
void NoWindow(int) {}
int NoPages(void) { return 0; }
void NoLabel(const char *) {}
int NoKey(void) { return '\n'; }
UDFExpanderFn NoExpander(const char *) { return nullptr; }

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr ExprHooks kDefaults = {
    No, KeptDefault, KeepDefault, Nothing, NoRefresh, NotStarted, NoWindow, Nothing, NoPages, NoLabel, NoKey, NoExpander,
};

}  // namespace

const ExprHooks expr_hook_defaults = kDefaults;
ExprHooks expr_hooks = kDefaults;
