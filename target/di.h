// The debug-instrument interface: the codes, records and call-back kinds
// that pass between the debugger and a debug-instrument library, and the
// sixty entry points such a library exports with C linkage.
//
// Shared by the debugger core and our own simulator library. Fields keep the
// order, widths and meanings of the interface; pointers are native and words
// are in host order, so record sizes differ from the 32-bit layouts and no
// code may read these records by byte offset. DiValueT stays an 8-byte
// big-endian array (a 24-bit word lives in bytes 5 to 7).
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef uint8_t DiUInt8T;
typedef uint32_t DiUInt32T;
typedef int32_t DiInt32T;
typedef uint8_t DiBoolT;  // one byte wide, 0 or 1

// --- Return codes and value status -----------------------------------------

enum DiReturnT : DiUInt32T {
  DI_OK = 0,
  DI_ERR_STATE = 1,
  DI_ERR_PARAM = 2,
  DI_ERR_COMMUNICATION = 3,
  DI_ERR_NOTSUPPORTED = 4,
  DI_ERR_NONFATAL = 5,
  DI_ERR_CANCEL = 6,
  DI_ERR_FATAL = 7,
};

enum DiValueStatusT : DiUInt32T {
  DI_VS_DEFINED = 0,
  DI_VS_FLOATING = 1,
  DI_VS_UNINITIALIZED = 2,
  DI_VS_UNKNOWN = 3,
};

// --- Values and addresses --------------------------------------------------

// 8-byte big-endian value: b[0] most significant, b[7] least significant.
struct DiValueT {
  DiUInt8T b[8];
};

// One memory unit (or one register): value and status word.
struct DiMemValueT {
  DiValueT dvValue;
  DiUInt32T dnStatus;  // DiValueStatusT; 0 whenever the debugger builds one
};

// A register value has the layout of a memory value.
typedef DiMemValueT DiRegisterValueT;

struct DiAddrT {
  DiUInt32T dnMemSpace;  // memory-space id (1 P, 2 X, 3 Y, 4 L as built in)
  DiValueT dvOffset;     // offsets up to 32 bits in bytes 4 to 7
};

static_assert(sizeof(DiValueT) == 8, "DiValueT is an 8-byte array");
static_assert(sizeof(DiMemValueT) == 12, "DiMemValueT is 12 bytes");
static_assert(sizeof(DiAddrT) == 12, "DiAddrT is 12 bytes");

// --- Features --------------------------------------------------------------

// Link kinds (dccType holds exactly one, the features mask any set).
enum DiCommT : DiUInt32T {
  DI_COMM_NONE = 0,
  DI_COMM_RS232 = 0x1,
  DI_COMM_RS422 = 0x2,
  DI_COMM_RS485 = 0x4,
  DI_COMM_TCPIP = 0x8,
  DI_COMM_IPXSPX = 0x10,
  DI_COMM_IPC = 0x20,
  DI_COMM_RPC = 0x40,
  DI_COMM_SCSI = 0x80,
  DI_COMM_CAN = 0x100,
  DI_COMM_I2C = 0x200,
  DI_COMM_PROFIBUS = 0x400,
  DI_COMM_INTERBUS = 0x800,
  DI_COMM_TAP = 0x1000,
  DI_COMM_DEVICE_FILE = 0x2000,
  DI_COMM_ISA_BUS = 0x4000,
  DI_COMM_PARALLEL = 0x8000,  // has no printed name
};

// The features record, filled by DiGdiGetFeatures. The comments give each
// field's byte offset in the 32-bit layout; the reserved fields stand for
// the bytes the debugger copies without giving them a meaning.
struct DiFeaturesT {
  const char *szIdentification;          // 0 instrument name
  const char *szVersion;                 // 4 interface revision
  DiUInt32T dnReserved8;                 // 8
  const char **pszConfig;                // 12 configuration-item names
  DiUInt32T dnNrConfig;                  // 16 number of configuration items
  DiUInt32T dccCommTypes;                // 20 DiCommT mask; 0: no link set-up
  DiUInt8T abReserved24[13];             // 24..36
  DiBoolT fProfileCounts;                // 37 profiling figures are counts
  DiUInt8T abReserved38[2];              // 38..39
  DiUInt32T dnClockMantissa;             // 40 profiling clock frequency
  DiInt32T dnClockExponent;              // 44 decimal exponent of the clock
  DiUInt32T dnDownloadFormats;           // 48 normal download path formats
  DiUInt32T dnDownloadRecordLength;      // 52 0: the image reader's default
  DiUInt8T abReserved56[12];             // 56..67
  DiUInt32T dnAuxDownloadFormats;        // 68 auxiliary download path formats
  DiUInt32T dnAuxDownloadRecordLength;   // 72
  DiUInt8T abReserved76[12];             // 76..87
  DiBoolT fFixedLink;                    // 88 no connection dialog
  DiUInt8T abReserved89[3];              // 89..91
  DiUInt32T dcCallbacks;                 // 92 DiCallbackT kinds it may call
  DiUInt8T bReserved96;                  // 96
  DiBoolT fSingleStep;                   // 97 single-steps itself
  DiBoolT fContinueUntil;                // 98 runs until an address itself
  DiBoolT fBackground;                   // 99 background running supported
  DiUInt32T dnSoftwareBreakpoints;       // 100
  DiUInt32T dnDataBreakpoints;           // 104 nonzero: data breakpoints
  DiBoolT fPassesOverBreakpoint;         // 108 steps off a breakpoint itself
  DiUInt8T abReserved109[4];             // 109..112
  DiBoolT fTrace;                        // 113 trace kinds 2 and 4
  DiBoolT fTraceKind1;                   // 114 trace kind 1
  DiBoolT fCoverage;                     // 115
  DiBoolT fProfiling;                    // 116
  DiBoolT fInstrumentMenu;               // 117 enables one menu entry
  DiBoolT fCycleCounter;                 // 118 register 57 counts cycles
  DiUInt8T abReserved119[13];            // 119..131
  DiBoolT fDirectCommands;               // 132 direct commands and menu items
  DiUInt8T abReserved133[2];             // 133..134
  DiBoolT fExecEnvironments;             // 135
  DiUInt32T dnNrCpus;                    // 136
  DiUInt32T dnReserved140;               // 140
  DiUInt32T dnHardwareBreakpoints;       // 144
  DiBoolT fSoftwareBpPreferred;          // 148
  DiUInt8T abReserved149[7];             // 149..155
};

// The byte fields between 92 and 100 sit where the 32-bit layout has them.
static_assert(offsetof(DiFeaturesT, fSingleStep) -
                      offsetof(DiFeaturesT, dcCallbacks) == 5,
              "features byte 97 follows the call-back mask at 92");
static_assert(offsetof(DiFeaturesT, dnHardwareBreakpoints) -
                      offsetof(DiFeaturesT, dnNrCpus) == 8,
              "hardware breakpoints at 144 follow the CPUs at 136");

// --- Communication set-up --------------------------------------------------

enum DiRs232HandshakeT : DiUInt32T {
  DI_RS232_NONE = 0,
  DI_RS232_RTS_CTS = 1,
  DI_RS232_XON_XOFF = 2,
};

struct DiCommSetupT {
  DiCommT dccType;
  DiBoolT fCheckConnection;
  union {
    struct {
      const char *szPortName;
      DiUInt32T dnBaudRate;
      DiRs232HandshakeT drhHandshake;
      DiUInt32T dnTimeoutFactor;
      DiBoolT fExclusiveAccess;
    } Rs232;
    struct {
      const char *szHost;
      const char *szPort;
    } TcpIp, IpxSpx;
    struct {
      const char *szMsgBox;
    } Ipc;
    struct {
      const char *szHost;
      const char *szRpcPortNumber;
    } Rpc;
    struct {
      DiUInt32T dnScsiId;
      DiUInt32T dnLogicalUnitNumber;
    } Scsi;
    struct {
      DiUInt32T dnBaudRate;
      DiUInt32T dnTargetId;
      DiBoolT fLongAddressing;
      DiUInt32T dnTimeout;
      DiUInt32T dnHostInterface;
      DiUInt32T dnHostPort;
    } Can;
    struct {
      const char *szFileName;
    } DeviceFile;
    struct {
      DiUInt32T dnPortBase;
      DiUInt32T dnMemBase;
    } Isa;
    struct {
      const char *szPortName;
    } Parallel;
  } u;
};

// --- Execution status ------------------------------------------------------

enum DiWaitT : DiUInt32T {
  DI_WAIT_RUNNING = 0,
  DI_WAIT_SINGLESTEP = 0x1,
  DI_WAIT_CONTINUEUNTIL = 0x2,
  DI_WAIT_CODEBP = 0x4,
  DI_WAIT_DATABP = 0x8,
  DI_WAIT_CYCLES = 0x10,
  DI_WAIT_TIME = 0x20,
  DI_WAIT_INSTRUCTIONS = 0x40,
  DI_WAIT_USER = 0x80,
  DI_WAIT_EXTERNAL = 0x100,
  DI_WAIT_MISCELLANEOUS = 0x200,
  DI_WAIT_UNKNOWN = 0x400,
};

struct DiExitStatusT {
  DiUInt32T dnCause;    // DiWaitT bits; 0 while running
  DiUInt32T dnBpId;     // id of the breakpoint hit, as DiBreakpointSet gave it
  const char *szReason; // text for a stop without another cause, or NULL
};

// --- Breakpoints -----------------------------------------------------------

enum DiBreakpointKindT : DiUInt32T {
  DI_BP_CODE = 1,
  DI_BP_READ = 2,
  DI_BP_WRITE = 4,
  DI_BP_READWRITE = 6,
  DI_BP_VALUE = 8,
  DI_BP_READ_VALUE = 10,
  DI_BP_WRITE_VALUE = 12,
  DI_BP_READWRITE_VALUE = 14,
  DI_BP_TIME = 16,
  DI_BP_CYCLES = 32,
  DI_BP_INSTRUCTIONS = 64,
  DI_BP_EXTERN = 128,
};

enum DiBpMethodT : DiUInt32T {
  DI_BPM_HARDWARE = 0,
  DI_BPM_SOFTWARE = 1,
  DI_BPM_NONE = 2,
};

struct DiBreakpointT {
  DiBreakpointKindT dbkKind;
  union {
    struct {
      DiAddrT daBp;
      DiUInt32T dnSize;
      DiBpMethodT dbmBpMethod;
    } Code;
    struct {
      DiAddrT daBp;
      DiUInt32T dnSize;
      DiValueT dnValue;
    } Data;
    struct {
      DiValueT dtTime;
    } Time;
    struct {
      DiValueT dvCycle;
    } Cycles;
    struct {
      DiValueT dvInstr;
    } Instructions;
  } u;
};

static_assert(sizeof(DiBreakpointT) == 28, "DiBreakpointT is 28 bytes");

struct DiBreakpointIdT {
  DiUInt32T dnBpId;
  DiBreakpointT dbBreakpoint;  // as placed; the method may differ
};

typedef DiBreakpointIdT DiBreakpointResultT;

// --- Register and memory-space maps ----------------------------------------

struct GdiRegisterMapEntry {
  const char *szRegName;  // without a leading '$'
  DiUInt32T dnRegNumber;  // number in the target model
  DiBoolT fGdiSupport;    // set by the instrument: 1 when it has the register
};

struct GdiMemorySpaceMapEntry {
  const char *szMemSpaceName;  // keyword without '_' ("P", "X", "Y", "L")
  DiUInt32T dnMemSpaceId;
  DiBoolT fGdiSupport;  // set by the instrument
};

// --- Records of the smaller services ---------------------------------------

struct DiExecEnvListT {
  DiUInt32T dnNrEnvs;
  const char **pszEnvNames;
};

enum DiUserInfoKindT : DiUInt32T {
  DI_UI_NONE = 0,
  DI_UI_ADDRESS = 1,
  DI_UI_RESPONSE = 3,
};

struct DiUserInfoT {
  DiUserInfoKindT duiKind;
  union {
    DiAddrT daAddress;         // kind 1
    const char *szResponse;    // kind 3: the instrument may point it at a text
  } u;
};

enum DiExprResultKindT : DiUInt32T {
  DI_EXPR_NONE = 0,
  DI_EXPR_ADDRESS = 1,
  DI_EXPR_TEXT = 2,
  DI_EXPR_VALUE = 3,
};

struct DiExprResultT {
  DiExprResultKindT derKind;
  union {
    DiAddrT daAddress;
    const char *szText;
    DiValueT dvValue;
  } u;
};

struct DiTraceNewFramesT {
  DiUInt32T dnNewFrames;
  DiBoolT fOverflow;
};

struct DiInstrTraceEntryT {
  DiUInt32T dnMemSpace;
  DiValueT dvAddress;
  DiUInt8T abReserved[8];  // not read by the debugger
};

struct DiInstrTraceT {
  DiUInt32T dnNrEntries;  // capacity on entry, number delivered on return
  DiInstrTraceEntryT *pditEntries;
};

// Trace type argument: 1 for the debugger's trace kind 1, 0 for kinds 2, 4.
typedef DiUInt32T DiTraceTypeT;

struct DiMenuItemT {
  const char *szMenuPath;
  const char *szCommand;
};

struct DiProfileEntryT {
  DiUInt32T dnMemSpace;
  DiValueT dvStart;
  DiUInt32T dnSize;  // number of addresses
  DiValueT dvResult; // filled by DiProfileGetInfo
};

struct DiProfileT {
  DiUInt32T dnEntries;
  DiProfileEntryT **ppdpeEntries;
};

// Records the debugger passes through by value without building them.
struct DiMemoryMapT {
  DiUInt32T dnEntries;
  void *pEntries;
};

struct DiMemoryCpuMapT {
  DiUInt32T dnEntries;
  void *pEntries;
};

enum DiDownloadCommandT : DiUInt32T {
  DI_DNLD_START = 0,
  DI_DNLD_DATA = 1,
  DI_DNLD_END = 2,
  DI_DNLD_ABANDON = 3,
};

struct DiDownloadFormatT {
  DiUInt32T dnFormat;  // 0, 1, 8, 16 or 128
  DiUInt32T dnLength;  // file-name or record length in bytes
  DiAddrT daAddress;
};

static_assert(sizeof(DiDownloadFormatT) == 20, "download format is 20 bytes");

// --- Call-backs ------------------------------------------------------------

// Call-back kinds; DiGdiAddCallback takes one kind and a function, and every
// call-back receives its kind as its first argument.
enum DiCallbackT : DiUInt32T {
  DI_CB_NONE = 0,
  DI_CB_BREAK = 0x1,
  DI_CB_EXCEPTION = 0x2,
  DI_CB_SYNCHRONIZE = 0x4,
  DI_CB_EXTERNBPSET = 0x8,
  DI_CB_MISCELLANEOUS = 0x10,
  DI_CB_EXITREQUEST = 0x20,
  DI_CB_LOG = 0x40,
  DI_CB_APPLI_INPUT = 0x80,
  DI_CB_APPLI_OUTPUT = 0x100,
  DI_CB_EVAL_EXPR = 0x200,
  DI_CB_ADDRTOSYMBOL = 0x400,
  DI_CB_DEBUG = 0x800,
  DI_CB_RESOURCES = 0x1000,
  DI_CB_FEEDBACK = 0x2000,
  DI_CB_COMMAND = 0x4000,  // has no printed name
};

// Registration takes this generic pointer; each kind is called through its
// own type below (cast back to it before calling).
typedef void (*DiCallbackFnT)(void);

typedef DiCallbackT (*DiCbSynchronizeT)(DiCallbackT kind);
typedef DiCallbackT (*DiCbExternBpSetT)(DiCallbackT kind, DiUInt32T command,
                                        DiUInt32T bpId, DiBreakpointT bp,
                                        const char *description,
                                        DiUInt32T flag, DiReturnT *result);
typedef DiCallbackT (*DiCbMiscellaneousT)(DiCallbackT kind, const char *format,
                                          ...);
typedef DiCallbackT (*DiCbExitRequestT)(DiCallbackT kind, DiUInt32T flag,
                                        const char *format, ...);
typedef DiCallbackT (*DiCbLogT)(DiCallbackT kind, DiUInt32T length,
                                const char *text);
typedef DiCallbackT (*DiCbAppliIoT)(DiCallbackT kind, DiUInt32T stream,
                                    DiUInt32T *count, char *buffer,
                                    DiUInt32T *error);
typedef DiCallbackT (*DiCbEvalExprT)(DiCallbackT kind, const char *text,
                                     DiExprResultT *result, DiReturnT *code);
typedef DiCallbackT (*DiCbAddrToSymbolT)(DiCallbackT kind, DiAddrT address,
                                         DiBoolT code, const char **text,
                                         DiReturnT *result);
typedef DiCallbackT (*DiCbDebugT)(DiCallbackT kind, const char *format, ...);
typedef DiCallbackT (*DiCbResourcesT)(DiCallbackT kind, DiUInt32T command,
                                      const char *name, char **value);
typedef DiCallbackT (*DiCbFeedbackT)(DiCallbackT kind, DiUInt32T command,
                                     DiReturnT *result, DiUInt32T value,
                                     const char *text);
typedef DiCallbackT (*DiCbCommandT)(DiCallbackT kind, const char *text);

// The event pump handed over in DiGdiOpen; the library calls it while it
// works for a long time inside one entry point.
typedef void (*DiProcessEventsT)(void);

// Prints one text of raw trace information.
typedef void (*DiPrintRawTraceT)(const char *text);

// --- Entry points ----------------------------------------------------------

#define DI_INTERFACE_VERSION 294u

#if defined(__GNUC__)
#define DI_EXPORT __attribute__((visibility("default")))
#else
#define DI_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

DI_EXPORT DiReturnT DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL,
                              DiUInt32T dnArgc, char **szArgv,
                              DiProcessEventsT UdProcessEvents);
DI_EXPORT DiReturnT DiGdiClose(DiBoolT fClose);
DI_EXPORT DiReturnT DiGdiGetFeatures(DiFeaturesT *pdfFeatures);
DI_EXPORT DiReturnT DiGdiSetConfig(const char *szConfig);
DI_EXPORT DiReturnT DiGdiInitIO(DiCommSetupT *pdcCommSetup);
DI_EXPORT DiReturnT DiGdiInitRegisterMap(DiUInt32T dnEntries,
                                         GdiRegisterMapEntry *pdriRegister,
                                         DiUInt32T dnProgramCounter);
DI_EXPORT DiReturnT DiGdiInitMemorySpaceMap(DiUInt32T dnEntries,
                                            GdiMemorySpaceMapEntry *dmiMemSpace);
DI_EXPORT DiReturnT DiGdiAddCallback(DiCallbackT dcCallbackType,
                                     DiCallbackFnT Callback);
DI_EXPORT DiReturnT DiGdiCancel(void);
DI_EXPORT DiReturnT DiGdiSynchronize(DiBoolT *pfUpdate);
DI_EXPORT DiReturnT DiDirectAddMenuItem(DiUInt32T *pdnNrEntries,
                                        DiMenuItemT **pdmiMenuItem);
DI_EXPORT DiReturnT DiDirectCommand(const char *szCommand,
                                    DiUserInfoT *pduiUserInfo);
DI_EXPORT DiReturnT DiDirectReadNoWait(DiUInt32T dnNrToRead, char *pcBuffer,
                                       DiUInt32T *dnNrRead);
DI_EXPORT DiReturnT DiErrorGetMessage(const char **pszErrorMsg);
DI_EXPORT DiReturnT DiMemorySetMap(DiMemoryMapT dmmMap);
DI_EXPORT DiReturnT DiMemoryGetMap(DiMemoryMapT *pdmmMap);
DI_EXPORT DiReturnT DiMemorySetCpuMap(DiMemoryCpuMapT dmtcMap);
DI_EXPORT DiReturnT DiMemoryGetCpuMap(DiMemoryCpuMapT *pdmtcMap);
DI_EXPORT DiReturnT DiMemoryDownload(DiBoolT fUseAuxiliaryPath,
                                     DiDownloadCommandT ddcDownloadCommand,
                                     DiDownloadFormatT ddfDownloadFormat,
                                     char *pchBuffer);
DI_EXPORT DiReturnT DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer,
                                  DiUInt32T dnBufferItems);
DI_EXPORT DiReturnT DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer,
                                 DiUInt32T dnBufferItems);
DI_EXPORT DiReturnT DiRegisterWrite(DiUInt32T dnRegNumber,
                                    DiRegisterValueT drvValue);
DI_EXPORT DiReturnT DiRegisterRead(DiUInt32T dnRegNumber,
                                   DiRegisterValueT *drvValue);
DI_EXPORT DiReturnT DiRegisterClassCreate(DiUInt32T *pdnRegClassId,
                                          DiUInt32T *pdnRegisterId,
                                          DiUInt32T dnRegisterIdEntries);
DI_EXPORT DiReturnT DiRegisterClassDelete(DiUInt32T dnRegClassId);
DI_EXPORT DiReturnT DiRegisterClassWrite(DiUInt32T dnRegClassId,
                                         DiRegisterValueT *pdrvClassValue);
DI_EXPORT DiReturnT DiRegisterClassRead(DiUInt32T dnRegClassId,
                                        DiRegisterValueT *pdrvClassValue);
DI_EXPORT DiReturnT DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId,
                                    DiBreakpointT dbBreakpoint);
DI_EXPORT DiReturnT DiBreakpointClear(DiUInt32T dnBreakpointId);
DI_EXPORT DiReturnT DiBreakpointClearAll(void);
DI_EXPORT DiReturnT DiExecResetChild(void);
DI_EXPORT DiReturnT DiExecSingleStep(DiUInt32T dnNrInstructions);
DI_EXPORT DiReturnT DiExecContinueUntil(DiAddrT adrUntil);
DI_EXPORT DiReturnT DiExecContinue(void);
DI_EXPORT DiReturnT DiExecContinueBackground(void);
DI_EXPORT DiReturnT DiExecGetStatus(DiExitStatusT *pdesExitStatus);
DI_EXPORT DiReturnT DiExecStop(void);
DI_EXPORT DiReturnT DiCommGetAcceptableSettings(DiCommT dccType,
                                                const char *szAttr,
                                                char ***pszEntries,
                                                void *pReserved);
DI_EXPORT DiReturnT DiTraceSwitchOn(DiBoolT fOn);
DI_EXPORT DiReturnT DiTraceGetInstructions(DiUInt32T dnNrInstr,
                                           DiInstrTraceT *pditInstrTrace);
DI_EXPORT DiReturnT DiTracePrintRawInfo(DiUInt32T dnNrFrames,
                                        DiTraceTypeT dttTraceType,
                                        DiPrintRawTraceT PrintRawTrace);
DI_EXPORT DiReturnT DiTraceGetNrOfNewFrames(DiTraceTypeT dttTraceType,
                                            DiUInt32T dnNrMaxFrames,
                                            DiTraceNewFramesT *pdnfNewFrames);
DI_EXPORT DiReturnT DiCoverageSwitchOn(DiBoolT fOn);
DI_EXPORT DiReturnT DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize,
                                      DiUInt32T *pdcCoverage);
DI_EXPORT DiReturnT DiProfilingSwitchOn(DiBoolT fOn);
DI_EXPORT DiReturnT DiProfileGetInfo(DiProfileT *dpProfile);
DI_EXPORT DiReturnT DiStateOpen(DiUInt32T *pdnStateHandle,
                                const char *szStateName);
DI_EXPORT DiReturnT DiStateSave(DiUInt32T dnStateHandle, DiUInt32T dnIndex);
DI_EXPORT DiReturnT DiStateRestore(DiUInt32T dnStateHandle, DiUInt32T dnIndex);
DI_EXPORT DiReturnT DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete);
DI_EXPORT DiReturnT DiMeeEnumExecEnv(DiExecEnvListT *pdExecEnv);
DI_EXPORT DiReturnT DiMeeConnect(DiUInt32T dnExecId);
DI_EXPORT DiReturnT DiMeeGetFeatures(DiUInt32T dnExecId,
                                     DiFeaturesT *pdfFeatures);
DI_EXPORT DiReturnT DiMeeInitIO(DiUInt32T dnExecId, DiCommSetupT *pdcCommSetup);
DI_EXPORT DiReturnT DiMeeSelect(DiUInt32T dnExecId);
DI_EXPORT DiReturnT DiMeeDisconnect(DiUInt32T dnExecId, DiBoolT fClose);
DI_EXPORT DiReturnT DiCpuSelect(DiUInt32T dnCpuId);
DI_EXPORT DiReturnT DiCpuCurrent(DiUInt32T *dnCpuId);
DI_EXPORT DiReturnT DiGdiVersion(DiUInt32T *dnGdiVersion);
DI_EXPORT DiReturnT DiProcess(void *information);

#ifdef __cplusplus
}
#endif

// The sixty entry points in binding order, for tables built over all of
// them: DI_ENTRY_POINTS(X) expands X(name) once per entry point.
#define DI_ENTRY_POINTS(X)                                                    \
  X(DiGdiOpen) X(DiGdiClose) X(DiGdiGetFeatures) X(DiGdiSetConfig)            \
  X(DiGdiInitIO) X(DiGdiInitRegisterMap) X(DiGdiInitMemorySpaceMap)           \
  X(DiGdiAddCallback) X(DiGdiCancel) X(DiGdiSynchronize)                      \
  X(DiDirectAddMenuItem) X(DiDirectCommand) X(DiDirectReadNoWait)             \
  X(DiErrorGetMessage) X(DiMemorySetMap) X(DiMemoryGetMap)                    \
  X(DiMemorySetCpuMap) X(DiMemoryGetCpuMap) X(DiMemoryDownload)               \
  X(DiMemoryWrite) X(DiMemoryRead) X(DiRegisterWrite) X(DiRegisterRead)       \
  X(DiRegisterClassCreate) X(DiRegisterClassDelete) X(DiRegisterClassWrite)   \
  X(DiRegisterClassRead) X(DiBreakpointSet) X(DiBreakpointClear)              \
  X(DiBreakpointClearAll) X(DiExecResetChild) X(DiExecSingleStep)             \
  X(DiExecContinueUntil) X(DiExecContinue) X(DiExecContinueBackground)        \
  X(DiExecGetStatus) X(DiExecStop) X(DiCommGetAcceptableSettings)             \
  X(DiTraceSwitchOn) X(DiTraceGetInstructions) X(DiTracePrintRawInfo)         \
  X(DiTraceGetNrOfNewFrames) X(DiCoverageSwitchOn) X(DiCoverageGetInfo)       \
  X(DiProfilingSwitchOn) X(DiProfileGetInfo) X(DiStateOpen) X(DiStateSave)    \
  X(DiStateRestore) X(DiStateClose) X(DiMeeEnumExecEnv) X(DiMeeConnect)       \
  X(DiMeeGetFeatures) X(DiMeeInitIO) X(DiMeeSelect) X(DiMeeDisconnect)        \
  X(DiCpuSelect) X(DiCpuCurrent) X(DiGdiVersion) X(DiProcess)
