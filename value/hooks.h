// The call the value layer makes up: the width of a register, which the
// size of a value kept in a register needs and which the CPU model's
// register description knows, as a table of hooks.
//
// The default is the answer of a program with no register model: every
// register is as wide as the target record's register size. The CPU model
// installs its body when a program built on the core starts
// (cpu/value_hooks.cpp).
#pragma once

struct ValueHooks {
    // Width in bits of a register (register number in the low 16 bits).
    int (*register_width)(int reg);
};

// The installed hooks; every entry is always set.
extern ValueHooks value_hooks;
// The defaults, to put back.
extern const ValueHooks value_hook_defaults;
