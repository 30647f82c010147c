// The program loader's hook table: the interpreter installs its event pump
// before main, and the default (no interpreter) serves nothing and returns.
#include <gtest/gtest.h>

#include "loader/hooks.h"

TEST(LoaderHooks, TheInterpreterInstallsItsEventPumpBeforeMain) {
    EXPECT_NE(loader_hooks.events, loader_hook_defaults.events);
}

TEST(LoaderHooks, TheDefaultServesNothing) {
    LoaderHooks saved = loader_hooks;
    loader_hooks = loader_hook_defaults;
    loader_hooks.events();
    loader_hooks = saved;
}
