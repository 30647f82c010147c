// Process table and process record: everything the debugger knows about the
// program loaded into the target.
//
// All records live in the process table `vrgPr`; `v` is the current one and
// nearly every part of the debugger reads it instead of taking a record as
// an argument. This module owns the table, the record's layout and the small
// queries of its state; constructing, binding, loading and releasing a record
// run the loader and the target and belong to exec/process.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "record/symrec.h"
#include "target/di.h"
#include "target/target.h"

struct SER;
struct AVT;
struct bp_admin_t;
struct AssertEntry;
struct StringStoreBlock;

// Number of source directories a record copies from the search path.
enum { PR_MAX_SRCDIR = 64 };

// Flag bits of PRR::flags.
enum : uint32_t {
    PR_FLAG_UPDATE_SUPPRESS = 1u << 13,  // "gus": runs leave the GUI data windows alone
    PR_FLAG_SINGLE_STEP = 1u << 14,  // the run in progress was asked as a single step
    PR_FLAG_QUIET = 1u << 15,        // stop positions are not shown
};

// Load statistics, in their order in PRR::loadStats.
enum {
    PR_STAT_LAST_MODULE, PR_STAT_FUNCTIONS, PR_STAT_EXTERNALS, PR_STAT_LOCALS,
    PR_STAT_MODULE_BYTES, PR_STAT_FUNCTION_BYTES, PR_STAT_SYMBOL_BYTES, PR_STAT_AUX_BYTES,
    PR_STAT_LINE_BYTES, PR_STAT_STACK_DELTA_BYTES, PR_STAT_FURTHER, PR_STAT_COUNT
};

// Absolute-file formats.
enum { PR_FORMAT_ELF = 0, PR_FORMAT_IEEE695 = 1 };

// A window on one of the symbol-table arrays: the arrays are allocated whole
// (cache maximum elements), lo and lim bound the valid indices.
struct SymArrayWindow {
    int32_t lo;        // lowest valid index; -1 none
    int32_t lim;       // limit of valid indices; -1 none
    int32_t cacheMax;  // elements allocated
    int32_t cbElement; // size of one element
    void *base;        // the array
};

// Symbol-table header: filled by the loader, zeroed whole before every load.
struct PrSymHeader {
    ADRT adrExit;          // exit address given by the file; 0 none
    ADRT adrStrBufStart;   // string buffer given by the file; 0 none
    ADRT adrStrBufEnd;
    ADRT entrypoint;       // start address; -1 none
    int16_t icpuTarget;    // CPU type index; 59 or more is rejected
    int16_t iCallType;
    int32_t ipdMax;        // functions
    int32_t ifdMax;        // modules
    int32_t ilineMax;      // line entries
    int32_t isymMax;       // symbols
    int32_t isymGl;        // first global symbol
    int32_t isymGlMax;     // limit of the global symbols
    int32_t iauxMax;       // aux entries
};

// The pointer-qualifier scheme of a record (set by InitPtrQualifiers).
struct PrPtrQualifiers {
    int16_t scheme;   // 0 to 9
    int16_t pqLow;    // lowest valid memory-qualifier code
    int16_t pqLim;    // limit (exclusive) of the valid codes
};

// Assertions of a record; their operations belong to the assertion module.
struct PrAssertTable {
    int16_t cMax;          // capacity of rgEntries
    int16_t count;
    AssertEntry *rgEntries;
    ADRT adrLastExec;      // PC before the assertion loop's last step; 0 none yet
    int32_t state;         // group state: 1 active, 2 suspended
    int32_t iLastHit;      // assertion that stopped the last run; -1 none
};

struct PRR {
    int16_t pid;             // 0 no program loaded, 1 symbols loaded
    ADRT adrPC;              // -1 none
    ADRT adrUsp;             // user stack pointer
    ADRT adrFP;              // frame pointer
    ADRT adrAP;              // argument pointer
    int32_t iline;           // current source line; -1 none
    uint16_t dLineOffset;    // position's distance from its line's start
    CpuTarget *pcpu;
    uint32_t flags;          // PR_FLAG_*
    ADRT adrSpare1;
    ADRT adrMainEntry;       // first source-line address of the entry function
    ADRT adrShown;           // position shown in the source window
    ADRT adrTopOfStack;
    ADRT adrSpare2;
    PrSymHeader hdr;
    char *sbSymFile;         // owned: absolute file the debug information came from
    char *sbProgram;         // owned: the program as the user named it
    FILE *fpAbs;             // open only while symbols are loaded
    uint32_t timeFile;       // modification time of the absolute file
    const char *rgSbDir[PR_MAX_SRCDIR];  // not owned
    int16_t idirMac;
    PrPtrQualifiers pq;
    SymModule *rgfd;         // module array; null none
    SymModule fdScratch;     // the loader's working record
    SymModule *pfdCur;       // module of the current position
    SymArrayWindow aux;      // SymAuxEntry
    SymArrayWindow line;     // SymLineEntry
    int32_t posWord;
    SymArrayWindow sym;      // SymRecord
    SymRecord *psymCur;
    SymArrayWindow pd;       // SymProcedure
    SymProcedure *ppdCur;    // function of the current position
    bp_admin_t *bpAdmin;
    PrAssertTable asrt;
    int16_t fAssertArmed;    // set before each command so assertions may stop a run again
    ADRT adrExitProgram;     // where the program ends; -1 none
    ADRT adrSpare3;
    uint32_t wSpare1;
    ADRT adrStrBufStart;     // target buffer for strings stored by expressions; -1 none
    ADRT adrStrBufNext;
    ADRT adrStrBufEnd;
    int16_t cLv;             // user special variables
    int16_t cLvMax;
    SER *rgLv;
    int16_t stackLevel;      // selected frame of the call stack
    SER *pseSpare;           // owned spare value record
    uint32_t wSpare2, wSpare3;
    DiFeaturesT features;
    int16_t fTargetData;     // the instrument answered: target data can be read
    uint32_t loadStats[PR_STAT_COUNT];
    StringStoreBlock *strStore;   // symbol-table string store
    AVT *avtStrings;              // unified-string pool
    AVT *avtBb3Names, *avtBb10Names;    // name maps of the code ranges
    AVT *avtBb3Ranges, *avtBb10Ranges;  // code-range trees
    const char *sbCurSrc;         // not owned: source file of the current position
    AVT *avtGlobalLabels;         // lazily built label trees
    int32_t fGlobalLabelsBuilt;
    void *adr2label;              // address-to-label hash table
    int32_t iregStack;            // register of the user stack pointer; -1 none
    int32_t stackSpace;           // memory space of the user stack
    int32_t fSymLock;             // 1 while the tables are built or freed
    int32_t absFormat;            // PR_FORMAT_*
    int32_t cfdAlloc;             // module records allocated in rgfd
    uint32_t wSpare5;
    uint32_t groupBase = 0xFFFFFFFFu;  // added to GGRel and GroupRel values
};

// The process table.
extern PRR **vrgPr;
extern int16_t vcPrMax;   // number of slots
// The current record; never null once InitProcessTable has run.
extern PRR *v;
// The record of the program last loaded by the load command.
extern PRR *vpr;

// Record in slot i, or null.
PRR *IndexToPRR(int i);
int ProcessAdminInitReady(void);
int application_is_loaded(const PRR *prr);
void ProcessLockSymTabAccess(PRR *prr);
void ProcessUnlockSymTabAccess(PRR *prr);
// 0 while the symbol tables are locked, else 1.
int ProcessSymTabAccessGranted(const PRR *prr);
// Memory space of the user stack: the current record's, or 2 without one.
int get_stack_mem_space(void);
// Clears the eight fields of the execution position.
void ClearCurrentExecPosition(PRR *prr);
