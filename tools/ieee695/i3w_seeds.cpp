// Seeds of the loader's fuzz corpus: small programs, written from text
// descriptions, that between them reach every part of the loader: several
// modules out of address order, an assembler module and a module without
// code; nested functions and blocks with their locals, parameters and
// statics, line blocks inside line blocks, touching, overlapping and empty
// code ranges; every type letter, forward references and qualifiers; the
// variable, label and constant attributes in every memory space, public
// names, load data with repeats; and a file laid out without block sizes,
// external part or entry point.
#include "tools/ieee695/i3w.h"

namespace {

// Raw string, so the text starts with a newline and a C++ comment placed inside would become part
// of the seed. hi.c comes first but holds the higher code, 0x400 to 0x41F against 0x300 to 0x35F
// in lo.c, so module order can't stand in for address order. Both define type 0x101 with a
// different last number, 1 and 0, which makes the index meaningful only within its module.
// nocode.c has a type and a global but no function or line block.
const char kModules[] = R"(
module modules
section 1 AS .code 1 0 0x2000
section 2 AS .data 2 0x40 0x200
section 3 AS .ydata 3 0 0x100
public main 19 0 0x300 1 1
public count 8 0x10 0x40 2
public LIMIT 16 0 0 0 0 42 0
begin asm start.asm
  label F_start 1 0 global
  label ?loop 1 4
  constant STACK 0 0x100 global
  asmsection .text 1 1 0 0x20
  asmsection .bss 2 2 0x40 0x10
end
begin module hi.c
  type 0x101 X "" 0 0x10 1
  global hi_count 0x10 2 0x50
  begin function hi 0 0x101 0x400 0x41F
    local n 0x10 0xFF000001 param
  end
  begin lines hi.c
    line 3 0x400
    line 4 0x410
  end
end
begin module lo.c
  type 0x101 X "" 0 0x10 0
  static lo_state 0x10 2 0x60
  begin function main 2 0x101 0x300 0x33F
    register r 0x10 5
  end
  begin function helper 0 0x101 0x340 0x35F
  end
  begin lines lo.c
    line 10 0x300
    line 11 0x310
    line 20 0x340
  end
end
begin module nocode.c
  type 0x100 S pair 2 "a" 0x10 0 "b" 0x10 1
  global shared 0x100 3 0x10
end
load 1 0x300 0c00000c0001
load 2 0x40 000001 repeat 3
entry 0x300
)";

const char kFunctions[] = R"(
module functions
section 1 AS .code 1 0 0x1000
section 2 AS .data 2 0 0x100
begin module nest.c
  type 0x101 X "" 0 0x10 2
  type 0x102 x "" 0x88 1 0x0F 0x10 0
  static counter 0x10 2 0x20
  begin function outer 4 0x101 0x100 0x1FF
    local a 0x10 0xFF000001 param
    local b 0x10 0xFF000002 param
    register t 0x10 3
    static keep 0x10 2 0x21
    begin block 0x110 0x12F
      local i 0x10 0xFF000003
      begin block 0x118 0x11F
        register j 0x10 6
      end
    end
    begin local inner 2 0x102 0x140 0x15F
      local k 0x10 0xFF000001
      begin local deeper 0 0x101 0x148 0x14F
      end
    end
  end
  begin function next 0 0x101 0x200 0x23F
  end
  begin function overlap 0 0x101 0x230 0x24F
  end
  begin function empty 0 0x101 0x300 0x2FF
  end
  begin lines nest.c
    line 1 0x100
    line 2 0x110
    line 3 0x118
    line 4 0x140 7
    line 5 0x148
    line 6 0x150
    begin lines nest.h
      line 100 0x180
      line 101 0x184
    end
    line 7 0x1F0
    line 8 0x200
    line 9 0x500
  end
end
entry 0x100
)";

// Types 0x100 and 0x101 refer to each other, so no order of definition avoids a forward reference;
// 0x110 and 0x115 are also used before they appear. The number after a record's name is not its
// member count: either has 1 with two members. In flags, lo takes 3 from 0, mid takes 5 from 3,
// and all takes 24 from 0, overlapping both.
const char kTypes[] = R"(
module types
section 1 AS .code 1 0 0x100
section 2 AS .data 2 0 0x400
begin module types.c
  type 0x100 S node 3 "next" 0x101 0 "val" 0x10 1 "kind" 0x110 2
  type 0x101 O "" 0x100
  type 0x102 P "" 0x10
  type 0x103 O "" 2
  type 0x104 Z "" 0x10 9
  type 0x105 Z "" 0x104 3
  type 0x106 U either 1 "i" 0x10 0 "f" 0x0A 0
  type 0x107 G flags 1 "lo" 0x10 0 3 "mid" 0x11 3 5 "all" 0x10 0 24
  type 0x108 T word 0x11
  type 0x109 T alias 0x108
  type 0x10A N color "red" 0 "green" 1 "blue" 2
  type 0x10B B byte
  type 0x10C g "" 1 12
  type 0x10D n "" 1 0x10
  type 0x10E n vp 3 0x101 0x1002
  type 0x10F X "" 0 0x108 1
  type 0x110 N kind "" 0 "leaf" 1
  type 0x111 Z "" 0x101 4
  type 0x112 O "" 0x10F
  type 0x113 F real
  type 0x114 T later 0x115
  type 0x115 S tail 1 "t" 0x10 0
  global head 0x100 2 0x10
  global bytes 0x104 2 0x20
  global grid 0x105 2 0x40
  global any 0x106 2 0x80
  global fl 0x107 2 0x81
  global w 0x109 2 0x82
  global c 0x10A 2 0x83
  global b 0x10B 2 0x84
  global q 0x10E 2 0x85
  global fp 0x112 2 0x86
  global ptrs 0x111 2 0x88
  global bits 0x10C 2 0x8C
  global cp 0x103 2 0x8D
  global l 0x114 2 0x8E
  begin function f 0 0x10F 0 0x1F
    local x 0x108 0xFF000001 param
    local y 0x102 0xFF000002
  end
  begin lines types.c
    line 1 0
    line 2 0x10
  end
end
)";

// gx and gy share address 0x10 and differ only in section, 2 and 3, so an address identifies a
// variable only together with its section. The loads at 0x10 repeat that pairing.
const char kAttributes[] = R"(
module attributes
casemode 2
section 1 AS .code 1 0 0x400
section 2 AS .x 2 0 0x100
section 3 AS .y 3 0 0x100
section 4 AS .l 4 0 0x40
section 5 CR .rom -1 0 0x10
public ?entry 19 0 0x100 1 1
public table 8 0x10 0x10 0x1003
public MAX 16 0 0 0 0 99 0
begin module attrs.c
  type 0x101 X "" 0 0x10 0
  global gx 0x10 2 0x10
  global gy 0x10 3 0x10
  global gl 0x10 4 0x08
  global flagged 0x10 0x1002 0x30
  static sx 0x10 2 0x11
  static lab 15 1 0x104
  label ?here 1 0x108
  label there 1 0x10C global
  constant K 0 7
  constant KG 0 8 global
  begin function main 0 0x101 0x100 0x13F
    local p 0x10 0xFF000001 param
    local s 0x10 0x02000003
    register r 0x10 2 param
  end
  begin lines attrs.c
    line 1 0x100
    line 2 0x120 3
  end
end
load 1 0x100 0c00000c00010c0002
load 2 0x10 000001000002 repeat 2
load 3 0x10 00000a
entry 0x100
)";

const char kAssembler[] = R"(
module assembler
section 1 AS .code 1 0 0x1000
section 2 AS .data 2 0 0x100
begin asm crt0.asm
  label F_start 1 0 global
  label F_exit 1 0x1E global
  constant F_lc_bs 0 0xF00 global
  asmsection .text 1 1 0 0x20
  asmsection .data 2 2 0 0x10
  asmsection .empty 1 1 0x20 0
end
begin asm lib.asm
  label memcpy 1 0x40 global
  asmsection .text 1 1 0x40 0x40
  asmsection .text2 1 1 0x60 0x10
end
begin module after.c
  notypes
  begin function f 0 0 0x100 0x10F
  end
  begin lines after.c
    line 1 0x100
  end
end
entry 0
)";

// The layout directives stand before the first section, and no other seed uses them. Code, first
// line and load data all sit at address 0, so zero must count as a valid address even with no
// entry point.
const char kLayout[] = R"(
processor DSP56000X
module layout
ad 24 1 L
blocksizes 0
omit 3
noentry
section 1 AS .code 1 0 0x100
begin module l.c
  type 0x101 X "" 0 0x10 0
  begin function f 0 0x101 0 0xF
  end
  begin lines l.c
    line 1 0
    line 2 8
  end
end
load 1 0 000000
)";

}  // namespace

// The texts above have internal linkage, so a new seed reaches callers only once it has a row in
// this table.
const std::vector<I3wSeed> &i3w_seeds()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // after the function returns.
    static const std::vector<I3wSeed> seeds = {
        {"seed_modules", kModules},     {"seed_functions", kFunctions}, {"seed_types", kTypes},
        {"seed_attributes", kAttributes}, {"seed_assembler", kAssembler}, {"seed_layout", kLayout},
    };
    return seeds;
}
