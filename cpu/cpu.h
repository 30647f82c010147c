// The CPU model's services: loading the target-dependent module and the
// services it is handed, the CPU set-up that fills the target record from
// the module and the instrument, memory-space keywords, the frame return
// address, and the register and breakpoint-mode entry points. The target
// record, the module's hooks, memory spaces and address text are the target
// description's (target/target.h), below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "target/target.h"

struct SER;
struct DiFeaturesT;

// --- Target-dependent module --------------------------------------------------

// Both sorted by name in byte order; look-ups rely on it.
extern TdpRow imports[TDP_N_IMPORTS];
extern TdpRow exports[TDP_N_EXPORTS];

// The call-backs handed to the module.
int tdp_set_import(const char *name, TdpFn function, TdpTableContext *context);
TdpFn tdp_get_export(const char *name, TdpTableContext *context);

// Loads the module (name may be null or empty: resolved from the settings;
// "tdp56k" by default). Loading twice, an unloadable library and a failing
// initialise entry are fatal.
void load_target_dependent_stuff(const char *name);
// Finalises and unloads the module when one is loaded; then refreshes the
// values derived from the hooks.
void unload_target_dependent_stuff(void);
// Unload, load, and redo the CPU set-up that depends on the module.
const char *reload_target_dependent_stuff(const char *name);
// The last resolved name ("tdp56k" while none was).
const char *get_current_target_dependent_module_name(void);
// Drive an initialise or finalise entry of the module's form with the two
// tables and a filled-row root of the caller's own.
int do_ini_call(TdpEntryFn entry, AVT **root);
int do_fini_call(TdpEntryFn entry, AVT **root);

// The module loader. dllopen answers 0 or -1; dllerror gives the error text
// once after a failed load attempt, else null.
int _tdp56k_dllopen(const char *path);
void _tdp56k_dllclose(void);
const char *_tdp56k_dllerror(void);
int _tdp56k_dlldynamic(void);
void *_tdp56k_dll_instance(void);
// Forward to the library's bound entry points (0 when none is bound).
int tdp56k_Initialize(TdpSetImportFn set_import, TdpTableContext *imports,
                      TdpGetExportFn get_export, TdpTableContext *exports);
int tdp56k_Finalize(TdpSetImportFn set_import, TdpTableContext *imports,
                    TdpGetExportFn get_export, TdpTableContext *exports);

// The hook that sets the CPU up: the module's configuration, with the
// breakpoint mode set back to mode.
int configure_target_cpu(int mode);

// Values derived from the hooks at every load and unload.
extern char id_product[100];
extern int cRegColsMin;
extern int cLinesComReg;
extern const char *const *vrgCpuName;

// The exports that are not hooks.
ADRT construct_ADRT(int space, uint32_t offset);
int get_symbol_value(const char *symbol, uint32_t *word);
void write_symbol_value_to_SFR(const char *symbol, const char *sfr, ADRT adr);
void write_symbol_value_to_register(const char *symbol, int16_t reg);

// --- CPU set-up ------------------------------------------------------------------

enum { CB_CPU_NAME = 32 };
// The CPU name (at most 32 characters); $cpu shows it.
extern char vsbCpuName[CB_CPU_NAME + 1];
// "%s REGISTERS" with the CPU name.
extern char sbRegWinLabel[256];
// The table of CPU special variables (N_CPU_SPECIALS records): $cpu. Its
// value bytes hold the host pointer to vsbCpuName (a pointer does not fit
// the address word).
enum { N_CPU_SPECIALS = 1 };
extern SER *const vrgCpuSpc;

void InitCpu(void);
DiFeaturesT *InitCpuUsingGdiFeatures(DiFeaturesT *features);
void FinishCpu(void);
void InitCpuSpecials(void);
void FreeCpuSpecials(void);
// The CPU name $cpu points at.
const char *CpuNameFCpuSpecial(const SER *special);
// Assignment to $cpu (text is upper-cased in place): the CPU name, or null
// when the record is not $cpu.
const char *SetCpuSpecial(SER *special, char *text);
const char *ValidCpuNameFCpuName(const char *text);
// prefix + the last five characters of the CPU name + suffix, cut to size.
char *GenCpuDependentFname(char *dst, size_t size, const char *prefix, const char *suffix);
// 1 when the module accepts the CPU name of an absolute file; otherwise the
// name is cut to 12 characters and reported.
int testI3eCpuType(char *name);
void PrepareChipBeforeResetProgram(void);

// --- Memory-space keywords -------------------------------------------------------

// Sets *tk to 339 (memory-space keyword) when word is a keyword.
int TkFCpuKw(int *tk, const char *word);
int MemspaceIdxFCpuKw(const char *word);
ADRT *AdrFCpuKwAdr(ADRT *out, int keyword, ADRT a);
int PqFAdr(ADRT a);

// --- Frame return address ----------------------------------------------------------

// The return address (in space 1) of the frame of the function that holds pc;
// ADRT_NONE when no function holds it or the hardware stack cannot give it.
ADRT RetFSp(ADRT pc, ADRT sp, ADRT pos, ADRT *pos_out);

// --- Register model, glue and disassembler services -------------------------------

RegValue EmGetReg(int reg);
// 1 after a successful write, 0 when nothing was written.
int EmPutReg(int reg, RegValue value);
void set_default_breakpoint_mode(void);
int set_breakpoint_mode(int mode);
TdpFn initDisassembler(void);
