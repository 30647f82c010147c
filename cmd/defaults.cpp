// Start-up defaults and derived options. Runs once, after the settings file,
// the overrides and the switches: only what is still unset or out of range is
// defaulted, and the defaults are ordinary settings saved with the session.
#include "cmd/defaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/startup.h"
#include "exec/trace.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "expr/special.h"
#include "support/files.h"
#include "support/output.h"
#include "support/path.h"
#include "support/res.h"
#include "support/sys.h"
#include "support/winres.h"
#include "target/target.h"

// Source stepping holds until ApplyDisplaySettings copies srcwin_stepmode in here unchecked.
// DefaultStartupSettings is what confines that setting to 1 or 2, so it has to run first.
int StepType = 1;

namespace {

struct Colour {
    const char *name;
    long value;
};

// A value from this table is written only when the stored text does not begin with a decimal
// number, so a colour already saved wins.
const Colour kColours[] = {
    {"desktop_color_exe_foregr", 0x0BFFFFFF}, {"desktop_color_exe_backgr", 0x030000FF},
    {"coverage_color_r_fore", 0x07000000},    {"coverage_color_w_fore", 0x0BFFFFFF},
    {"coverage_color_x_fore", 0x0BFFFFFF},    {"coverage_color_rw_fore", 0x0BFFFFFF},
    {"coverage_color_rx_fore", 0x0200FF00},   {"coverage_color_wx_fore", 0x01FF0000},
    {"coverage_color_rwx_fore", 0x05FF00FF},  {"coverage_color_r_back", 0x0200FF00},
    {"coverage_color_w_back", 0x01FF0000},    {"coverage_color_x_back", 0x030000FF},
    {"coverage_color_rw_back", 0x05FF00FF},   {"coverage_color_rx_back", 0x030000FF},
    {"coverage_color_wx_back", 0x030000FF},   {"coverage_color_rwx_back", 0x030000FF}};

// A size read once: below 1 becomes the default silently, above the limit
// the limit with the message.
void default_size(const char *name, long dflt, unsigned long limit, const char *msg) {
    long v = GetLongRes(name);
    // Testing for values below 1 first means the cast to unsigned long only sees positive numbers.
    // For init_assert_max, 0 and -5 both become 100, while 250 stays.
    if (v < 1)
        SetLongRes(name, dflt);
    else if ((unsigned long)v > limit) {
        SetLongRes(name, (long)limit);
        StartupPrintf(msg, (unsigned)limit);
    }
}

// Stored text is kept whatever it says. GetRes has to return a string here, as the result is
// dereferenced at once.
void default_bool_if_empty(const char *name, int flag) {
    if (!*GetRes(name))
        SetBoolRes(name, flag);
}

void default_bool_if_missing(const char *name, int flag) {
    if (!ResHasValue(name))
        SetBoolRes(name, flag);
}

} // namespace

// Replaces the setting whatever it held before: "../etc" as relpath resolves it if that directory
// exists, else the program directory, else ".", stored as an absolute path.
void ValidateEtcDirResource(void) {
    char *dir = relpath(nullptr, nullptr, "../etc");
    if (!dir || !silent_dir_exists(dir)) {
        free(dir);
        // The program directory itself (the saved text, not a copy).
        const char *own = relpath(nullptr, nullptr, nullptr);
        // Duplicated so that dir is heap memory on both paths and the one free below fits; own
        // itself must not be freed.
        dir = strdup(own && *own ? own : ".");
    }
    // A failed strdup leaves dir null, hence the second fallback to ".".
    char *abs = AbsPathName(dir ? dir : ".");
    free(dir);
    if (abs)
        SetRes("qpkstartup_etc_dir", abs);
    free(abs);
}

void DefaultStartupSettings(void) {
    ensure_absolute_tcfg_filename();
    if (GetIntRes("bgnd_exec_update_interval") < 1)
        SetIntRes("bgnd_exec_update_interval", 2);
    default_bool_if_empty("desktop_options_save", 1);
    default_bool_if_empty("srcwin_symbolic_asm", 1);
    default_bool_if_empty("srcwin_autoswitch", 1);
    int step = GetIntRes("srcwin_stepmode");
    if (step != 1 && step != 2)
        SetIntRes("srcwin_stepmode", 1);
    if (GetIntRes("desktop_fontsize") < 1)
        SetIntRes("desktop_fontsize", 10);
    for (const Colour &c : kColours) {
        long v;
        // Text that starts with a decimal number counts as set, whatever follows it. Empty text
        // gives EOF and other text gives 0, and both bring in the table's value.
        if (sscanf(GetRes(c.name), "%ld", &v) != 1)
            SetLongRes(c.name, c.value);
    }
    default_size("init_assert_max", 100, INIT_ASSERT_LIMIT,
                 "number of assertions is too large - set to %u\n");
    default_size("init_special_max", 26, INIT_SPECIAL_LIMIT,
                 "number of specials is too large - set to %u\n");
    default_size("init_ctrace_max", 32, INIT_CTRACE_LIMIT,
                 "trace buffer size is too large - set to %u\n");
    // These four have no upper limit and no message: 16 becomes 100, 17 stays.
    for (const char *name :
         {"init_history_max", "init_command_max", "init_emul_max", "init_trace_out_max"})
        if (GetLongRes(name) < 17)
            SetLongRes(name, 100);
    ValidateEtcDirResource();
    char rwe[32];
    snprintf(rwe, sizeof rwe, "rwe_%s%d", "", 0);
    if (!*GetRes(rwe))
        SetIntRes(rwe, -1);
    default_bool_if_missing("fss_enabled", 1);
    default_bool_if_missing("fss_log_all", 0);
    default_bool_if_missing("fss_log_error", 1);
    // The base is an allocated string that this block must free. The names are built by plain
    // appending, so the base has to bring its own separator.
    if (char *base = win_res_get_default_resource_base(win_res_get_resource_base("terminal", nullptr))) {
        std::string width = std::string(base) + "width";
        std::string height = std::string(base) + "height";
        // Width and height are defaulted independently: a stored width of 132 with a height of 0
        // gives 132 by 24.
        if (GetIntRes(width.c_str()) == 0)
            SetIntRes(width.c_str(), 80);
        if (GetIntRes(height.c_str()) == 0)
            SetIntRes(height.c_str(), 24);
        free(base);
    }
}

// --- Address formats -------------------------------------------------------

int ConvertAdrFormat(const char *src, char *dst, int size, char repl) {
    if (!dst || size <= 0)
        return 1;
    dst[0] = '\0';
    if (!src)
        return 0;
    int n = 0;
    int changes = 0;
    bool first = true;
    // Writes one character; false (destination terminated, full) when it
    // would take the last byte.
    auto put = [&](char c) {
        // The last byte stays reserved for the terminator: with size 4, three characters go in and
        // the fourth is refused, so n never passes size - 1.
        if (n + 1 >= size) {
            dst[n] = '\0';
            return false;
        }
        dst[n++] = c;
        return true;
    };
    const char *p = src;
    while (*p) {
        if (*p != '%') {
            if (!put(*p++))
                return 1;
            continue;
        }
        // Both percent signs are copied because dst is itself a format. The pair is neither a
        // change nor the one conversion allowed.
        if (p[1] == '%') {
            if (!put('%') || !put('%'))
                return 1;
            p += 2;
            continue;
        }
        p++;
        // The finished format gets a single address, so a second conversion would read an argument
        // that is not there. "%lx:%lx" becomes "%lx:" with one change.
        if (!first) {
            // Further conversions go, with their flags, width and precision.
            while (*p && strchr("-+ 0#", *p))
                p++;
            while (*p == '*' || (*p >= '0' && *p <= '9'))
                p++;
            if (*p == '.') {
                p++;
                while (*p == '*' || (*p >= '0' && *p <= '9'))
                    p++;
            }
            while (*p && strchr("hlLqjzt", *p))
                p++;
            if (*p)
                p++;
            changes++;
            continue;
        }
        first = false;
        if (!put('%'))
            return 1;
        // strchr also finds the terminating zero of its set, so without the test of *p this loop
        // would run past the end of the format.
        while (*p && strchr("-+ 0#", *p))
            if (!put(*p++))
                return 1;
        // A "*" would take an int argument ahead of the address, so it is dropped and counted;
        // ".*" below goes together with its dot.
        if (*p == '*') {
            p++;
            changes++;
        }
        while (*p >= '0' && *p <= '9')
            if (!put(*p++))
                return 1;
        if (*p == '.') {
            if (p[1] == '*') {
                p += 2;
                changes++;
            } else {
                if (!put(*p++))
                    return 1;
                while (*p >= '0' && *p <= '9')
                    if (!put(*p++))
                        return 1;
            }
        }
        // The "l" is written in either case, and counts as a change only if it was absent: "%08x"
        // becomes "%08lx" with one change.
        if (*p == 'l')
            p++;
        else
            changes++;
        if (!put('l'))
            return 1;
        if (*p && strchr("cdioxXu", *p)) {
            if (!put(*p++))
                return 1;
        } else {
            // An unsuitable conversion gives way to repl: with 'X', "%s" becomes "%lX" and counts
            // two changes, one for the added "l". At the end of the text p stays on the
            // terminator.
            if (*p)
                p++;
            changes++;
            if (!put(repl))
                return 1;
        }
    }
    dst[n] = '\0';
    return changes;
}

// An empty format passes, null does not. After an accepted conversion p rests on its last
// character, and the loop's own p++ steps off it.
int AdrFormatIsSafe(const char *fmt) {
    if (!fmt)
        return 0;
    int conversions = 0;
    for (const char *p = fmt; *p; p++) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        if (++conversions > 1)
            return 0;
        p++;
        while (*p && strchr("-+ 0#", *p))
            p++;
        int digits = 0;
        // The pre-increment is never zero, so it only counts. In "%08lx" the 0 is already taken as
        // a flag, leaving one digit; "%120lx" has three and is refused.
        while (*p >= '0' && *p <= '9' && ++digits)
            p++;
        if (digits > 2)
            return 0;
        if (*p == '.') {
            p++;
            digits = 0;
            while (*p >= '0' && *p <= '9' && ++digits)
                p++;
            if (digits > 2)
                return 0;
        }
        // A "*" as width or precision also fails here, since nothing above steps over it.
        if (*p != 'l')
            return 0;
        p++;
        if (!*p || !strchr("cdioxXu", *p))
            return 0;
    }
    return 1;
}

// --- Option globals -------------------------------------------------------------

void ApplyDisplaySettings(void) {
    victMax = (int16_t)GetIntRes("init_ctrace_max");
    vcaseMod = 0;
    o_symbols = GetBoolRes("srcwin_symbolic_asm");
    o_autosrc = GetBoolRes("srcwin_autoswitch");
    o_asmhex = GetBoolRes("srcwin_asm_hex_opcodes");
    o_pipeline = GetBoolRes("srcwin_asm_pipeline");
    o_src_line_nr = GetBoolRes("srcwin_src_line_nrs");
    o_src_merge_limit = GetIntRes("srcwin_src_merge_limit");
    if (o_src_merge_limit < 0)
        o_src_merge_limit = 0;
    StepType = GetIntRes("srcwin_stepmode");

    // Only the first letter counts. Octal and hex serve signed and unsigned alike; anything else,
    // empty text included, splits them into decimal and unsigned.
    const char *intDf = GetRes("tdefault_int");
    if (intDf[0] == 'o') {
        viIntDf = viUintDf = dfOctal;
    } else if (intDf[0] == 'x') {
        viIntDf = viUintDf = dfHex;
    } else {
        viIntDf = dfDecimal;
        viUintDf = dfUnsigned;
    }
    switch (GetRes("tdefault_flt")[0]) {
    case 'e': viFltDf = dfExponent; break;
    case 'f': viFltDf = dfFixed; break;
    default: viFltDf = dfGeneral; break;
    }
    switch (GetRes("tdefault_char")[0]) {
    case 'd': viCharDf = dfDecimal; break;
    case 'o': viCharDf = dfOctal; break;
    case 'u': viCharDf = dfUnsigned; break;
    case 'x': viCharDf = dfHex; break;
    default: viCharDf = dfChar; break;
    }
    // A stored address format passes through the same rewriting as the "f"
    // command, and only a format that prints one address is kept.
    const char *adr = GetRes("tdefault_adr");
    if (*adr) {
        // The count of changes is not needed, as the result is judged by the check below: "%120lx"
        // comes through unaltered, fails there and leaves vsbFmt empty. An empty setting leaves
        // vsbFmt as it was.
        ConvertAdrFormat(adr, vsbFmt, CB_ADR_TEXT + 1, 'X');
        vsbFmt[CB_ADR_TEXT] = '\0';
        if (!AdrFormatIsSafe(vsbFmt))
            vsbFmt[0] = '\0';
    }
    vfNoShowASCII = GetBoolRes("tdefault_str");
}
