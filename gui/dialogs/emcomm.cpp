// The target communication dialog: the link kind to the instrument and its
// parameters, stored as the "em_comm_" settings that the instrument layer
// reads when it connects. A changed kind, or a changed parameter that the
// connection depends on, clears the flag that the instrument was
// initialised, so the set-up after the dialog connects anew. Every field is
// read in full or refused: a cut value would be another port or host.
#include "gui/dialogs/emcomm.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/connect.h"
#include "cpu/glue.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "instrument/emio.h"
#include "instrument/gdi.h"
#include "record/process.h"
#include "support/res.h"
#include "target/di.h"

namespace {

// Carries link settings between the stored resources and a dialog whose visible controls depend on
// the chosen link kind. At creation the handler fills the lists and fields and keeps the starting
// values in vSnap; choosing another kind swaps the control groups. OK reads the fields of the
// chosen kind, stores them, and compares the settings with vSnap to decide whether
// vfEmInitExecuted is cleared. kKindsTable joins the parts, giving each kind its list text,
// setting word, capability bit and controls. Two smaller dialogs, one showing a message and one
// holding a start-up option, follow the same event pattern.
enum {
    kOk = 1, kCancel = 2, kState = 3, kHelp = 4, kKinds = 6, kSerialPort = 9, kSerialBaud = 11, kTimeout = 13,
    kXon = 15, kRts = 16, kNone = 17, kExclusive = 18, kTcpHost = 20, kTcpPort = 22, kParallelPort = 24,
    kCheck = 25, kAuxDownload = 29, kIsaBase = 32, kCanTarget = 38, kCanBaud = 40, kCanTimeout = 42,
    kCanLongAddr = 43, kCanHostIf = 45, kCanHostPort = 47, kCanSerialPort = 49, kCanSerialBaud = 50
};
// Longest field text accepted, in bytes. Buffers of kFieldMax + 2 have room for one character more
// and the terminating zero.
enum { kFieldMax = 79 };

// text is both the list row and the key for KindByText, word is what the setting stores, and bit
// is tested against the instrument's mask. controls are the ids shown for this kind and hidden for
// the others; focus is the control that gets the input focus.
struct Kind {
    const char *text, *word;
    unsigned bit;
    std::vector<int> controls;
    int focus;
};

// In the cyclic order of the supported-kind search.
const Kind kKindsTable[] = {
    {"Serial", "serial", DI_COMM_RS232, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 26}, kSerialPort},
    {"TCP/IP", "tcpip", DI_COMM_TCPIP, {19, 20, 21, 22, 28}, kTcpHost},
    {"Parallel", "parallel", DI_COMM_PARALLEL, {23, 24, 27}, kParallelPort},
    {"ISA Bus", "isa_bus", 0x4000, {30, 31, 32, 33, 34}, kIsaBase},
    {"CAN Bus", "can_bus", DI_COMM_CAN,
     {35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}, kCanTarget},
};
// invoke_dlg114 opens the dialog only when the instrument's mask has at least one of these bits.
constexpr unsigned kAllKinds = 0xC109;
// Runs parallel to kShakeWords: the button at an index stands for the word at the same index, so
// kRts goes with "rts". Both must keep the same order and length.
const int kShakes[] = {kXon, kRts, kNone};
const char *const kShakeWords[] = {"xon", "rts", "none"};

// Without a target no kind counts as supported by the instrument.
unsigned Mask() { return v ? (unsigned)v->features.dccCommTypes : 0u; }

// The match is exact, including case. Unlike KindByWord this returns null for an unknown text,
// which lets callers tell that no kind is chosen.
const Kind *KindByText(const std::string &text) {
    for (const Kind &k : kKindsTable)
        if (text == k.text)
            return &k;
    return nullptr;
}

// An unknown or empty word gives the first entry, Serial. That includes the "-" that Ok stores
// when no kind is selected.
const Kind *KindByWord(const std::string &word) {
    for (const Kind &k : kKindsTable)
        if (word == k.word)
            return &k;
    return &kKindsTable[0];
}

std::string Res(const char *name) {
    const char *r = GetRes(name);
    return r ? r : "";
}

// The serial library's ports and speeds, built once.
std::vector<std::string> vPorts, vSpeeds;

// An argument of 1 starts each enumeration and 0 continues it, until null or speed 0 ends it. A
// list that came out empty is asked for again at the next call.
void BuildSerialLists() {
    if (vPorts.empty())
        for (const char *p = emdefault_serial_port(1); p; p = emdefault_serial_port(0))
            vPorts.emplace_back(p);
    if (vSpeeds.empty())
        for (int s = emdefault_serial_speed(1); s; s = emdefault_serial_speed(0))
            vSpeeds.push_back(std::to_string(s));
}

// The instrument's acceptable values of the attribute, else the fallback.
std::vector<std::string> Acceptable(unsigned channel, const char *attr, std::vector<std::string> fallback) {
    // The result has at least one row, an empty string if need be, so FillCombo can take its first
    // item. The fallback serves only when the query fails or gives no list; a successful query
    // with an empty list yields the one empty row.
    char **entries = nullptr;
    std::vector<std::string> out;
    if (gdi_DiCommGetAcceptableSettings((DiCommT)channel, attr, &entries, nullptr) == 0 && entries) {
        for (char **e = entries; *e; e++)
            out.emplace_back(*e);
        return out.empty() ? std::vector<std::string>{""} : out;
    }
    return fallback.empty() ? std::vector<std::string>{""} : fallback;
}

// The field shows the stored value even when it is not among the items, and the first item when
// nothing is stored. False means that the control is missing or that a row could not be added.
bool FillCombo(WINDOW dlg, int id, const std::vector<std::string> &items, const std::string &value) {
    WINDOW c = dlg_ctl(dlg, id);
    if (!c)
        return false;
    xvt_list_clear(c);
    bool ok = true;
    // The add stands before && so that the remaining rows are still tried after one has failed.
    for (const std::string &s : items)
        ok = xvt_list_add(c, -1, s.c_str()) && ok;
    xvt_vobj_set_title(c, (value.empty() ? (items.empty() ? std::string() : items[0]) : value).c_str());
    return ok;
}

// One snapshot for the whole program: Create fills it, Ok compares against it, and E_DESTROY
// empties it. It therefore serves one open dialog at a time.
CommDialogSnapshot vSnap;

void Create(WINDOW dlg) {
    unsigned mask = Mask();
    std::vector<std::string> offered;
    // This is the order of the rows on screen. It differs from kKindsTable, whose order steers the
    // search for a supported kind.
    for (const char *text : {"Serial", "Parallel", "TCP/IP", "ISA Bus", "CAN Bus"}) {
        const Kind *k = KindByText(text);
        // TCP/IP is offered by what EmLanAvailable reports, the other kinds by their bit in the
        // instrument's mask.
        bool on = k->bit == DI_COMM_TCPIP ? EmLanAvailable() != 0 : (mask & k->bit) != 0;
        if (on)
            offered.emplace_back(text);
    }
    if (WINDOW list = dlg_ctl(dlg, kKinds)) {
        xvt_list_clear(list);
        for (const std::string &s : offered)
            xvt_list_add(list, -1, s.c_str());
    }
    BuildSerialLists();
    // em_comm_ioport is shared: the serial port, the ISA port base and the CAN serial port all
    // show it and store into it. The two serial speed fields share em_comm_baud in the same way.
    std::string ioport = Res("em_comm_ioport"), baud = Res("em_comm_baud");
    if (!FillCombo(dlg, kSerialPort, vPorts, ioport))
        xvt_dm_post_error("Port listedit init failed");
    if (!FillCombo(dlg, kSerialBaud, vSpeeds, baud))
        xvt_dm_post_error("Baudrate listedit init failed");
    if (mask & DI_COMM_PARALLEL) {
        if (!FillCombo(dlg, kParallelPort,
                       Acceptable(DI_COMM_PARALLEL, "szPortName", {"LPT1:", "LPT2:", "LPT3:", "LPT4:"}),
                       Res("em_comm_parallelport")))
            xvt_dm_post_error("Listedit init failed");
    }
    // Kept outside the block because the snapshot below takes it with the default filled in. If
    // nothing was stored and the user accepts the "23" shown, Ok finds no change in the port.
    std::string tcpport;
    if (EmLanAvailable()) {
        dlg_set_text(dlg, kTcpHost, Res("em_comm_tcphost").c_str());
        tcpport = Res("em_comm_tcpport");
        if (tcpport.empty())
            tcpport = "23";
        dlg_set_text(dlg, kTcpPort, tcpport.c_str());
    }
    if (mask & 0x4000)
        FillCombo(dlg, kIsaBase, Acceptable(0x4000, "dnPortBase", {"256", "512"}), ioport);
    if (mask & DI_COMM_CAN) {
        dlg_set_text(dlg, kCanTarget, Res("em_comm_can_targ_id").c_str());
        std::string timeout = Res("em_comm_can_timeout");
        dlg_set_text(dlg, kCanTimeout, timeout.empty() ? "1.0" : timeout.c_str());
        dlg_check(dlg, kCanLongAddr, GetBoolRes("em_comm_can_long_addr") != 0);
        FillCombo(dlg, kCanSerialPort, vPorts, ioport);
        FillCombo(dlg, kCanSerialBaud, vSpeeds, baud);
        std::string port = Res("em_comm_can_host_port");
        FillCombo(dlg, kCanHostPort, {"0", "1", "2", "3", "4"}, port.empty() ? "0" : port);
        FillCombo(dlg, kCanBaud, Acceptable(DI_COMM_CAN, "dnBaudRate", {}), Res("em_comm_can_baud"));
        FillCombo(dlg, kCanHostIf, Acceptable(DI_COMM_CAN, "dnHostInterfaceNumber", {"1"}),
                  Res("em_comm_can_host_if"));
    }
    const Kind *stored = KindByWord(Res("em_comm_dlinktype"));
    vSnap = CommDialogSnapshot{};
    // The dialog opens on the stored kind if the instrument supports it, otherwise on the next
    // supported one in table order.
    vSnap.kind = first_supported_link_kind(stored->text);
    // Must follow the filling of the kind list, since it selects the row whose text matches.
    show_link_kind_controls(dlg, vSnap.kind.c_str());
    check_radio_buttons(dlg, GetRadioButtonRes("em_comm_serial_hshake", 3, kShakes, kShakeWords, kXon), kShakes, 3);
    dlg_check(dlg, kExclusive, GetBoolRes("em_comm_excl_access") != 0);
    dlg_set_text(dlg, kTimeout, Res("em_comm_timeout").c_str());
    dlg_check(dlg, kCheck, GetBoolRes("em_comm_check") != 0);
    dlg_enable(dlg, kState, false);
    vSnap.ioport = ioport;
    vSnap.baud = baud;
    vSnap.tcphost = Res("em_comm_tcphost");
    vSnap.tcpport = tcpport;
    vSnap.parallelport = Res("em_comm_parallelport");
    vSnap.canTargId = Res("em_comm_can_targ_id");
    vSnap.canLongAddr = Res("em_comm_can_long_addr");
    vSnap.canHostIf = Res("em_comm_can_host_if");
    vSnap.canHostPort = Res("em_comm_can_host_port");
    vSnap.canBaud = Res("em_comm_can_baud");
    vSnap.canTimeout = Res("em_comm_can_timeout");
}

// Ties a control to the setting it is stored in; what names the field in the error box for an
// overlong text.
struct Field {
    int ctl;
    const char *setting, *what;
};

// Compares as text, so "1" and "1.0" count as different.
bool Changed(const char *setting, const std::string &before) { return Res(setting) != before; }

// Only the fields of the selected kind are read, so values belonging only to other kinds keep what
// they had. With no row selected there is no kind: no field is read and "-" is stored as the link
// type.
void Ok(WINDOW dlg) {
    std::string kindText;
    WINDOW list = dlg_ctl(dlg, kKinds);
    int row = list ? xvt_list_get_sel_index(list) : -1;
    if (row >= 0) {
        char buf[kFieldMax + 2] = "";
        xvt_list_get_elt(list, row, buf, sizeof buf);
        kindText = buf;
    }
    const Kind *kind = KindByText(kindText);
    std::vector<Field> fields;
    if (kind && kind->bit == DI_COMM_RS232)
        fields = {{kSerialPort, "em_comm_ioport", "serial port"},
                  {kSerialBaud, "em_comm_baud", "baud rate"},
                  {kTimeout, "em_comm_timeout", "time-out"}};
    else if (kind && kind->bit == DI_COMM_TCPIP)
        fields = {{kTcpHost, "em_comm_tcphost", "host name"}, {kTcpPort, "em_comm_tcpport", "TCP port"}};
    else if (kind && kind->bit == DI_COMM_PARALLEL)
        fields = {{kParallelPort, "em_comm_parallelport", "parallel port"}};
    else if (kind && kind->bit == 0x4000)
        fields = {{kIsaBase, "em_comm_ioport", "port base"}};
    else if (kind && kind->bit == DI_COMM_CAN)
        fields = {{kCanTarget, "em_comm_can_targ_id", "CAN target id"},
                  {kCanHostIf, "em_comm_can_host_if", "host interface"},
                  {kCanHostPort, "em_comm_can_host_port", "host port"},
                  {kCanBaud, "em_comm_can_baud", "CAN baud rate"},
                  {kCanTimeout, "em_comm_can_timeout", "CAN time-out"},
                  {kCanSerialPort, "em_comm_ioport", "serial port"},
                  {kCanSerialBaud, "em_comm_baud", "baud rate"}};
    // Everything is read before anything is stored: a refused field keeps
    // the dialog open with the settings as they were.
    std::vector<std::string> values(fields.size());
    for (size_t i = 0; i < fields.size(); i++)
        if (!dlg_text_within(dlg, fields[i].ctl, kFieldMax, fields[i].what, &values[i]))
            return;
    SetRes("em_comm_dlinktype", kind ? kind->word : "-");
    for (size_t i = 0; i < fields.size(); i++)
        SetRes(fields[i].setting, values[i].c_str());
    // Buttons and check boxes have no length to refuse, so they are read and stored directly once
    // the text fields have passed.
    if (kind && kind->bit == DI_COMM_RS232) {
        SetRadioButtonRes(dlg, "em_comm_serial_hshake", 3, kShakes, kShakeWords);
        SetBoolRes("em_comm_excl_access", dlg_checked(dlg, kExclusive));
    }
    if (kind && kind->bit == DI_COMM_CAN)
        SetBoolRes("em_comm_can_long_addr", dlg_checked(dlg, kCanLongAddr));
    SetBoolRes("em_comm_check", dlg_checked(dlg, kCheck));
    if (v && v->features.dnAuxDownloadFormats)
        SetBoolRes("em_comm_downl_dll", dlg_checked(dlg, kAuxDownload));

    // Looked up again from the stored word, so that "-" is compared as Serial from here on.
    const Kind *now = KindByWord(Res("em_comm_dlinktype"));
    bool changed = vSnap.kind != now->text;
    // Changing the serial port from COM1 to COM2 marks a change and clears the flag. Changing only
    // the serial time-out does not, as it is not among the values compared.
    switch (now->bit) {
    case DI_COMM_RS232:
        changed = changed || Changed("em_comm_ioport", vSnap.ioport) || Changed("em_comm_baud", vSnap.baud);
        break;
    case DI_COMM_TCPIP:
        changed = changed || Changed("em_comm_tcphost", vSnap.tcphost) || Changed("em_comm_tcpport", vSnap.tcpport);
        break;
    case DI_COMM_PARALLEL:
        changed = changed || Changed("em_comm_parallelport", vSnap.parallelport);
        break;
    case 0x4000:
        changed = changed || Changed("em_comm_ioport", vSnap.ioport);
        break;
    // CAN is the one kind left, since now always points into kKindsTable and the other four bits
    // have their own case.
    default:
        changed = changed || Changed("em_comm_can_targ_id", vSnap.canTargId) ||
                  Changed("em_comm_can_long_addr", vSnap.canLongAddr) ||
                  Changed("em_comm_can_host_if", vSnap.canHostIf) ||
                  Changed("em_comm_can_host_port", vSnap.canHostPort) ||
                  Changed("em_comm_can_baud", vSnap.canBaud) || Changed("em_comm_can_timeout", vSnap.canTimeout);
        break;
    }
    if (changed)
        vfEmInitExecuted = 0;
    // Destroying comes last: the E_DESTROY handler empties vSnap, which the comparison above still
    // needs, and the controls must exist while they are read.
    xvt_vobj_destroy(dlg);
}

// Shows a message whose pointer arrives in the data word. The text is read at E_CREATE, so it must
// stay valid until then.
long ConnectCheckEh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        dlg_set_text(dlg, 2, reinterpret_cast<const char *>(xvt_vobj_get_data(dlg)));
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        if (ev->v.ctl.id == 1)
            xvt_vobj_destroy(dlg);
        else
            dlg_unrecognized_control("D_CONNECT_CHECK", DLG_ROUTE_POST_ERROR);
        break;
    default:
        break;
    }
    return 0;
}

// The check box only changes on screen while the dialog is open. Control 1 stores it; control 2
// and closing the window drop the change.
long StartupOptsEh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        dlg_check(dlg, 4, GetBoolRes("emustartup_enter_xparen_mode") != 0);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case 1:
            SetBoolRes("emustartup_enter_xparen_mode", dlg_checked(dlg, 4));
            xvt_vobj_destroy(dlg);
            break;
        case 2:
            xvt_vobj_destroy(dlg);
            break;
        case 3:
            qpk_help(113);
            break;
        case 4:
            toggle_check_button(dlg, 4);
            break;
        default:
            dlg_unrecognized_control("D_EMUSTARTUP_OPTS", DLG_ROUTE_POST_ERROR);
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

// Searches the table in a circle from the given kind. If "CAN Bus" is unsupported, the search goes
// on at (4 + 1) % 5 = 0, Serial; if "TCP/IP" is, Parallel comes next. A null or unknown text
// starts at Serial, and "Serial" is also the answer when no bit is set. The result points to a
// text of the table and must not be freed.
const char *first_supported_link_kind(const char *kind) {
    unsigned mask = Mask();
    size_t start = 0;
    for (size_t i = 0; i < 5; i++)
        if (kind && std::strcmp(kind, kKindsTable[i].text) == 0)
            start = i;
    for (size_t n = 0; n < 5; n++) {
        const Kind &k = kKindsTable[(start + n) % 5];
        if (mask & k.bit)
            return k.text;
    }
    return "Serial";
}

// The ids 35 to 50 are the same set as the CAN entry's controls in kKindsTable, so the two must
// change together.
void enable_can_dialog(WINDOW dlg, int show) {
    for (int id = 35; id <= 50; id++)
        dlg_show(dlg, id, show != 0);
}

// A null or unknown text selects no row, hides the controls of every kind and leaves the focus
// where it is.
void show_link_kind_controls(WINDOW dlg, const char *kind) {
    std::string text = kind ? kind : "";
    if (WINDOW list = dlg_ctl(dlg, kKinds)) {
        // Earlier selections are cleared first, so that at most the matching row ends up selected.
        xvt_list_set_all_sel(list, false);
        char buf[kFieldMax + 2];
        for (int i = 0, n = xvt_list_count_all(list); i < n; i++)
            if (xvt_list_get_elt(list, i, buf, sizeof buf) && text == buf) {
                xvt_list_set_sel(list, i, true);
                break;
            }
    }
    const Kind *shown = KindByText(text);
    // The other groups are hidden before the chosen one is shown. The groups share no id, so
    // hiding one never removes a control of another.
    for (const Kind &k : kKindsTable)
        if (&k != shown)
            for (int id : k.controls)
                dlg_show(dlg, id, false);
    if (!shown)
        return;
    for (int id : shown->controls)
        dlg_show(dlg, id, true);
    // Decided anew each time the serial group is shown, from what TransOK reports at that moment.
    if (shown->bit == DI_COMM_RS232)
        dlg_enable(dlg, kXon, TransOK() != 0);
    if (shown->bit == 0x4000) {
        dlg_enable(dlg, 33, false);
        dlg_enable(dlg, 34, false);
    }
    // Done last, when the control that receives the focus has been made visible.
    gui_scr_set_focus_vobj(dlg_ctl(dlg, shown->focus));
}

long D_EM_COMM_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_DESTROY:
        vSnap = CommDialogSnapshot{};
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        switch (int id = ev->v.ctl.id) {
        case kOk:
            Ok(dlg);
            break;
        case kCancel:
            xvt_vobj_destroy(dlg);
            break;
        case kState:
            // The literal becomes the data word of dialog 115. Literals last for the whole run, so
            // the text is still there when that dialog reads it.
            invoke(115, const_cast<char *>(vfEmInitExecuted ? "Emulator attached" : "Emulator not found"));
            break;
        case kHelp:
            qpk_help(114);
            break;
        case kKinds: {
            WINDOW list = dlg_ctl(dlg, kKinds);
            int row = list ? xvt_list_get_sel_index(list) : -1;
            char buf[kFieldMax + 2] = "";
            // Without a selected row buf stays empty, and the call below then hides the controls
            // of every kind.
            if (row >= 0)
                xvt_list_get_elt(list, row, buf, sizeof buf);
            show_link_kind_controls(dlg, buf);
            break;
        }
        case kXon:
        case kRts:
        case kNone:
            check_radio_buttons(dlg, id, kShakes, 3);
            break;
        case kExclusive:
        case kCheck:
        case kAuxDownload:
        case kCanLongAddr:
            toggle_check_button(dlg, id);
            break;
        // Edits in these fields need no action, because Ok reads them all together when the dialog
        // is accepted.
        case kSerialPort:
        case kSerialBaud:
        case kTimeout:
        case kTcpHost:
        case kTcpPort:
        case kParallelPort:
        case kIsaBase:
        case 34:
        case kCanTarget:
        case kCanBaud:
        case kCanTimeout:
        case kCanHostIf:
        case kCanHostPort:
        case kCanSerialPort:
        case kCanSerialBaud:
            break;
        default:
            dlg_unrecognized_control("D_EM_COMM", DLG_ROUTE_POST_ERROR);
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg114(void *parent) {
    // Without a target the mask is 0, so the note appears and no dialog opens.
    if ((Mask() & kAllKinds) == 0) {
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "The communications parameters are fixed.");
        return 0;
    }
    return reinterpret_cast<long>(dlg_open(114, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_EM_COMM_eh,
                                           reinterpret_cast<long>(parent)));
}

// The message travels as the dialog's data word and is not copied here. With no parent given, the
// dialog is placed by the focused top window.
long invoke_dlg115(void *message) {
    return reinterpret_cast<long>(
        dlg_open(115, NULL_WIN, DLG_BESIDE_PARENT, ConnectCheckEh, reinterpret_cast<long>(message)));
}

long invoke_dlg113(void *parent) {
    return reinterpret_cast<long>(dlg_open(113, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, StartupOptsEh,
                                           reinterpret_cast<long>(parent)));
}
