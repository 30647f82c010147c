// Printers of the three composite records of the call log: the
// communication set-up, the exit status and the register map.
//
// Inside the set-up record no blank follows an opening brace or precedes a
// closing one; the exit status and the register map have their own spacing.
#include <cstdio>

#include "calllog/dump.h"

namespace {

// The member of the set-up record's union that a link kind selects, with the
// label it prints under.
enum CommFields {
    FIELDS_NONE,
    FIELDS_RS232,
    FIELDS_HOSTPORT,
    FIELDS_IPC,
    FIELDS_RPC,
    FIELDS_SCSI,
    FIELDS_FILE,
    FIELDS_ISA
};

struct CommMember {
    DiUInt32T type;
    const char *label;
    CommFields fields; // FIELDS_NONE: not printed
};

const CommMember vCommMembers[] = {
    {DI_COMM_RS232, "Rs232", FIELDS_RS232},
    {DI_COMM_RS422, "Rs422", FIELDS_NONE},
    {DI_COMM_RS485, "Rs485", FIELDS_NONE},
    {DI_COMM_TCPIP, "TcpIp", FIELDS_HOSTPORT},
    {DI_COMM_IPXSPX, "IpxSpx", FIELDS_HOSTPORT},
    {DI_COMM_IPC, "IPC", FIELDS_IPC},
    {DI_COMM_RPC, "RPC", FIELDS_RPC},
    {DI_COMM_SCSI, "SCSI", FIELDS_SCSI},
    {DI_COMM_CAN, "CAN", FIELDS_NONE},
    {DI_COMM_I2C, "I2C", FIELDS_NONE},
    {DI_COMM_PROFIBUS, "Profibus", FIELDS_NONE},
    {DI_COMM_INTERBUS, "Interbus", FIELDS_NONE},
    {DI_COMM_TAP, "TAP", FIELDS_NONE},
    {DI_COMM_DEVICE_FILE, "DeviceFile", FIELDS_FILE},
    {DI_COMM_ISA_BUS, "ISA", FIELDS_ISA},
};

void AppendCommFields(const DiCommSetupT &s, CommFields fields) {
    switch (fields) {
    case FIELDS_RS232:
        gdilog_dump_string("szPortName", s.u.Rs232.szPortName, 0);
        gdilog_dump_uint32("dnBaudRate", s.u.Rs232.dnBaudRate, 1);
        gdilog_dump_rs232_handshake("drhHandshake", s.u.Rs232.drhHandshake, 2);
        gdilog_dump_uint32("dnTimeoutFactor", s.u.Rs232.dnTimeoutFactor, 3);
        gdilog_dump_bool("fExclusiveAccess", s.u.Rs232.fExclusiveAccess, 4);
        break;
    case FIELDS_HOSTPORT:
        // TcpIp and IpxSpx share one layout.
        gdilog_dump_string("szHost", s.u.TcpIp.szHost, 0);
        gdilog_dump_string("szPort", s.u.TcpIp.szPort, 1);
        break;
    case FIELDS_IPC:
        gdilog_dump_string("szMsgBox", s.u.Ipc.szMsgBox, 0);
        break;
    case FIELDS_RPC:
        gdilog_dump_string("szHost", s.u.Rpc.szHost, 0);
        gdilog_dump_string("szRpcPortNumber", s.u.Rpc.szRpcPortNumber, 1);
        break;
    case FIELDS_SCSI:
        gdilog_dump_uint32("dnScsiId", s.u.Scsi.dnScsiId, 0);
        gdilog_dump_uint32("dnLogicalUnitNumber", s.u.Scsi.dnLogicalUnitNumber, 1);
        break;
    case FIELDS_FILE:
        gdilog_dump_string("szFileName", s.u.DeviceFile.szFileName, 0);
        break;
    case FIELDS_ISA:
        gdilog_dump_uint32("dnPortBase", s.u.Isa.dnPortBase, 0);
        gdilog_dump_uint32("dnMemBase", s.u.Isa.dnMemBase, 1);
        break;
    case FIELDS_NONE:
        gdilog_append(gdilog_not_dumped);
        break;
    }
}

} // namespace

void gdilog_dump_comm_setup(const char *name, const DiCommSetupT *setup, int index, int mode) {
    (void)mode; // the record reads the same before and after the call
    if (!setup) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("{");
    gdilog_dump_comm_type("dccType", setup->dccType, 0);
    gdilog_dump_bool("fCheckConnection", setup->fCheckConnection, 1);
    gdilog_dump_arg_prefix("u", 1);
    gdilog_append("{");
    DiUInt32T type = setup->dccType;
    if (type != 0) {
        const CommMember *member = nullptr;
        for (const CommMember &m : vCommMembers)
            if (m.type == type) member = &m;
        if (member) {
            gdilog_dump_arg_prefix(member->label, 0);
            gdilog_append("{");
            AppendCommFields(*setup, member->fields);
            gdilog_append("}");
        } else {
            gdilog_append("unknown");
        }
    }
    gdilog_append("}");
    gdilog_append("}");
}

static const GdiLogFlagName vWaitCauseNames[] = {
    {DI_WAIT_SINGLESTEP, " DI_WAIT_SINGLESTEP"},
    {DI_WAIT_CONTINUEUNTIL, " DI_WAIT_CONTINUEUNTIL"},
    {DI_WAIT_CODEBP, " DI_WAIT_CODEBP"},
    {DI_WAIT_DATABP, " DI_WAIT_DATABP"},
    {DI_WAIT_CYCLES, " DI_WAIT_CYCLES"},
    {DI_WAIT_TIME, " DI_WAIT_TIME"},
    {DI_WAIT_INSTRUCTIONS, " DI_WAIT_INSTRUCTIONS"},
    {DI_WAIT_USER, " DI_WAIT_USER"},
    {DI_WAIT_EXTERNAL, " DI_WAIT_EXTERNAL"},
    {DI_WAIT_MISCELLANEOUS, " DI_WAIT_MISCELLANEOUS"},
    {DI_WAIT_UNKNOWN, " DI_WAIT_UNKNOWN"},
    {0, nullptr},
};

void gdilog_dump_exit_status(const char *name, DiExitStatusT status, int index, int reasonMode) {
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("{ cause =");
    char text[24];
    snprintf(text, sizeof text, " (0x%lx)", static_cast<unsigned long>(status.dnCause));
    gdilog_append(text);
    if (status.dnCause == 0) gdilog_append(" DI_WAIT_RUNNING");
    for (const GdiLogFlagName *row = vWaitCauseNames; row->name; row++)
        if (status.dnCause & row->flag) gdilog_append(row->name);
    gdilog_dump_uint32("bp_id", status.dnBpId, 1);
    if (reasonMode == 0)
        gdilog_dump_pointer("reason", status.szReason, 2);
    else if (reasonMode == 1)
        gdilog_dump_string("reason", status.szReason, 2);
    gdilog_append(" }");
}

void gdilog_dump_register_map(const char *name, const GdiRegisterMapEntry *map, DiUInt32T count,
                              int index) {
    if (!map) return gdilog_dump_null(name, index);
    gdilog_dump_arg_prefix(name, index);
    gdilog_append("{ ");
    for (DiUInt32T i = 0; i < count; i++) {
        if (i > 0) gdilog_append(", ");
        gdilog_append("{ ");
        gdilog_dump_string("szRegName", map[i].szRegName, 0);
        gdilog_dump_uint32("dnRegNumber", map[i].dnRegNumber, 1);
        gdilog_dump_bool("fGdiSupport", map[i].fGdiSupport, 2);
        gdilog_append(" }");
    }
    gdilog_append("}");
}
