// The call log's line pieces and printers: the exact text of every argument
// type and record, one row per case.
#include "calllog_testing.h"

namespace {

// One row of a printer table. The print member is a plain function pointer, so a row's lambda
// can't capture anything: it has to build its records in its own body or use objects at file level
// such as vEntries. A row may call several printers, or one printer in a loop, and the text is
// then their joined output.
struct PrinterCase {
    const char *what;
    void (*print)();
    const char *text;
};

// Compares with EXPECT_EQ, so a row that differs doesn't keep the later rows from running. The
// label is streamed into the failure because every row fails at this same line.
void PrintAll(const std::vector<PrinterCase> &cases) {
    for (const PrinterCase &c : cases)
        EXPECT_EQ(Printed(c.print), c.text) << c.what;
}

// Pins the prefix that the argument printers share. An index above 0 puts ", " in front, while 0
// and -1 put nothing. A null name leaves out "name = ", so index 2 without a name gives just ", ".
// The begin line for a return ends in a space, after which the items follow.
TEST(LogFormat, LinePiecesAndNames) {
    PrintAll({
        {"call line",
         [] {
             gdilog_begin_call("DiGdiCancel");
             gdilog_end_call();
         },
         "> DiGdiCancel()\n"},
        {"return line",
         [] {
             gdilog_begin_return("DiGdiCancel");
             gdilog_end_return();
         },
         "< DiGdiCancel \n"},
        {"first item", [] { gdilog_dump_arg_prefix("dnSize", 0); }, "dnSize = "},
        {"later item", [] { gdilog_dump_arg_prefix("dnSize", 1); }, ", dnSize = "},
        {"negative index", [] { gdilog_dump_arg_prefix("x", -1); }, "x = "},
        {"no name", [] { gdilog_dump_arg_prefix(nullptr, 2); }, ", "},
        {"codes",
         [] {
             // The counter is passed as both code and index, so code 0 comes without a comma and
             // the others with one. That makes the expected text a list of all eight names in
             // numeric order. Codes 8 and -1 (0xffffffff) in the next rows fall outside the table
             // and print "unknown".
             for (DiUInt32T c = 0; c < 8; c++)
                 gdilog_dump_return_code(nullptr, c, c);
         },
         "DI_OK, DI_ERR_STATE, DI_ERR_PARAM, DI_ERR_COMMUNICATION, DI_ERR_NOTSUPPORTED, "
         "DI_ERR_NONFATAL, DI_ERR_CANCEL, DI_ERR_FATAL"},
        {"code 8", [] { gdilog_dump_return_code("return_value", 8, 0); }, "return_value = unknown"},
        {"code -1", [] { gdilog_dump_return_code("return_value", static_cast<DiUInt32T>(-1), 1); },
         ", return_value = unknown"},
        {"states",
         [] {
             // The state printer takes no name and no index, so the names run together without
             // separators. State 4 is the first one past the four named states and prints
             // "Status?".
             for (DiUInt32T s = 0; s < 5; s++)
                 gdilog_dump_value_status(s);
         },
         "DI_VS_DEFINEDDI_VS_FLOATINGDI_VS_UNINITIALIZEDDI_VS_UNKNOWNStatus?"},
    });
}

// Pins widths and null handling. 32-bit numbers and pointers take eight hex digits (171 is
// 0x000000ab) and 64-bit values sixteen. An address space takes at least two digits and grows as
// needed: 2 gives 0x02 and 0x1abc stays whole. The reference and string printers show null as
// "(null)", but the pointer printer shows it as the number 0x00000000. Quotes and newlines inside
// a string go out as they are, without escapes.
TEST(LogFormat, Scalars) {
    PrintAll({
        {"uint32", [] { gdilog_dump_uint32("dnSize", 171, 1); }, ", dnSize = 0x000000ab"},
        {"uint32 max", [] { gdilog_dump_uint32(nullptr, 0xffffffff, 0); }, "0xffffffff"},
        {"uint32 ref",
         [] {
             DiUInt32T v = 7;
             gdilog_dump_uint32_ref("n", &v, 0);
         },
         "n = 0x00000007"},
        {"uint32 ref null", [] { gdilog_dump_uint32_ref("n", nullptr, 0); }, "n = (null)"},
        {"pointer", [] { gdilog_dump_pointer("p", reinterpret_cast<void *>(0x1000), 0); },
         "p = 0x00001000"},
        {"null pointer", [] { gdilog_dump_pointer("p", nullptr, 0); }, "p = 0x00000000"},
        {"string", [] { gdilog_dump_string("szConfig", "a\"b\nc", 0); }, "szConfig = \"a\"b\nc\""},
        {"empty string", [] { gdilog_dump_string("s", "", 0); }, "s = \"\""},
        {"null string", [] { gdilog_dump_string("szConfig", nullptr, 0); }, "szConfig = (null)"},
        {"string ref",
         [] {
             const char *t = "x";
             gdilog_dump_string_ref("s", &t, 0);
         },
         "s = \"x\""},
        {"string ref to null",
         [] {
             // A string reference has two levels that can be null. Here the reference is good and
             // the string it leads to is null; the next row passes a null reference. Both must
             // print "(null)".
             const char *t = nullptr;
             gdilog_dump_string_ref("s", &t, 0);
         },
         "s = (null)"},
        {"null string ref", [] { gdilog_dump_string_ref("s", nullptr, 0); }, "s = (null)"},
        {"bounded string", [] { gdilog_dump_string_n("b", "abcdef", 3, 0); }, "b = \"abc\""},
        {"bool low byte",
         [] {
             // The cast to DiBoolT keeps the low byte. 0x100 becomes 0 and prints FALSE, although
             // the wider number isn't zero, and 0x101 becomes 1 and prints TRUE.
             unsigned v = 0x100;
             gdilog_dump_bool("f", static_cast<DiBoolT>(v), 0);
             v = 0x101;
             gdilog_dump_bool(nullptr, static_cast<DiBoolT>(v), 1);
         },
         "f = FALSE, TRUE"},
        {"bool ref",
         [] {
             // A value other than 0 and 1 counts as true, so 0xff must print TRUE and not a
             // number.
             DiBoolT b = 0xff;
             gdilog_dump_bool_ref("f", &b, 0);
         },
         "f = TRUE"},
        {"null bool ref", [] { gdilog_dump_bool_ref("f", nullptr, 0); }, "f = (null)"},
        {"value64", [] { gdilog_dump_value64("v", Val(255), 0); }, "v = 0x00000000000000ff"},
        {"hex64", [] { gdilog_dump_hex64(Val(0x0123456789abcdefull)); }, "0x0123456789abcdef"},
        {"address", [] { gdilog_dump_address("daBp", Addr(2, 256), 0); },
         "daBp = value = { 0x02, 0x0000000000000100 }"},
        {"wide space", [] { gdilog_dump_address(nullptr, Addr(0x1abc, 0), 0); },
         "value = { 0x1abc, 0x0000000000000000 }"},
        {"widest space", [] { gdilog_dump_address(nullptr, Addr(0xffffffff, 0), 0); },
         "value = { 0xffffffff, 0x0000000000000000 }"},
        {"opaque", [] { gdilog_dump_opaque("Callback", 1); }, ", Callback = <not dumped>"},
        {"handshake",
         [] {
             // Values 0 to 2 have names and 3 is the first without one. As in the code table
             // above, the counter doubles as the index and so places the commas.
             for (DiUInt32T h = 0; h < 4; h++)
                 gdilog_dump_rs232_handshake(nullptr, h, h);
         },
         "DI_RS232_NONE, DI_RS232_RTS_CTS, DI_RS232_XON_XOFF, unknown"},
    });
}

// Both printers name the set bits from the lowest up: 0x5 is 0x1 plus 0x4, so it gives BREAK and
// SYNCHRONIZE. They differ in two ways. Callback names are joined with " | " and link names with a
// bare "|". For 0x8000, a bit without a name, the callback printer falls back to DI_CB_NONE, while
// the link printer prints nothing after the prefix and keeps DI_COMM_NONE for zero.
TEST(LogFormat, FlagSets) {
    PrintAll({
        {"callbacks 0x5", [] { gdilog_dump_callback_types(nullptr, 0x5, 0); },
         "DI_CB_BREAK | DI_CB_SYNCHRONIZE"},
        {"callbacks none", [] { gdilog_dump_callback_types("t", 0, 0); }, "t = DI_CB_NONE"},
        {"callbacks beyond the table", [] { gdilog_dump_callback_types(nullptr, 0x8000, 0); },
         "DI_CB_NONE"},
        {"all callbacks", [] { gdilog_dump_callback_types(nullptr, 0x3fff, 0); },
         "DI_CB_BREAK | DI_CB_EXCEPTION | DI_CB_SYNCHRONIZE | DI_CB_EXTERNBPSET | "
         "DI_CB_MISCELLANEOUS | DI_CB_EXITREQUEST | DI_CB_LOG | DI_CB_APPLI_INPUT | "
         "DI_CB_APPLI_OUTPUT | DI_CB_EVAL_EXPR | DI_CB_ADDRTOSYMBOL | DI_CB_DEBUG | "
         "DI_CB_RESOURCES | DI_CB_FEEDBACK"},
        {"comm 0x3", [] { gdilog_dump_comm_type(nullptr, 0x3, 0); }, "DI_COMM_RS232|DI_COMM_RS422"},
        {"comm ends", [] { gdilog_dump_comm_type(nullptr, 0x4001, 0); },
         "DI_COMM_RS232|DI_COMM_ISA_BUS"},
        {"comm none", [] { gdilog_dump_comm_type("dccType", 0, 0); }, "dccType = DI_COMM_NONE"},
        {"comm beyond the table", [] { gdilog_dump_comm_type("dccType", 0x8000, 0); },
         "dccType = "},
    });
}

// A list puts one space inside each brace, so an empty list shows two spaces between them. A null
// list prints "(null)" whatever the count says. The register printer that takes a pointer adds
// "<not dumped>" after the value, and the plain one that takes the value itself doesn't.
TEST(LogFormat, MemoryAndRegisterValues) {
    PrintAll({
        {"mem value", [] { gdilog_dump_mem_value(MemVal(0x12, 0)); },
         "{ 0x0000000000000012, DI_VS_DEFINED }"},
        {"two values",
         [] {
             DiMemValueT v[] = {MemVal(0, 0), MemVal(257, 1)};
             gdilog_dump_mem_values(nullptr, v, 2, 0);
         },
         "{ { 0x0000000000000000, DI_VS_DEFINED }, { 0x0000000000000101, DI_VS_FLOATING } }"},
        {"no values",
         [] {
             // C++ has no arrays of length zero, so the array holds one element and the count of 0
             // tells the printer to read none of it.
             DiMemValueT v[1] = {};
             gdilog_dump_mem_values("b", v, 0, 0);
         },
         "b = {  }"},
        {"null values", [] { gdilog_dump_mem_values("b", nullptr, 3, 1); }, ", b = (null)"},
        {"reg plain", [] { gdilog_dump_reg_value_plain("drvValue", MemVal(0x12, 0), 0); },
         "drvValue = value = { 0x0000000000000012, DI_VS_DEFINED }"},
        {"reg",
         [] {
             // State 9 is outside the four named ones, so it prints "Status?" here just as state 4
             // does in the state table.
             DiRegisterValueT r = MemVal(255, 9);
             gdilog_dump_reg_value(nullptr, &r, 0);
         },
         "value = { 0x00000000000000ff, Status? }<not dumped>"},
        {"null reg", [] { gdilog_dump_reg_value("drvValue", nullptr, 1); }, ", drvValue = (null)"},
    });
}

// Builds a code breakpoint at offset 256 (0x100) of space 2. The method comes in as a number so
// that a row can ask for one without a name: 0 prints "hardware", 1 "software", and 3 leaves the
// place after "dbmBpMethod = " empty.
DiBreakpointT CodeBp(DiUInt32T method) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = Addr(2, 256);
    bp.u.Code.dnSize = 4;
    bp.u.Code.dbmBpMethod = static_cast<DiBpMethodT>(method);
    return bp;
}

// Builds a data breakpoint from a kind given as bits. Kind 2 is a read, and 14, which is 2 + 4 +
// 8, prints as "read/write/value". Size and value are the same for each kind, so the rows differ
// in their label alone.
DiBreakpointT DataBp(DiUInt32T kind) {
    DiBreakpointT bp{};
    bp.dbkKind = static_cast<DiBreakpointKindT>(kind);
    bp.u.Data.daBp = Addr(2, 256);
    bp.u.Data.dnSize = 4;
    bp.u.Data.dnValue = Val(255);
    return bp;
}

// Stores the value through Time.dtTime whatever the kind is. The rows for kinds 32 and 64 expect
// to see it again as dvCycle and dvInstr, so they count on those members sharing storage with
// dtTime.
DiBreakpointT ValueBp(DiUInt32T kind, uint64_t v) {
    DiBreakpointT bp{};
    bp.dbkKind = static_cast<DiBreakpointKindT>(kind);
    bp.u.Time.dtTime = Val(v);
    return bp;
}

// Each kind has its own form. The code form wraps its fields in braces, the data, time, cycle and
// instruction forms start their fields right after the label, and "extern" has no fields at all.
TEST(LogFormat, Breakpoints) {
    PrintAll({
        {"code", [] { gdilog_dump_breakpoint("code", CodeBp(1), 0); },
         "code = code = {daBp = value = { 0x02, 0x0000000000000100 }, dnSize = 0x00000004, "
         "dbmBpMethod = software }"},
        {"unknown method", [] { gdilog_dump_breakpoint(nullptr, CodeBp(3), 0); },
         "code = {daBp = value = { 0x02, 0x0000000000000100 }, dnSize = 0x00000004, "
         "dbmBpMethod =  }"},
        {"read", [] { gdilog_dump_breakpoint(nullptr, DataBp(2), 0); },
         "readdaBp = value = { 0x02, 0x0000000000000100 }, dnSize = 0x00000004, "
         "dnValue = 0x00000000000000ff"},
        {"read/write/value", [] { gdilog_dump_breakpoint(nullptr, DataBp(14), 0); },
         "read/write/valuedaBp = value = { 0x02, 0x0000000000000100 }, dnSize = 0x00000004, "
         "dnValue = 0x00000000000000ff"},
        {"time", [] { gdilog_dump_breakpoint(nullptr, ValueBp(16, 100), 0); },
         "timedtTime = 0x0000000000000064"},
        {"cycles", [] { gdilog_dump_breakpoint(nullptr, ValueBp(32, 1), 0); },
         "cyclesdvCycle = 0x0000000000000001"},
        {"instructions", [] { gdilog_dump_breakpoint(nullptr, ValueBp(64, 2), 0); },
         "instructionsdvInstr = 0x0000000000000002"},
        {"extern", [] { gdilog_dump_breakpoint(nullptr, ValueBp(128, 0), 0); }, "extern"},
        {"kinds without a form",
         [] {
             // None of these equals a single known form: 0 is no kind, 3 mixes code with read, 18
             // is 16 + 2 (time with read), and 256 lies past the last kind. The kind also serves
             // as the index, so the commas start at the second item.
             for (DiUInt32T k : {0u, 3u, 18u, 256u})
                 gdilog_dump_breakpoint(nullptr, ValueBp(k, 0), k);
         },
         "<not dumped>, <not dumped>, <not dumped>, <not dumped>"},
        {"entry",
         [] {
             DiBreakpointIdT e{};
             e.dnBpId = 0x11;
             e.dbBreakpoint = CodeBp(0);
             gdilog_dump_bp_entry("pdnBreakpointId", &e, 0);
         },
         "pdnBreakpointId = { dnBpId = 0x00000011, dbBreakpoint = code = {daBp = value = "
         "{ 0x02, 0x0000000000000100 }, dnSize = 0x00000004, dbmBpMethod = hardware } }"},
        {"null entry", [] { gdilog_dump_bp_entry("pdnBreakpointId", nullptr, 0); },
         "pdnBreakpointId = (null)"},
    });
}

// Kept at file level because the row lambdas can't capture. Within an entry the address, size and
// result differ (0x10, 0x100, 0x20), so swapping two of those columns would change the expected
// text. The last field is the result, printed just in the after-call form.
DiProfileEntryT vEntries[2] = {
    {0, Val(0x10), 0x100, Val(0x20)},
    {1, Val(0x11), 0x101, Val(0x21)},
};

// The third argument is the item index and the fourth selects the after-call form, which adds each
// entry's result: entry 0 ends in "0x100" before the call and in "0x100, 0x20" after it. These
// numbers are printed without leading zeros, unlike dnEntries.
TEST(LogFormat, Profiles) {
    PrintAll({
        {"before",
         [] {
             DiProfileEntryT *p[] = {&vEntries[0], &vEntries[1]};
             DiProfileT prof{2, p};
             gdilog_dump_profile_info("dpProfile", &prof, 0, 0);
         },
         "dpProfile = { dnEntries = 0x00000002, { 0, 0 0x10 0x100 }, { 1, 1 0x11 0x101 } }"},
        {"after",
         [] {
             DiProfileEntryT *p[] = {&vEntries[0], &vEntries[1]};
             DiProfileT prof{2, p};
             gdilog_dump_profile_info("dpProfile", &prof, 1, 1);
         },
         ", dpProfile = { dnEntries = 0x00000002, { 0, 0 0x10 0x100, 0x20 }, "
         "{ 1, 1 0x11 0x101, 0x21 } }"},
        {"empty",
         [] {
             // With a count of zero the null table isn't mentioned in either form. The row "null
             // table" below has a count of 3 and does print "(null)" in place of the entries.
             DiProfileT prof{0, nullptr};
             gdilog_dump_profile_info("dpProfile", &prof, 0, 0);
             gdilog_dump_profile_info("dpProfile", &prof, 1, 1);
         },
         "dpProfile = { dnEntries = 0x00000000 }, dpProfile = { dnEntries = 0x00000000 }"},
        {"null", [] { gdilog_dump_profile_info("dpProfile", nullptr, 0, 0); },
         "dpProfile = (null)"},
        {"null table",
         [] {
             DiProfileT prof{3, nullptr};
             gdilog_dump_profile_info(nullptr, &prof, 0, 1);
         },
         "{ dnEntries = 0x00000003, (null) }"},
        {"null entry",
         [] {
             // A null entry prints "(null)" without its index, and the entry behind it still shows
             // index 1, its place in the table.
             DiProfileEntryT *p[] = {nullptr, &vEntries[1]};
             DiProfileT prof{2, p};
             gdilog_dump_profile_info(nullptr, &prof, 0, 0);
         },
         "{ dnEntries = 0x00000002, (null), { 1, 1 0x11 0x101 } }"},
    });
}

// Takes the type as a number so that rows can build the type 0 and the mixed type 0x9. Rows count
// on members they don't set printing as zero or "(null)", as the port name in "rs232 odd" does.
DiCommSetupT CommSetup(DiUInt32T type, DiBoolT check) {
    DiCommSetupT s{};
    s.dccType = static_cast<DiCommT>(type);
    s.fCheckConnection = check;
    return s;
}

// The link type decides which member of the union is printed, and under which label. 19200 baud
// appears as 0x00004b00, since baud rates go through the same hex form as other 32-bit numbers.
TEST(LogFormat, CommunicationSetUp) {
    PrintAll({
        {"rs232",
         [] {
             DiCommSetupT s = CommSetup(DI_COMM_RS232, 1);
             s.u.Rs232.szPortName = "/dev/ttyS0";
             s.u.Rs232.dnBaudRate = 19200;
             s.u.Rs232.drhHandshake = DI_RS232_RTS_CTS;
             s.u.Rs232.dnTimeoutFactor = 2;
             gdilog_dump_comm_setup("pdcCommSetup", &s, 0, 0);
         },
         "pdcCommSetup = {dccType = DI_COMM_RS232, fCheckConnection = TRUE, u = {Rs232 = "
         "{szPortName = \"/dev/ttyS0\", dnBaudRate = 0x00004b00, drhHandshake = DI_RS232_RTS_CTS, "
         "dnTimeoutFactor = 0x00000002, fExclusiveAccess = FALSE}}}"},
        {"rs232 odd",
         [] {
             DiCommSetupT s = CommSetup(DI_COMM_RS232, 0);
             // 5 is past the last named handshake and must print "unknown" without upsetting the
             // fields that follow it.
             s.u.Rs232.drhHandshake = static_cast<DiRs232HandshakeT>(5);
             s.u.Rs232.fExclusiveAccess = 1;
             gdilog_dump_comm_setup(nullptr, &s, 1, 1);
         },
         ", {dccType = DI_COMM_RS232, fCheckConnection = FALSE, u = {Rs232 = {szPortName = "
         "(null), dnBaudRate = 0x00000000, drhHandshake = unknown, dnTimeoutFactor = "
         "0x00000000, fExclusiveAccess = TRUE}}}"},
        {"scsi",
         [] {
             DiCommSetupT s = CommSetup(DI_COMM_SCSI, 0);
             s.u.Scsi.dnScsiId = 2;
             gdilog_dump_comm_setup(nullptr, &s, 0, 0);
         },
         "{dccType = DI_COMM_SCSI, fCheckConnection = FALSE, u = {SCSI = {dnScsiId = "
         "0x00000002, dnLogicalUnitNumber = 0x00000000}}}"},
        {"tcpip",
         [] {
             DiCommSetupT s = CommSetup(DI_COMM_TCPIP, 0);
             s.u.TcpIp.szHost = "board";
             s.u.TcpIp.szPort = "4000";
             gdilog_dump_comm_setup(nullptr, &s, 0, 0);
         },
         "{dccType = DI_COMM_TCPIP, fCheckConnection = FALSE, u = {TcpIp = {szHost = "
         "\"board\", szPort = \"4000\"}}}"},
        {"ipc, rpc, file, isa",
         [] {
             DiCommSetupT s = CommSetup(DI_COMM_IPC, 0);
             s.u.Ipc.szMsgBox = "box";
             gdilog_dump_comm_setup(nullptr, &s, 0, 0);
             // The whole record is built anew for each type, so nothing the previous type stored
             // in the union carries over. The rising index puts the commas between the four
             // records.
             s = CommSetup(DI_COMM_RPC, 0);
             s.u.Rpc.szHost = "h";
             s.u.Rpc.szRpcPortNumber = "9";
             gdilog_dump_comm_setup(nullptr, &s, 1, 0);
             s = CommSetup(DI_COMM_DEVICE_FILE, 0);
             s.u.DeviceFile.szFileName = "/dev/dsp";
             gdilog_dump_comm_setup(nullptr, &s, 2, 0);
             s = CommSetup(DI_COMM_ISA_BUS, 1);
             s.u.Isa.dnPortBase = 0x280;
             s.u.Isa.dnMemBase = 0xd0000;
             gdilog_dump_comm_setup(nullptr, &s, 3, 0);
         },
         "{dccType = DI_COMM_IPC, fCheckConnection = FALSE, u = {IPC = {szMsgBox = \"box\"}}}, "
         "{dccType = DI_COMM_RPC, fCheckConnection = FALSE, u = {RPC = {szHost = \"h\", "
         "szRpcPortNumber = \"9\"}}}, "
         "{dccType = DI_COMM_DEVICE_FILE, fCheckConnection = FALSE, u = {DeviceFile = "
         "{szFileName = \"/dev/dsp\"}}}, "
         "{dccType = DI_COMM_ISA_BUS, fCheckConnection = TRUE, u = {ISA = {dnPortBase = "
         "0x00000280, dnMemBase = 0x000d0000}}}"},
        {"rs422",
         [] {
             DiCommSetupT s = CommSetup(DI_COMM_RS422, 0);
             gdilog_dump_comm_setup(nullptr, &s, 0, 0);
         },
         "{dccType = DI_COMM_RS422, fCheckConnection = FALSE, u = {Rs422 = {<not dumped>}}}"},
        {"none",
         [] {
             DiCommSetupT s = CommSetup(0, 0);
             gdilog_dump_comm_setup(nullptr, &s, 0, 0);
         },
         "{dccType = DI_COMM_NONE, fCheckConnection = FALSE, u = {}}"},
        {"two kinds",
         [] {
             // 0x9 is RS232 (0x1) plus TCPIP (0x8). The type prints both names, but no single
             // member of the union fits, so the body is "{unknown}". Type 0 in the row above gives
             // an empty body instead.
             DiCommSetupT s = CommSetup(0x9, 0);
             gdilog_dump_comm_setup(nullptr, &s, 0, 0);
         },
         "{dccType = DI_COMM_RS232|DI_COMM_TCPIP, fCheckConnection = FALSE, u = {unknown}}"},
        {"null", [] { gdilog_dump_comm_setup("pdcCommSetup", nullptr, 0, 0); },
         "pdcCommSetup = (null)"},
    });
}

// The last argument decides how the reason is shown: 0 prints the pointer as a number without
// reading it, 1 prints it as a string, and 2 leaves it out. Causes are shown as a number and then
// by bit name, so 0x84 gives CODEBP (0x4) and USER (0x80), and 0x800 gives the number alone.
TEST(LogFormat, ExitStatus) {
    PrintAll({
        {"code breakpoint",
         [] {
             gdilog_dump_exit_status(nullptr, {4, 3, nullptr}, 0, 0);
         },
         "{ cause = (0x4) DI_WAIT_CODEBP, bp_id = 0x00000003, reason = 0x00000000 }"},
        {"running",
         [] {
             gdilog_dump_exit_status("s", {0, 0, nullptr}, 1, 1);
         },
         ", s = { cause = (0x0) DI_WAIT_RUNNING, bp_id = 0x00000000, reason = (null) }"},
        {"two causes",
         [] {
             gdilog_dump_exit_status(nullptr, {0x84, 0, "halt"}, 0, 1);
         },
         "{ cause = (0x84) DI_WAIT_CODEBP DI_WAIT_USER, bp_id = 0x00000000, reason = \"halt\" }"},
        {"nameless cause",
         [] {
             gdilog_dump_exit_status(nullptr, {0x800, 1, "x"}, 0, 2);
         },
         "{ cause = (0x800), bp_id = 0x00000001 }"},
    });
}

// A null register name prints "(null)" inside its entry, while a null map replaces the whole list
// even with a count of 4. The list closes with "}}" and no space, and an empty one is "{ }",
// unlike the "{  }" of memory values.
TEST(LogFormat, RegisterMaps) {
    PrintAll({
        {"two",
         [] {
             GdiRegisterMapEntry map[] = {{"pc", 0, 1}, {nullptr, 5, 0}};
             gdilog_dump_register_map("pdriRegister", map, 2, 1);
         },
         ", pdriRegister = { { szRegName = \"pc\", dnRegNumber = 0x00000000, fGdiSupport = "
         "TRUE }, { szRegName = (null), dnRegNumber = 0x00000005, fGdiSupport = FALSE }}"},
        {"empty",
         [] {
             GdiRegisterMapEntry map[1] = {};
             gdilog_dump_register_map(nullptr, map, 0, 0);
         },
         "{ }"},
        {"null", [] { gdilog_dump_register_map("m", nullptr, 4, 0); }, "m = (null)"},
    });
}

} // namespace
