// The command language's short reference: one row per command word or
// input form with its lines of syntax text (the syntax padded to 23
// columns, the description from column 24, continuation lines indented by
// 23 blanks, further forms by two), and the empty command-history hooks of
// a terminal front end.
#include "cmd/help.h"

int16_t cHelpLines = 5;

namespace {

const char *const kL0[] = {
    "a cmds                 Create a new assertion with the",
    "                       given command list.",
    "  exp a {a|d|s}        Modify assertion numbered exp.",
    "                       a-activate, d-delete, s-suspend.",
    nullptr};
const char *const kL1[] = {"A                      Toggle assertion mode on and off.", nullptr};
const char *const kL2[] = {
    "[count] b [line]       Set a breakpoint at line.",
    "                       With count, stop only at the count-th pass.",
    nullptr};
const char *const kL3[] = {"bb                     List the breakpoints.", nullptr};
const char *const kL4[] = {"bB [file]              Save the breakpoints to file.", nullptr};
const char *const kL5[] = {"bc {all|number}        Clear the given breakpoint(s).", nullptr};
const char *const kL6[] = {"bd {all|number}        Disable the given breakpoint(s).", nullptr};
const char *const kL7[] = {"bD {all|number}        Enable the given breakpoint(s).", nullptr};
const char *const kL8[] = {
    "address bi             Set an instruction breakpoint at address.",
    nullptr};
const char *const kL9[] = {
    "address bI             Set a temporary instruction breakpoint.",
    nullptr};
const char *const kL10[] = {
    "bt [line]              Set a temporary breakpoint at line.",
    nullptr};
const char *const kL11[] = {
    "address bti            Set a temporary breakpoint at address.",
    nullptr};
const char *const kL12[] = {
    "address btI            Set a temporary hardware breakpoint.",
    nullptr};
const char *const kL13[] = {
    "bu                     Set a breakpoint at the return of the",
    "                       current function.",
    nullptr};
const char *const kL14[] = {"bU                     As bu, but temporary.", nullptr};
const char *const kL15[] = {
    "B                      List all breakpoints and assertions.",
    nullptr};
const char *const kL16[] = {
    "cd [directory]         Change or show the current directory.",
    nullptr};
const char *const kL17[] = {"ce                     Show the execution environment.", nullptr};
const char *const kL18[] = {
    "co {f|b} [color]       Set the foreground or background color",
    "                       of the active window.",
    nullptr};
const char *const kL19[] = {"ct                     Clear the trace buffer.", nullptr};
const char *const kL20[] = {
    "[exp] C [line]         Continue execution from current address.",
    "                       If given, set a temp breakpoint at line.",
    "                       If at a breakpoint, set its count to exp.",
    nullptr};
const char *const kL21[] = {
    "[exp] CB [line]        Continue execution in background mode.",
    nullptr};
const char *const kL22[] = {"[count] d address      Display memory at address.", nullptr};
const char *const kL23[] = {"[count] dis [address]  Disassemble at address.", nullptr};
const char *const kL24[] = {"dn [address]           Disassemble the next instructions.", nullptr};
const char *const kL25[] = {
    "dump address [, [{address|#count}]",
    "             [, [style [width]] [, filename ]]] Dump memory.",
    nullptr};
const char *const kL26[] = {"D                      Delete all breakpoints.", nullptr};
const char *const kL27[] = {"e [file|proc]          Edit or view file or procedure.", nullptr};
const char *const kL28[] = {"address ei             View the code at address.", nullptr};
const char *const kL29[] = {
    "et \"task\"              Select the context of a kernel task.",
    nullptr};
const char *const kL30[] = {
    "f [format]             Set or show the default display format.",
    nullptr};
const char *const kL31[] = {"g line                 Set the program counter to line.", nullptr};
const char *const kL32[] = {
    "address gi             Set the program counter to address.",
    nullptr};
const char *const kL33[] = {"h                      Show the command history.", nullptr};
const char *const kL34[] = {"help [topic]           Show help on topic.", nullptr};
const char *const kL35[] = {"if exp {cmds} [else {cmds}]   Conditional execution.", nullptr};
const char *const kL36[] = {"I                      Show the debugger's state.", nullptr};
const char *const kL37[] = {
    "l [a|b|d|f|g|k|m|p|r|s] [string]  List assertions, breakpoints,",
    "                       directories, files, globals, kernel state data,",
    "                       memory map (of application code sections),",
    "                       procedures, registers and specials.",
    "                       If given, only those starting with string.",
    "  l [func]             List all parameters and locals of func.",
    "  l stack              List parms and locals at given stack depth.",
    nullptr};
const char *const kL38[] = {"L                      Show the current position.", nullptr};
const char *const kL39[] = {"load [options] file    Load a program and its symbols.", nullptr};
const char *const kL40[] = {"address m value        Modify memory at address.", nullptr};
const char *const kL41[] = {"mcp from, to, count    Copy a block of memory.", nullptr};
const char *const kL42[] = {"mf from, to, value     Fill a block of memory.", nullptr};
const char *const kL43[] = {"mF from, to, file      Fill memory from a file.", nullptr};
const char *const kL44[] = {"ms from, to, value     Search memory for value.", nullptr};
const char *const kL45[] = {"M [name [body]]        Define, show or list macros.", nullptr};
const char *const kL46[] = {"[count] n              Step over count source lines.", nullptr};
const char *const kL47[] = {"nC                     Clear the profiling counters.", nullptr};
const char *const kL48[] = {"nU                     Update the profiling display.", nullptr};
const char *const kL49[] = {"N                      Show the next window.", nullptr};
const char *const kL50[] = {
    "o                      Enter interactive transparency mode.",
    "                       Exit with ^D.",
    "  o cmd                One shot monitor/emulator command, with",
    "                       output sent to screen.",
    nullptr};
const char *const kL51[] = {"opt [name [value]]     Set or show an option.", nullptr};
const char *const kL52[] = {"p [proc]               Show the profile of a procedure.", nullptr};
const char *const kL53[] = {"pC                     Clear the coverage counters.", nullptr};
const char *const kL54[] = {"pU                     Update the coverage display.", nullptr};
const char *const kL55[] = {"P                      Show the call stack.", nullptr};
const char *const kL56[] = {
    "q [s|y]                Quit; s saves the settings, y does not.",
    nullptr};
const char *const kL57[] = {"Q                      Report the next stop quietly.", nullptr};
const char *const kL58[] = {"R                      Reset the target and run.", nullptr};
const char *const kL59[] = {"rst                    Reset the target.", nullptr};
const char *const kL60[] = {
    "[count] s              Step count source lines into calls.",
    nullptr};
const char *const kL61[] = {
    "[count] S              Step count source lines over calls.",
    nullptr};
const char *const kL62[] = {
    "[count] si             Step count instructions into calls.",
    nullptr};
const char *const kL63[] = {"st                     Stop the target.", nullptr};
const char *const kL64[] = {
    "[count] Si             Step count instructions over calls.",
    nullptr};
const char *const kL65[] = {"set name value         Set a setting.", nullptr};
const char *const kL66[] = {"unset name             Remove a setting.", nullptr};
const char *const kL67[] = {"echo text              Print text.", nullptr};
const char *const kL68[] = {"save file              Save the macros to file.", nullptr};
const char *const kL69[] = {
    "[stream] sio {i|o} {file|screen} [/format]",
    "                       Open a simulated I/O port.",
    "  [stream] sio d       Delete (ignore) a simulated I/O port.",
    "  [stream] sio p prompt          Change an input stream prompt.",
    "  sio                  List all open streams.",
    nullptr};
const char *const kL70[] = {"[count] t              Show the trace buffer.", nullptr};
const char *const kL71[] = {"T                      Show the stack trace.", nullptr};
const char *const kL72[] = {
    "u                      Run until the current function returns.",
    nullptr};
const char *const kL73[] = {"v [line]               View the source around line.", nullptr};
const char *const kL74[] = {
    "[line] w [number]      Print a window of number lines (default 11)",
    "[line] w [p|n|s|a|d|r|k|c|cd|cr|ck|i|t|ta|h|b|m]",
    "                       Expose and make specified window active.",
    nullptr};
const char *const kL75[] = {"wt                     Wait for a background run to end.", nullptr};
const char *const kL76[] = {"ww                     Show the window layout.", nullptr};
const char *const kL77[] = {"W                      Redraw all windows.", nullptr};
const char *const kL78[] = {
    "ring WW source         Set the sizes of the ring and source",
    "                       windows.",
    nullptr};
const char *const kL79[] = {"[count] x              Leave assertion mode.", nullptr};
const char *const kL80[] = {"z                      Zoom the active window.", nullptr};
const char *const kL81[] = {"Z                      Restore the zoomed window.", nullptr};
const char *const kL82[] = {"<CR>                   Repeat previous command.", nullptr};
const char *const kL83[] = {"<Ctrl-D>               Repeat previous command ten times.", nullptr};
const char *const kL84[] = {"< file                 Playback from file.", nullptr};
const char *const kL85[] = {
    "<< file                Playback with single step from file.",
    nullptr};
const char *const kL86[] = {
    "> file                 Send output to file.",
    "  > {t|f|c}            Turn output on, off, or close it.",
    nullptr};
const char *const kL87[] = {
    ">> file                Record commands to file.",
    "  >> {t|f|c}           Turn recording on, off, or close it.",
    nullptr};
const char *const kL88[] = {">& file                Log target communication to file.", nullptr};
const char *const kL89[] = {"/ string               Search forward for string.", nullptr};
const char *const kL90[] = {"? string               Search backward for string.", nullptr};
const char *const kL91[] = {"<string>               Print the string.", nullptr};
const char *const kL92[] = {"<line>                 Show the source at line.", nullptr};
const char *const kL93[] = {"+ [count]              Move count lines forward.", nullptr};
const char *const kL94[] = {"- [count]              Move count lines backward.", nullptr};
const char *const kL95[] = {
    "<exp>                  Print value of expression using /n format.",
    "  <exp> @ format       Print address of expression.",
    "  <exp> / format       Print value of expression.",
    nullptr};
const char *const kL96[] = {"^                      Move one level up the call stack.", nullptr};
const char *const kL97[] = {"! [command]            Run a shell command.", nullptr};
const char *const kL98[] = {
    "# [[-]number|#]          Re-execute specified command from history.",
    "  # [string]           Re-execute command which starts with string.",
    nullptr};
const char *const kL99[] = {
    "% [[-]number|string|%] Like #, but passes command to line editor.",
    nullptr};

const char *const kNoTopic[] = {"No such help topic", nullptr};
const HelpRefEntry kNoTopicRow = {"nono", kNoTopic};

}  // namespace

const HelpRefEntry help_ref_table[] = {
    {"a", kL0},
    {"A", kL1},
    {"b", kL2},
    {"bb", kL3},
    {"bB", kL4},
    {"bc", kL5},
    {"bd", kL6},
    {"bD", kL7},
    {"bi", kL8},
    {"bI", kL9},
    {"bt", kL10},
    {"bti", kL11},
    {"btI", kL12},
    {"bu", kL13},
    {"bU", kL14},
    {"B", kL15},
    {"cd", kL16},
    {"ce", kL17},
    {"co", kL18},
    {"ct", kL19},
    {"C", kL20},
    {"CB", kL21},
    {"d", kL22},
    {"dis", kL23},
    {"dn", kL24},
    {"dump", kL25},
    {"D", kL26},
    {"e", kL27},
    {"ei", kL28},
    {"et", kL29},
    {"f", kL30},
    {"g", kL31},
    {"gi", kL32},
    {"h", kL33},
    {"help", kL34},
    {"if", kL35},
    {"I", kL36},
    {"l", kL37},
    {"L", kL38},
    {"load", kL39},
    {"m", kL40},
    {"mcp", kL41},
    {"mf", kL42},
    {"mF", kL43},
    {"ms", kL44},
    {"M", kL45},
    {"n", kL46},
    {"nC", kL47},
    {"nU", kL48},
    {"N", kL49},
    {"o", kL50},
    {"opt", kL51},
    {"p", kL52},
    {"pC", kL53},
    {"pU", kL54},
    {"P", kL55},
    {"q", kL56},
    {"Q", kL57},
    {"R", kL58},
    {"rst", kL59},
    {"s", kL60},
    {"S", kL61},
    {"si", kL62},
    {"st", kL63},
    {"Si", kL64},
    {"set", kL65},
    {"unset", kL66},
    {"echo", kL67},
    {"save", kL68},
    {"sio", kL69},
    {"t", kL70},
    {"T", kL71},
    {"u", kL72},
    {"v", kL73},
    {"w", kL74},
    {"wt", kL75},
    {"ww", kL76},
    {"W", kL77},
    {"WW", kL78},
    {"x", kL79},
    {"z", kL80},
    {"Z", kL81},
    {"<CR>", kL82},
    {"<Ctrl-D>", kL83},
    {"<", kL84},
    {"<<", kL85},
    {">", kL86},
    {">>", kL87},
    {">&", kL88},
    {"/", kL89},
    {"?", kL90},
    {"<string>", kL91},
    {"<line>", kL92},
    {"+", kL93},
    {"-", kL94},
    {"<exp>", kL95},
    {"^", kL96},
    {"!", kL97},
    {"#", kL98},
    {"%", kL99},
    {nullptr, nullptr},
};

const HelpRefEntry *HelpFirstReferenceEntry(void) { return help_ref_table; }

int cHelpNrCmdReferences(void) {
    int n = 0;
    while (help_ref_table[n].name)
        n++;
    return n;
}

int HelpLinesInRefEntry(const HelpRefEntry *entry) {
    int n = 0;
    if (entry && entry->lines)
        while (entry->lines[n])
            n++;
    return n;
}

const HelpRefEntry *HelpNoTopicFound(void) { return &kNoTopicRow; }

long HelpRefPage(long value) { return value; }
long Help(long value) { return value; }

const char *h_insert(const char *line) { return line; }
long h_print(long value) { return value; }
const char *h_modify(const char *line) { return line; }
int h_set(const char *) { return 0; }
