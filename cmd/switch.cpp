// Program command-line switches: the switch table, cmdsw and cmdstr, and the
// one mapping of switches to settings at start-up. Settings overrides
// ("--name=value") are not switches; they begin with "-" and so only end the
// values of the switch before them.
#include "cmd/switch.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/display/dspkit.h"
#include "instrument/gdi.h"
#include "support/files.h"
#include "support/output.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"
#include "symbols/symsrc.h"

char *vsbDebugName = nullptr;
int vfBreakOnIFetch = 0;
int vfOldAMC = 0;
int vfUserstackmodel = 0;

const char *const CL_SynTab[CL_N_SWITCHES] = {
    "-V",  "",    "-a",   "-b",  "-bi",  "-c",  "-C",   "-cf",  "-cp",  "-cs",  "-sd",
    "-db", "-ex", "-E",   "-h",  "-i",   "-ie", "-io",  "-iv",  "-I",   "-l",   "-L",
    "-n",  "-nw", "-o",   "-or", "-p",   "-P",  "-r",   "-R",   "-s",   "-S",   "-T",
    "-tsr", "-X", "-1",   "-?",  "-D",   "-dsc", "-em", "-tcfg", "-G",  "-argv", "-USM"};

const SwitchProperties CL_SemTab[CL_N_SWITCHES] = {
    {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, // -V .. -bi
    {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, // -c .. -cs
    {1, 1, 1, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, // -sd .. -h
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, // -i .. -I
    {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, // -l .. -o
    {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, // -or .. -R
    {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, // -s .. -X
    {0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, // -1 .. -em
    {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};             // -tcfg .. -USM

static const char kPrefix[] = "Internal Error (cmdstr): ";
static char sbEmpty[1] = "";

int cmdsw(int n, int argc, char **argv) {
    if (n < 0 || n >= CL_N_SWITCHES) {
        dspkit_post_error("%sCommand switch field %d unknown for this program", kPrefix, n);
        return 0;
    }
    for (int i = 1; i < argc && argv && argv[i]; i++)
        if (strcmp(argv[i], CL_SynTab[n]) == 0)
            return 1;
    return 0;
}

const char *cmdstr(int n, int k, int argc, char **argv) {
    if (n < 0 || n >= CL_N_SWITCHES) {
        dspkit_post_error("%sCommand switch field %d unknown", kPrefix, n);
        return nullptr;
    }
    const SwitchProperties &sp = CL_SemTab[n];
    if (!sp.takesStrings) {
        dspkit_post_error("%sCommand switch field %d never has a string", kPrefix, n);
        return nullptr;
    }
    if (k <= 0) {
        dspkit_post_error("%sSubfield %d in command switch field %d is <= 0", kPrefix, k, n);
        return nullptr;
    }
    if (k > 1 && !sp.severalStrings) {
        dspkit_post_error("%sCommand switch field %d only takes 1 string", kPrefix, n);
        return nullptr;
    }
    if (!argv)
        return nullptr;
    if (n == SW_PROGRAM) {
        for (int i = 1; i <= k; i++)
            if (i >= argc || !argv[i] || argv[i][0] == '-')
                return nullptr;
        return argv[k][0] == '+' ? sbEmpty : argv[k];
    }
    const char *text = CL_SynTab[n];
    int field = 0;
    for (int i = 1; i < argc && argv[i]; i++) {
        if (strcmp(argv[i], text) != 0)
            continue;
        int j = i + 1;
        if (j >= argc || !argv[j] || argv[j][0] == '-') {
            if (++field == k) {
                if (sp.valueRequired) {
                    dspkit_post_note("Command line switch %s ignored; value required", text);
                    return nullptr;
                }
                return sbEmpty;
            }
            continue;
        }
        for (; j < argc && argv[j] && argv[j][0] != '-'; j++)
            if (++field == k)
                return argv[j];
        if (j >= argc || !argv[j])
            break;
        i = j - 1;
    }
    return nullptr;
}

// Stores the value of switch n under name; a missing value changes nothing.
static void set_from_switch(const char *name, int n, int argc, char **argv) {
    const char *value = cmdstr(n, 1, argc, argv);
    if (value)
        SetRes(name, value);
}

// The fields of a link description after its first, into the settings in
// order; missing fields leave their setting.
static void set_fields(char *rest, const char *const *names, int count) {
    for (int i = 0; i < count && rest; i++) {
        char *comma = strchr(rest, ',');
        if (comma)
            *comma = '\0';
        SetRes(names[i], rest);
        rest = comma ? comma + 1 : nullptr;
    }
}

static void isa_field(const char *name, char *&rest) {
    if (!rest) {
        SetRes(name, "");
        return;
    }
    char *comma = strchr(rest, ',');
    if (comma)
        *comma = '\0';
    if (!*rest) {
        SetRes(name, "");
    } else {
        unsigned long v = strtoul(rest, nullptr, 16);
        char text[32];
        snprintf(text, sizeof text, "%ld", (long)v);
        SetRes(name, text);
    }
    rest = comma ? comma + 1 : nullptr;
}

// "-D kind,field,...": the link kind and its settings.
static void map_link_description(const char *value) {
    std::string copy(value);
    char *text = copy.data();
    char *comma = strchr(text, ',');
    char *rest = nullptr;
    if (comma) {
        *comma = '\0';
        rest = comma + 1;
    }
    for (char *p = text; *p; p++)
        *p = (char)toupper((unsigned char)*p);
    if (strcmp(text, "RS232") == 0) {
        static const char *const names[] = {"em_comm_ioport", "em_comm_baud"};
        SetRes("em_comm_dlinktype", "serial");
        set_fields(rest, names, 2);
    } else if (strncmp(text, "TCP", 3) == 0) {
        static const char *const names[] = {"em_comm_tcphost", "em_comm_tcpport"};
        SetRes("em_comm_dlinktype", "tcpip");
        set_fields(rest, names, 2);
    } else if (strcmp(text, "DEV") == 0) {
        static const char *const names[] = {"em_comm_ioport"};
        SetRes("em_comm_dlinktype", "device_file");
        set_fields(rest, names, 1);
    } else if (strcmp(text, "EPC") == 0) {
        static const char *const names[] = {"em_comm_ioport"};
        SetRes("em_comm_dlinktype", "epc");
        set_fields(rest, names, 1);
    } else if (strcmp(text, "PARALLEL") == 0) {
        static const char *const names[] = {"em_comm_parallelport"};
        SetRes("em_comm_dlinktype", "parallel");
        set_fields(rest, names, 1);
    } else if (strncmp(text, "ISA", 3) == 0) {
        SetRes("em_comm_dlinktype", "isa_bus");
        isa_field("em_comm_ioport", rest);
        isa_field("em_comm_membase", rest);
    } else if (strncmp(text, "CAN", 3) == 0) {
        static const char *const names[] = {"em_comm_can_baud",     "em_comm_can_targ_id",
                                            "em_comm_can_long_addr", "em_comm_can_timeout",
                                            "em_comm_can_host_if",  "em_comm_can_host_port"};
        SetRes("em_comm_dlinktype", "can_bus");
        set_fields(rest, names, 6);
        if (!*GetRes("em_comm_ioport"))
            SetRes("em_comm_ioport", "COM1:");
        if (!*GetRes("em_comm_baud"))
            SetRes("em_comm_baud", "19200");
    }
}

// Source search path: the stored list (or "."), then every "-sd" value.
static void map_source_dirs(int argc, char **argv) {
    std::string dirs = GetRes("qpkstartup_source_dirs");
    if (dirs.empty())
        dirs = ".";
    for (int k = 1;; k++) {
        const char *dir = cmdstr(SW_SOURCE_DIR, k, argc, argv);
        if (!dir)
            break;
        dirs += ' ';
        dirs += dir;
    }
    SetRes("qpkstartup_source_dirs", dirs.c_str());
    // The setting separates directories by blanks, the search path by ";".
    std::string list = dirs;
    for (char &c : list)
        if (c == ' ')
            c = ';';
    InstallSrcSearchPath(list.c_str());
}

// The switch whose text is arg (the program file's empty text aside), or -1.
static int switch_of(const char *arg) {
    for (int n = 0; n < CL_N_SWITCHES; n++)
        if (n != SW_PROGRAM && strcmp(arg, CL_SynTab[n]) == 0)
            return n;
    return -1;
}

// An argument that is not the first and that no switch before it takes is
// used by nothing: most often a program file given after the switches,
// where the lookups never see it. The session goes on without it. What
// follows a word that is no switch of ours (nor a settings override, which
// takes nothing) may be that word's own value: it is left alone.
static void warn_unused_arguments(int argc, char **argv) {
    const int kAny = -1;
    int room = 0;  // values the word before may still take; kAny: any number
    for (int i = 1; i < argc && argv[i]; i++) {
        const char *arg = argv[i];
        if (arg[0] == '-') {
            int n = switch_of(arg);
            if (n >= 0)
                room = !CL_SemTab[n].takesStrings ? 0 : CL_SemTab[n].severalStrings ? kAny : 1;
            else
                room = strncmp(arg, "--", 2) == 0 && arg[2] ? 0 : kAny;
            continue;
        }
        if (i == 1 || !arg[0])
            continue;
        if (room != 0) {
            if (room > 0)
                room--;
            continue;
        }
        fprintf(stderr, "%s: argument \"%s\" ignored: the program file must be the first argument\n",
                vsbDebugName && *vsbDebugName ? vsbDebugName : "qpk", arg);
    }
}

int MapSwitchesToSettings(int argc, char **argv) {
    free(vsbDebugName);
    vsbDebugName = decomppn(FN_FN, argc > 0 && argv && argv[0] ? argv[0] : "");
    if (argv)
        warn_unused_arguments(argc, argv);

    set_from_switch("init_assert_max", SW_ASSERT, argc, argv);
    set_from_switch("init_ctrace_max", SW_CTRACE, argc, argv);
    set_from_switch("init_special_max", SW_SPECIALS, argc, argv);
    set_from_switch("load_application_bias", SW_BIAS, argc, argv);

    if (cmdsw(SW_DOWNLOAD_ONCE, argc, argv))
        SetBoolRes("#autostart_dn_once", 1);
    if (cmdsw(SW_EMU_PLAYBACK, argc, argv))
        SetBoolRes("emustartup_enter_xparen_mode", 1);

    if (const char *program = cmdstr(SW_PROGRAM, 1, argc, argv)) {
        SetRes("load_application_file", program);
        if (*GetRes("load_application_file"))
            SetBoolRes("#autostart_once", 1);
    }

    if (cmdsw(SW_EMU_PLAYBACK, argc, argv)) {
        const char *file = cmdstr(SW_EMU_PLAYBACK, 1, argc, argv);
        if (file && *file) {
            SetRes("emupback_file", file);
            SetBoolRes("emupback_autostart", 1);
            SetBoolRes("emupback_continuous", 1);
        }
    }

    if (const char *file = cmdstr(SW_PLAYBACK, 1, argc, argv)) {
        SetRes("qpkpback_file", file);
        SetBoolRes("qpkpback_autostart", 1);
        SetBoolRes("qpkpback_continuous", 1);
    }
    if (const char *file = cmdstr(SW_PLAYBACK_ONCE, 1, argc, argv)) {
        SetRes("qpkpback_file", file);
        SetBoolRes("qpkpback_autostart", 1);
        SetBoolRes("qpkpback_continuous", 0);
    }
    if (const char *file = cmdstr(SW_RECORD, 1, argc, argv)) {
        SetRes("record_file", file);
        SetBoolRes("record_autostart", 1);
    }
    if (const char *file = cmdstr(SW_OUTPUT_LOG, 1, argc, argv)) {
        SetRes("cmdio_log_file", file);
        SetBoolRes("cmdio_log_autostart", 1);
    }
    if (const char *file = cmdstr(SW_RAW_LOG, 1, argc, argv)) {
        SetRes("rawio_log_file", file);
        SetBoolRes("rawio_log_autostart", 1);
    }

    if (const char *cfg = cmdstr(SW_TARGET_CFG, 1, argc, argv)) {
        std::string typed(cfg);
        SetRes("qpkstartup_target_cfg", typed.c_str());
        std::string cpu = GetTargetConfigRes("cpu_typewas");
        if (!cpu.empty())
            SetRes("cpu_type", cpu.c_str());
        DeleteAllVolatileTargetConfigRes();
        ensure_absolute_tcfg_filename();
        std::string path = GetRes("qpkstartup_target_cfg");
        if (!ReadAndInterpretTargetConfigResourceFile(path.c_str(), 1))
            DisplayNote("Cannot read target config file \"%s\"\n", typed.c_str());
    }

    set_from_switch("gdi_execution_environment", SW_EXEC_ENV, argc, argv);
    set_from_switch("em_comm_timeout", SW_TIMEOUT, argc, argv);
    set_from_switch("cpu_type", SW_CPU, argc, argv);
    set_from_switch("em_comm_baud", SW_BAUD, argc, argv);

    if (const char *link = cmdstr(SW_LINK, 1, argc, argv))
        map_link_description(link);

    vfBreakOnIFetch = cmdsw(SW_BREAK_IFETCH, argc, argv);
    vfOldAMC = cmdsw(SW_OLD_AMC, argc, argv);
    vfCommDebug = cmdsw(SW_COMM_DEBUG, argc, argv);

    if (const char *model = cmdstr(SW_USER_STACK_MODEL, 1, argc, argv))
        vfUserstackmodel = (model[0] == 'm' || model[0] == 'M') ? 'm' : 1;

    map_source_dirs(argc, argv);
    return argc;
}
