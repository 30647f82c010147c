// Line pieces, name tables and the argument printers of the call log.
//
// Numbers are formatted into small buffers on the stack and appended as
// pieces: nothing here allocates, so a printer costs the same however often
// the instrument is called.
#include "calllog/dump.h"

#include <cinttypes>
#include <cstring>

#include "target/val.h"

const char gdilog_not_dumped[] = "<not dumped>";

const GdiLogFlagName gdilog_callback_type_names[] = {
    {DI_CB_BREAK, "DI_CB_BREAK"},
    {DI_CB_EXCEPTION, "DI_CB_EXCEPTION"},
    {DI_CB_SYNCHRONIZE, "DI_CB_SYNCHRONIZE"},
    {DI_CB_EXTERNBPSET, "DI_CB_EXTERNBPSET"},
    {DI_CB_MISCELLANEOUS, "DI_CB_MISCELLANEOUS"},
    {DI_CB_EXITREQUEST, "DI_CB_EXITREQUEST"},
    {DI_CB_LOG, "DI_CB_LOG"},
    {DI_CB_APPLI_INPUT, "DI_CB_APPLI_INPUT"},
    {DI_CB_APPLI_OUTPUT, "DI_CB_APPLI_OUTPUT"},
    {DI_CB_EVAL_EXPR, "DI_CB_EVAL_EXPR"},
    {DI_CB_ADDRTOSYMBOL, "DI_CB_ADDRTOSYMBOL"},
    {DI_CB_DEBUG, "DI_CB_DEBUG"},
    {DI_CB_RESOURCES, "DI_CB_RESOURCES"},
    {DI_CB_FEEDBACK, "DI_CB_FEEDBACK"},
    {0, nullptr},
};

static const GdiLogFlagName vCommTypeNames[] = {
    {DI_COMM_RS232, "DI_COMM_RS232"},       {DI_COMM_RS422, "DI_COMM_RS422"},
    {DI_COMM_RS485, "DI_COMM_RS485"},       {DI_COMM_TCPIP, "DI_COMM_TCPIP"},
    {DI_COMM_IPXSPX, "DI_COMM_IPXSPX"},     {DI_COMM_IPC, "DI_COMM_IPC"},
    {DI_COMM_RPC, "DI_COMM_RPC"},           {DI_COMM_SCSI, "DI_COMM_SCSI"},
    {DI_COMM_CAN, "DI_COMM_CAN"},           {DI_COMM_I2C, "DI_COMM_I2C"},
    {DI_COMM_PROFIBUS, "DI_COMM_PROFIBUS"}, {DI_COMM_INTERBUS, "DI_COMM_INTERBUS"},
    {DI_COMM_TAP, "DI_COMM_TAP"},           {DI_COMM_DEVICE_FILE, "DI_COMM_DEVICE_FILE"},
    {DI_COMM_ISA_BUS, "DI_COMM_ISA_BUS"},   {0, nullptr},
};

static const char *const vReturnCodeNames[] = {
    "DI_OK",
    "DI_ERR_STATE",
    "DI_ERR_PARAM",
    "DI_ERR_COMMUNICATION",
    "DI_ERR_NOTSUPPORTED",
    "DI_ERR_NONFATAL",
    "DI_ERR_CANCEL",
    "DI_ERR_FATAL",
};

static const char *const vValueStatusNames[] = {
    "DI_VS_DEFINED",
    "DI_VS_FLOATING",
    "DI_VS_UNINITIALIZED",
    "DI_VS_UNKNOWN",
};

static const char *const vBpMethodNames[] = {"hardware", "software", "none"};

static const char *const vHandshakeNames[] = {"DI_RS232_NONE", "DI_RS232_RTS_CTS",
                                              "DI_RS232_XON_XOFF"};

template <size_t N> static const char *NameOf(const char *const (&names)[N], DiUInt32T n) {
    return n < N ? names[n] : nullptr;
}

// --- Lines ------------------------------------------------------------------------

void gdilog_begin_call(const char *name) {
    gdilog_append("> ");
    gdilog_append(name);
    gdilog_append("(");
}

void gdilog_end_call(void) {
    gdilog_append(")\n");
}

void gdilog_begin_return(const char *name) {
    gdilog_append("< ");
    gdilog_append(name);
    gdilog_append(" ");
}

void gdilog_end_return(void) {
    gdilog_append("\n");
}

void gdilog_dump_arg_prefix(const char *name, int index) {
    if (index > 0) gdilog_append(", ");
    if (name) {
        gdilog_append(name);
        gdilog_append(" = ");
    }
}

void gdilog_dump_return_code(const char *name, DiUInt32T code, int index) {
    gdilog_dump_arg_prefix(name, index);
    const char *text = NameOf(vReturnCodeNames, code);
    gdilog_append(text ? text : "unknown");
}

void gdilog_dump_value_status(DiUInt32T state) {
    const char *text = NameOf(vValueStatusNames, state);
    gdilog_append(text ? text : "Status?");
}

// --- Scalars ----------------------------------------------------------------------

static void AppendUInt32(DiUInt32T value) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
    gdilog_append(text);
}

static void AppendQuoted(const char *text, size_t n) {
    gdilog_append("\"");
    gdilog_append_n(text, n);
    gdilog_append("\"");
}

static void AppendString(const char *text) {
    if (!text)
        gdilog_append("(null)");
    else
        AppendQuoted(text, strlen(text));
}

void gdilog_dump_null(const char *name, int index) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("(null)");
}

void gdilog_dump_uint32(const char *name, DiUInt32T value, int index) {
    gdilog_dump_arg_prefix(name, index);
    AppendUInt32(value);
}

void gdilog_dump_uint32_ref(const char *name, const DiUInt32T *value, int index) {
    if (!value) return gdilog_dump_null(name, index);
    gdilog_dump_uint32(name, *value, index);
}

void gdilog_dump_pointer(const char *name, const void *value, int index) {
    gdilog_dump_arg_prefix(name, index);
    char text[32];
    snprintf(text, sizeof text, "0x%08lx",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(value)));
    gdilog_append(text);
}

void gdilog_dump_string(const char *name, const char *text, int index) {
    gdilog_dump_arg_prefix(name, index);
    AppendString(text);
}

void gdilog_dump_string_ref(const char *name, const char *const *text, int index) {
    if (!text) return gdilog_dump_null(name, index);
    gdilog_dump_string(name, *text, index);
}

void gdilog_dump_string_n(const char *name, const char *text, size_t n, int index) {
    if (!text) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    AppendQuoted(text, n);
}

void gdilog_dump_bool(const char *name, DiBoolT value, int index) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_append(value ? "TRUE" : "FALSE");
}

void gdilog_dump_bool_ref(const char *name, const DiBoolT *value, int index) {
    if (!value) return gdilog_dump_null(name, index);
    gdilog_dump_bool(name, *value, index);
}

void gdilog_dump_hex64(DiValueT value) {
    static const char digits[] = "0123456789abcdef";
    char text[2 + 16 + 1] = {'0', 'x'};
    for (int i = 0; i < 8; i++) {
        text[2 + 2 * i] = digits[value.b[i] >> 4];
        text[3 + 2 * i] = digits[value.b[i] & 0xf];
    }
    text[18] = '\0';
    gdilog_append(text);
}

void gdilog_dump_value64(const char *name, DiValueT value, int index) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_dump_hex64(value);
}

void gdilog_dump_address(const char *name, DiAddrT address, int index) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("value = { 0x");
    char text[16];
    snprintf(text, sizeof text, "%02lx", static_cast<unsigned long>(address.dnMemSpace));
    gdilog_append(text);
    gdilog_append(", ");
    gdilog_dump_hex64(address.dvOffset);
    gdilog_append(" }");
}

void gdilog_dump_opaque(const char *name, int index) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_append(gdilog_not_dumped);
}

// --- Breakpoints ------------------------------------------------------------------

void gdilog_dump_bp_method(const char *name, DiUInt32T method, int index) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_append(NameOf(vBpMethodNames, method));
}

static const char *DataBpWord(DiUInt32T kind) {
    switch (kind) {
    case DI_BP_READ:
        return "read";
    case DI_BP_WRITE:
        return "write";
    case DI_BP_READWRITE:
        return "read/write";
    case DI_BP_VALUE:
        return "value";
    case DI_BP_READ_VALUE:
        return "read/value";
    case DI_BP_WRITE_VALUE:
        return "write/value";
    case DI_BP_READWRITE_VALUE:
        return "read/write/value";
    default:
        return nullptr;
    }
}

void gdilog_dump_breakpoint(const char *name, DiBreakpointT bp, int index) {
    gdilog_dump_arg_prefix(name, index);
    DiUInt32T kind = bp.dbkKind;
    if (kind == DI_BP_CODE) {
        gdilog_append("code = {");
        gdilog_dump_address("daBp", bp.u.Code.daBp, 0);
        gdilog_dump_uint32("dnSize", bp.u.Code.dnSize, 1);
        gdilog_append(", ");
        gdilog_append("dbmBpMethod");
        gdilog_append(" = ");
        gdilog_dump_bp_method(nullptr, bp.u.Code.dbmBpMethod, 0);
        gdilog_append(" }");
    } else if (const char *word = DataBpWord(kind)) {
        gdilog_append(word);
        gdilog_dump_address("daBp", bp.u.Data.daBp, 0);
        gdilog_dump_uint32("dnSize", bp.u.Data.dnSize, 1);
        gdilog_dump_value64("dnValue", bp.u.Data.dnValue, 2);
    } else if (kind == DI_BP_TIME) {
        gdilog_append("time");
        gdilog_dump_value64("dtTime", bp.u.Time.dtTime, 0);
    } else if (kind == DI_BP_CYCLES) {
        gdilog_append("cycles");
        gdilog_dump_value64("dvCycle", bp.u.Cycles.dvCycle, 0);
    } else if (kind == DI_BP_INSTRUCTIONS) {
        gdilog_append("instructions");
        gdilog_dump_value64("dvInstr", bp.u.Instructions.dvInstr, 0);
    } else if (kind == DI_BP_EXTERN) {
        gdilog_append("extern");
    } else {
        gdilog_append(gdilog_not_dumped);
    }
}

void gdilog_dump_bp_entry(const char *name, const DiBreakpointIdT *entry, int index) {
    if (!entry) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("{ ");
    gdilog_dump_uint32("dnBpId", entry->dnBpId, 0);
    gdilog_dump_breakpoint("dbBreakpoint", entry->dbBreakpoint, 1);
    gdilog_append(" }");
}

// --- Flag sets --------------------------------------------------------------------

void gdilog_dump_callback_types(const char *name, DiUInt32T types, int index) {
    gdilog_dump_arg_prefix(name, index);
    bool any = false;
    for (const GdiLogFlagName *row = gdilog_callback_type_names; row->name; row++) {
        if (!(types & row->flag)) continue;
        if (any) gdilog_append(" | ");
        gdilog_append(row->name);
        any = true;
    }
    if (!any) gdilog_append("DI_CB_NONE");
}

void gdilog_dump_comm_type(const char *name, DiUInt32T types, int index) {
    gdilog_dump_arg_prefix(name, index);
    if (types == 0) return gdilog_append("DI_COMM_NONE");
    bool any = false;
    for (const GdiLogFlagName *row = vCommTypeNames; row->name; row++) {
        if (!(types & row->flag)) continue;
        if (any) gdilog_append("|");
        gdilog_append(row->name);
        any = true;
    }
}

void gdilog_dump_rs232_handshake(const char *name, DiUInt32T handshake, int index) {
    gdilog_dump_arg_prefix(name, index);
    const char *text = NameOf(vHandshakeNames, handshake);
    gdilog_append(text ? text : "unknown");
}

// --- Memory and register values ---------------------------------------------------

void gdilog_dump_mem_value(const DiMemValueT &value) {
    gdilog_append("{ ");
    gdilog_dump_hex64(value.dvValue);
    gdilog_append(", ");
    gdilog_dump_value_status(value.dnStatus);
    gdilog_append(" }");
}

void gdilog_dump_mem_values(const char *name, const DiMemValueT *values, DiUInt32T count,
                            int index) {
    if (!values) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("{ ");
    for (DiUInt32T i = 0; i < count; i++) {
        gdilog_dump_mem_value(values[i]);
        if (i < count - 1) gdilog_append(", ");
    }
    gdilog_append(" }");
}

static void AppendRegValue(const DiRegisterValueT &value) {
    gdilog_append("value = { ");
    gdilog_dump_hex64(value.dvValue);
    gdilog_append(", ");
    gdilog_dump_value_status(value.dnStatus);
    gdilog_append(" }");
}

void gdilog_dump_reg_value_plain(const char *name, DiRegisterValueT value, int index) {
    gdilog_dump_arg_prefix(name, index);
    AppendRegValue(value);
}

void gdilog_dump_reg_value(const char *name, const DiRegisterValueT *value, int index) {
    if (!value) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    AppendRegValue(*value);
    gdilog_append(gdilog_not_dumped);
}

// --- Profiles ---------------------------------------------------------------------

void gdilog_dump_profile_info(const char *name, const DiProfileT *profile, int index, int mode) {
    if (!profile) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("{ ");
    gdilog_dump_uint32("dnEntries", profile->dnEntries, 0);
    for (DiUInt32T i = 0; i < profile->dnEntries; i++) {
        const DiProfileEntryT *e = profile->ppdpeEntries ? profile->ppdpeEntries[i] : nullptr;
        if (!e) {
            gdilog_append(", (null)");
            if (!profile->ppdpeEntries) break;
            continue;
        }
        char text[96];
        unsigned long start = UInt32FVal(&e->dvStart);
        if (mode == 1)
            snprintf(text, sizeof text, ", { %ld, %ld 0x%lx 0x%lx, 0x%lx }", static_cast<long>(i),
                     static_cast<long>(e->dnMemSpace), start, static_cast<unsigned long>(e->dnSize),
                     static_cast<unsigned long>(UInt32FVal(&e->dvResult)));
        else
            snprintf(text, sizeof text, ", { %ld, %ld 0x%lx 0x%lx }", static_cast<long>(i),
                     static_cast<long>(e->dnMemSpace), start,
                     static_cast<unsigned long>(e->dnSize));
        gdilog_append(text);
    }
    gdilog_append(" }");
}
