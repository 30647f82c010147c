// The data-analysis windows' settings family: the keys with their defaults
// in the one order they are defaulted, copied and deleted, the slots and
// their moves, the template set and the stored update-command lists.
#include "cmd/daw_settings.h"

#include <cstdio>
#include <cstring>

#include "support/res.h"
#include "support/vformat.h"

namespace {

// Keeps the data-analysis windows as flat text settings whose keys are built from a slot prefix
// and a key name. A lookup by name scans the slots below the stored window count and yields a
// prefix, and the helpers then create, copy or delete the family under it. The template set goes
// through the same helpers with its own prefix. Destroying a window copies the later ones down a
// slot, so a prefix or slot number must not be kept across that call.
const char kCfg[] = "daw.cfg";

// The tables of these rows drive defaulting, copying and deleting alike, so a key added to a table
// takes part in all three. A window key used elsewhere but absent here would be lost on a copy and
// survive a delete. The name, the index and the update commands are handled apart.
struct Key {
    const char *name;
    const char *fallback;  // null: not written on creation
};

// The window keys after "name" and "index", in table order.
const Key kWindowKeys[] = {
    {"defined_by_setup", "0"},
    {"processing_mode", "X-T plot"},
    {"history_enabled", "0"},
    {"history_size", "1024"},
    {"x-t.offset", "0"},
    {"x-t.increment", "1"},
    {"FFT.window", "Hanning"},
    {"FFT.sample_frequency", "1000"},
    {"FFT.reference_level_enabled", "0"},
    {"FFT.reference_level", "0"},
    {"FFT.show_phase_enabled", "0"},
    {"eye.display_size", "100"},
    {"eye.offset", "0"},
    {"eye.increment", "1"},
    {"eye.zero_cross_detection_enabled", "0"},
    {"eye.zero_cross_level", "0"},
    {"eye.zero_cross_delay", "10"},
    {"display.style", "line"},
    {"display.autoscale_x", "1"},
    {"display.min_x", "0"},
    {"display.max_x", "0"},
    {"display.autoscale_y", "1"},
    {"display.min_y", "0"},
    {"display.max_y", "0"},
    {"display.autoscale_power", "0"},
    {"display.min_power", "0"},
    {"display.max_power", "0"},
    {"window.rectangle", nullptr},
    {"multi.type", "Bars"},
    {"multi.overlap", "0"},
    {"multi.framesize", "4"},
};

// Written once for source 1 and once for source 2. Each row needs a fallback, because
// WriteDefaults hands it on without the null test it makes for window keys. The generator picks by
// flavour: "0" uses address, type and interleave, "1" uses address_expression, and n_elements
// serves both.
const Key kSourceKeys[] = {
    {"n_elements", "100"},
    {"flavour", "0"},
    {"address", "0"},
    {"address_imag", "0"},
    {"type", "int"},
    {"interleave_enabled", "0"},
    {"interleave", "1"},
    {"interleave_imag", "1"},
    {"address_expression", "((int []) 0)[$i]"},
};

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against fmt; a std::string must be passed as c_str().
std::string Name(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Name(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = text_vformat(fmt, ap);
    va_end(ap);
    return s;
}

// Slot 3 gives "daw.3"; from it SrcKey makes names such as "daw.3.data_source.2.type" and CmdKey
// "daw.3.update_command.0".
std::string Slot(int n) { return Name("daw.%d", n); }
std::string WinKey(const std::string &prefix, const char *key) {
    return Name("%s.%s", prefix.c_str(), key);
}
std::string SrcKey(const std::string &prefix, int s, const char *key) {
    return Name("%s.data_source.%d.%s", prefix.c_str(), s, key);
}
std::string CmdKey(const std::string &prefix, int i) {
    return Name("%s.update_command.%d", prefix.c_str(), i);
}
std::string CountKey(const std::string &prefix) {
    return WinKey(prefix, "update_command.n_commands");
}

int WindowCount(void) { return GetIntRes("n_data_analysis_windows"); }

// The count bounds the loop, so it is read first and deleted last. Without a count the list is
// taken as empty and nothing is touched.
void DeleteCommands(const std::string &prefix) {
    std::string count = CountKey(prefix);
    if (!ResHasValue(count.c_str()))
        return;
    int c = GetIntRes(count.c_str());
    for (int i = 0; i < c; i++)
        DeleteRes(CmdKey(prefix, i).c_str());
    DeleteRes(count.c_str());
}

void DeleteSource(const std::string &prefix, int s) {
    for (const Key &k : kSourceKeys)
        DeleteRes(SrcKey(prefix, s, k.name).c_str());
}

// Leaves the window count alone; a caller that removes a real slot must lower it itself.
void DeleteAll(const std::string &prefix) {
    DeleteCommands(prefix);
    DeleteSource(prefix, 1);
    DeleteSource(prefix, 2);
    for (const Key &k : kWindowKeys)
        DeleteRes(WinKey(prefix, k.name).c_str());
    DeleteRes(WinKey(prefix, "name").c_str());
    DeleteRes(WinKey(prefix, "index").c_str());
}

// Overwrites whatever is there, but leaves the name, the index, the command list and keys without
// a fallback, such as "window.rectangle", as they are.
void WriteDefaults(const std::string &prefix) {
    for (int s = 1; s <= 2; s++)
        for (const Key &k : kSourceKeys)
            SetRes(SrcKey(prefix, s, k.name).c_str(), k.fallback);
    for (const Key &k : kWindowKeys)
        if (k.fallback)
            SetRes(WinKey(prefix, k.name).c_str(), k.fallback);
}

void CopyIfPresent(const std::string &from, const std::string &to) {
    if (ResHasValue(from.c_str())) {
        std::string value = GetRes(from.c_str());  // the store may move it
        SetRes(to.c_str(), value.c_str());
    }
}

// Replaces b's commands and sources by those of a, deleting them first so that what a lacks is
// missing in b too. The window keys are only overwritten: one that a lacks keeps its old value in
// b, unless the caller has cleared b before, as the destroy function does.
void Copy(const std::string &a, const std::string &b) {
    DeleteCommands(b);
    std::string countA = CountKey(a);
    if (ResHasValue(countA.c_str())) {
        int c = GetIntRes(countA.c_str());
        int copied = 0;
        // Stops at the first gap, so that b's list is dense: with a count of 5 and commands 0, 1
        // and 3 present, two are copied and b's count becomes 2.
        while (copied < c && ResHasValue(CmdKey(a, copied).c_str())) {
            CopyIfPresent(CmdKey(a, copied), CmdKey(b, copied));
            copied++;
        }
        if (copied > 0)
            SetIntRes(CountKey(b).c_str(), copied);
    }
    for (int s = 1; s <= 2; s++) {
        DeleteSource(b, s);
        for (const Key &k : kSourceKeys)
            CopyIfPresent(SrcKey(a, s, k.name), SrcKey(b, s, k.name));
    }
    for (const Key &k : kWindowKeys)
        CopyIfPresent(WinKey(a, k.name), WinKey(b, k.name));
    // These two are copied without a test for presence, so b takes over a's identity along with
    // its settings.
    for (const char *k : {"name", "index"}) {
        std::string value = GetRes(WinKey(a, k).c_str());
        SetRes(WinKey(b, k).c_str(), value.c_str());
    }
}

int IndexInUse(int candidate, int count) {
    for (int n = 0; n < count; n++)
        if (GetIntRes(WinKey(Slot(n), "index").c_str()) == candidate)
            return 1;
    return 0;
}

// Appends the window in the first slot above the present ones; the caller has checked the name.
// The index is the smallest positive number not in use, so 2 when 1 and 3 are taken. It stays with
// the window when slots move, and the generator names the window's buffers after it, so two
// windows must not share one.
void CreateWindow(const char *name) {
    int c = WindowCount();
    std::string prefix = Slot(c);
    int index = 1;
    while (IndexInUse(index, c))
        index++;
    SetRes(WinKey(prefix, "name").c_str(), name);
    SetIntRes(WinKey(prefix, "index").c_str(), index);
    DeleteCommands(prefix);
    WriteDefaults(prefix);
    // Raised last, so that the scans by name and index meet the slot only once it is filled.
    SetIntRes("n_data_analysis_windows", c + 1);
}

// The window's prefix, creating the window when missing; "" when none.
std::string FindOrCreate(const char *name) {
    // The reserved name fails this test, so callers coming through here cannot change the backup
    // slot.
    if (!daw_valid_window_name(name))
        return "";
    int n = daw_window_number_from_name(name);
    if (n < 0) {
        CreateWindow(name);
        n = daw_window_number_from_name(name);
    }
    return n < 0 ? "" : Slot(n);
}

// Never creates, and unlike FindOrCreate it accepts the reserved name, which gives "daw.9876".
std::string WindowPrefix(const char *name) {
    int n = daw_window_number_from_name(name);
    return n < 0 ? "" : Slot(n);
}

const char *const kDisplayStyles[] = {"line", "plus", "cross", "bars", nullptr};
// The generator switches on the place in this table plus 1: "X-T plot" is mode 1 and "FFT
// waterfall Complex" mode 7. An entry inserted in the middle would renumber those after it. The
// display styles are switched on in the same way.
const char *const kModes[] = {"X-T plot",      "X-Y plot",          "Eye diagram",
                              "FFT analysis",  "FFT analysis Complex", "FFT waterfall",
                              "FFT waterfall Complex", nullptr};
const char *const kFFTWindows[] = {"rectangular", "triangular", "Hanning", "Blackman-Harris",
                                   nullptr};
const char *const kFrameSizes[] = {"4",    "8",    "16",   "32",   "64",    "128", "256",
                                   "512",  "1024", "2048", "4096", "8192", "16384", nullptr};
const char *const kDisplayLabels[] = {"Bars", "Lines", "Grid", nullptr};
// Runs parallel to kDisplayLabels and has no terminator; it must hold an entry for every label.
const char *const kDisplayKeywords[] = {"bars", "lines", "grid"};

int NumberIn(const char *const *table, const char *name) {
    if (!name)
        return 0;
    for (int i = 0; table[i]; i++)
        if (strcmp(table[i], name) == 0)
            return i + 1;
    return 0;
}

}  // namespace

const char *const daw_element_types[] = {
    "long", "unsigned long", "int",   "unsigned int", "short",  "unsigned short",
    "char", "unsigned char", "float", "double",       "_fract", "long _fract",
    nullptr};

int daw_window_number_from_name(const char *name) {
    if (!name)
        return -1;
    // Answered without looking whether the backup holds any settings, so a number of 0 or more is
    // no proof of that here.
    if (strcmp(name, DAW_RESERVED_NAME) == 0)
        return DAW_BACKUP_SLOT;
    int c = WindowCount();
    for (int n = 0; n < c; n++)
        if (strcmp(GetRes(WinKey(Slot(n), "name").c_str()), name) == 0)
            return n;
    return -1;
}

int daw_valid_window_name(const char *name) {
    if (!name || !*name || strcmp(name, DAW_RESERVED_NAME) == 0)
        return 0;
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, pass; where char is
    // signed they would be negative and fall below 0x20.
    for (const unsigned char *p = (const unsigned char *)name; *p; p++)
        if (*p == '"' || *p == '\\' || *p < 0x20 || *p == 0x7f)
            return 0;
    return 1;
}

int daw_add_new_window_resources(const char *name) {
    if (!daw_valid_window_name(name) || daw_window_number_from_name(name) >= 0)
        return 0;
    CreateWindow(name);
    return 1;
}

int daw_set_default_resources_if_it_doesnt_have_any(const char *name) {
    return !FindOrCreate(name).empty();
}

void daw_destroy_window_resources(const char *name) {
    int n = daw_window_number_from_name(name);
    if (n < 0)
        return;
    int c = WindowCount();
    // With four windows and slot 1 destroyed, slot 2 is copied to 1 and slot 3 to 2; the count
    // then drops to 3 and the stale slot 3 is deleted. For the last slot the loop does not run.
    for (int k = n; k <= c - 2; k++) {
        DeleteAll(Slot(k));
        Copy(Slot(k + 1), Slot(k));
    }
    // Tells a real slot from the backup, which lies above the count and must not lower it.
    if (n < c) {
        SetIntRes("n_data_analysis_windows", c - 1);
        DeleteAll(Slot(c - 1));
    } else {
        DeleteAll(Slot(n));
    }
}

void daw_copy_resources_from_window_to_cfg(const char *name) {
    std::string prefix = WindowPrefix(name);
    if (!prefix.empty())
        Copy(prefix, kCfg);
}

void daw_copy_resources_from_cfg_to_window(const char *name) {
    std::string prefix = WindowPrefix(name);
    if (prefix.empty())
        return;
    Copy(kCfg, prefix);
    // The copied commands were made for the template; the generator deletes them and builds new
    // ones from the window's settings as they now stand.
    daw_generate_update_commands(prefix.c_str());
}

void daw_set_default_cfg_resources(void) {
    // The old commands were built from the values about to be replaced.
    DeleteCommands(kCfg);
    WriteDefaults(kCfg);
}

void daw_destroy_cfg_resources(void) { DeleteAll(kCfg); }

std::string daw_cfg_resources_consistency_check(void) {
    return daw_generate_update_commands(kCfg);
}

int daw_add_update_commands(const char *name, UDFAppendFn emit) {
    std::string prefix = WindowPrefix(name);
    if (prefix.empty())
        return 0;
    int c = GetIntRes(CountKey(prefix).c_str());
    int emitted = 0;
    for (int i = 0; i < c; i++) {
        std::string key = CmdKey(prefix, i);
        if (!ResHasValue(key.c_str()))
            continue;
        // Counts only commands handed on, so a gap in the numbering leaves no stray separator:
        // commands 0 and 2 come out with a single "; " between them.
        if (emitted++)
            emit("; ");
        emit(GetRes(key.c_str()));
    }
    return 1;
}

int daw_clear_update_commands(const char *name) {
    std::string prefix = FindOrCreate(name);
    if (prefix.empty())
        return 0;
    SetRes(WinKey(prefix, "defined_by_setup").c_str(), "0");
    DeleteCommands(prefix);
    return 1;
}

int daw_add_update_command(const char *name, const char *command) {
    std::string prefix = FindOrCreate(name);
    if (prefix.empty() || !command)
        return 0;
    SetRes(WinKey(prefix, "defined_by_setup").c_str(), "0");
    daw_append_update_command_resource(prefix.c_str(), command);
    return 1;
}

void daw_append_update_command_resource(const char *prefix, const char *command) {
    std::string count = CountKey(prefix);
    // Relies on a missing count reading as 0, which is the state DeleteCommands leaves; the first
    // command then becomes number 0.
    int k = GetIntRes(count.c_str());
    SetRes(CmdKey(prefix, k).c_str(), command);
    SetIntRes(count.c_str(), k + 1);
}

const char *const *daw_get_display_styles(void) { return kDisplayStyles; }
const char *const *daw_get_processing_modes(void) { return kModes; }
const char *const *daw_get_FFT_windows(void) { return kFFTWindows; }
const char *const *daw_get_multi_FFT_frame_sizes(void) { return kFrameSizes; }
const char *const *daw_get_multi_FFT_display_modes(void) { return kDisplayLabels; }

int daw_display_style_number(const char *name) { return NumberIn(kDisplayStyles, name); }
int daw_processing_mode_number(const char *name) { return NumberIn(kModes, name); }
int daw_FFT_window_number(const char *name) { return NumberIn(kFFTWindows, name); }

const char *daw_multi_FFT_display_keyword(const char *label) {
    int n = NumberIn(kDisplayLabels, label);
    return n ? kDisplayKeywords[n - 1] : "bars";
}
