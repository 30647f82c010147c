// The program loader's hook table: the interpreter installs its event pump
// before main, and the default (no interpreter) serves nothing and returns.
#include <gtest/gtest.h>

#include "loader/hooks.h"
#include "support/error.h"

TEST(LoaderHooks, TheInterpreterInstallsItsEventPumpBeforeMain) {
    EXPECT_NE(loader_hooks.events, loader_hook_defaults.events);
}

TEST(LoaderHooks, TheDefaultServesNothing) {
    // A pending Ctrl-C, which the interpreter's pump would act on and
    // abandon the load with, is left for the next safe point.
    LoaderHooks saved = loader_hooks;
    loader_hooks = loader_hook_defaults;
    PostInterruptRequest();
    bool unwound = false;
    try {
        RecoveryPoint rp;
        loader_hooks.events();
    } catch (const QpkUnwind &) {
        unwound = true;
    }
    loader_hooks = saved;
    EXPECT_FALSE(unwound);
    EXPECT_EQ(InterruptPending(), 1);
    // The interpreter's pump takes it.
    try {
        RecoveryPoint rp;
        loader_hooks.events();
    } catch (const QpkUnwind &u) {
        unwound = u.code == UNWIND_INTERRUPT;
    }
    EXPECT_TRUE(unwound);
    EXPECT_EQ(InterruptPending(), 0);
}
