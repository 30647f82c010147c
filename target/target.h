// DSP56xxx target model: the CPU target record, the target-dependent module
// and its hooks, CPU set-up, memory spaces, address text and the frame return
// address. The value and address types have their own headers (val.h,
// adr.h), included here; the module interface records are in tdp.h. The
// record, the hooks' system functions, memory spaces and address text have
// their bodies here (space.cpp, tdp_hooks.cpp); the bodies that need the
// instrument, the symbol tables or the value records (the CPU record's
// set-up, loading the module and its services, the register model) sit on
// the floors above, in cpu/ (and the glue blocks in instrument/).
#pragma once

#include <cstddef>
#include <cstdint>

#include "target/adr.h"
#include "target/tdp.h"
#include "target/val.h"

struct SER;
struct DiFeaturesT;

// --- CPU target record ------------------------------------------------------

// Sizes are in bytes (signed, as the module hands them out); 0 means the
// target has no such type. InitCpu sets the sizes the module can name; the
// others keep the DSP56xxx values they start with.
struct CpuTarget {
    int8_t cbChar;
    int8_t cbShort;
    int8_t cbInt;         // also each half of pseudo register 48
    int8_t cbLong;
    int8_t cbLongLong;
    int8_t cbLongDouble;  // none on the DSP56xxx
    int8_t cbFloat;
    int8_t cbDouble;
    int8_t cbPointer;
    int8_t cbRegister;    // also the size of a short pointer
    int8_t cbShortFract;
    int8_t cbFract;       // also the byte count of the target float format
    int8_t cbLongFract;
    int8_t cbMaxValue;    // largest value treated as a plain base type
    int8_t cbFastFloat;
    int8_t cbFastDouble;
    int8_t cbAccum;
    uint16_t cReg;         // registers of the register model
    SER *rgReg;            // their records, named with the "$" spelling
    uint8_t bitFieldOrder; // 1: offsets from the least significant bit, 2: from the top
    uint8_t unitOrder;     // 1: least significant unit first, 2: most significant first; 0 unset
    uint8_t regPlacement;  // 2: narrow values sit at the high-address end of a register image
    int16_t sReserved;     // 10
    int32_t lReserved1;    // -1
    int32_t lReserved2;    // 0
    int32_t lReserved3;    // -1
};

// The one CPU target record and the pointer every caller reads it through.
extern CpuTarget vacpu56k;
extern CpuTarget *vcpuTarget;

// --- Target-dependent module --------------------------------------------------

enum { TDP_N_IMPORTS = 36, TDP_N_EXPORTS = 9 };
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

// Values derived from the hooks at every load and unload.
extern const char default_id_product[];
extern char id_product[100];
extern int cRegColsMin;
extern int cLinesComReg;
extern const char *const *vrgCpuName;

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

// The hooks' system functions: the module's answer when it filled the hook,
// else the built-in DSP56xxx one.
int check_config_item_return(const char *item, const char *answer, int fAnswer);
int configure_target_cpu(int mode);
unsigned default_VSP_actual(void);
const char *cpu_derive_CPU_type_from_GDI_config_item(const char *item);
uint32_t get_ADDRESS_BUS_MASK(int space);
int get_RMEM_max(void);
uint32_t get_SFR_value(const char *name);
const char *get_application_name(const char *key);
int get_cLinesComReg(void);
int get_cRegColsMin(void);
const char *get_default_cpu_name(char *buffer);
int get_dsp56k_space_last(int space);
int get_index_from_memspace(int keyword);
int get_max_instr_len_in_MAUs(void);
int get_max_instr_len_in_bytes(void);
const char *get_name_from_memspace(int keyword_or_space);
int get_number_of_memspace_keywords(void);
const char *get_product_id(void);
ADRT get_soft_reset_SFR_address(int entry);
int get_soft_reset_register_index(int entry);
uint32_t get_soft_reset_register_value(int entry);
const char *const *get_vrgCpuName(void);
int get_width_from_memspace(int space);
int get_word_len_in_bytes(void);
int is_data_memory_space(int space, int bit);
int is_return_instruction(uint32_t word);
// Bytes of a base type ("char", "short", ... "base_type_max").
int n_bytes_from_base_type(const char *base_type);
int specialize_register_info_field(int info);
int stack_extension_is_enabled(uint32_t reg_value);
int stack_extension_memory_space(uint32_t reg_value);
int test_valid_ieee_name(const char *cpu_name);
const char *wrap_DisasmInstr(ADRT adr, uint32_t word0, uint32_t word1);
TdpFn wrap_InitDisasm(TdpFn actosym, TdpFn identity);
int wrap_fIsCallInstr(uint32_t word0, uint32_t word1);
int wrap_field_width(int field_type, ADRT instr, TdpOperand *operand, int *fAdr);
const char *wrap_space_to_str(char *buffer, int space);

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

// --- Memory spaces ---------------------------------------------------------------

int MauSizeFMemSpace(int space);
int BusSizeFMemSpace(int space);
int MauOrderFMemSpace(int space);
const char *GetMemoryCName(int space);
int BasicMemSpaceFMemSpace(int space);
long round_up_to_known_MAU_multiple(long n, long s);
// The map handed to the instrument; the caller frees *array.
void GdiGetMemorySpaceMap(int *count, GdiMemorySpaceMapEntry **array);
// Sets *tk to 339 (memory-space keyword) when word is a keyword.
int TkFCpuKw(int *tk, const char *word);
int MemspaceIdxFCpuKw(const char *word);
ADRT *AdrFCpuKwAdr(ADRT *out, int keyword, ADRT a);
int PqFAdr(ADRT a);

// --- Address text ----------------------------------------------------------------

enum { CB_ADR_TEXT = 19 };
// The last address text (overwritten by each call) and the user's offset
// format ("0x%lX" while empty). A format that does not hold exactly one
// integer conversion is not used.
extern char vsbAdr[CB_ADR_TEXT + 1];
extern char vsbFmt[CB_ADR_TEXT + 1];
const char *SbFAdr(ADRT a);
const char *SbFOffset(ADRT a);
const char *SbFFmtAdr(ADRT a, const char *fmt);
const char *SbExprFAdr(ADRT a);

// --- Frame return address ----------------------------------------------------------

// The return address (in space 1) of the frame of the function that holds pc;
// ADRT_NONE when no function holds it or the hardware stack cannot give it.
ADRT RetFSp(ADRT pc, ADRT sp, ADRT pos, ADRT *pos_out);

// --- Register model, glue and disassembler services used here -------------------

RegValue EmGetReg(int reg);
// 1 after a successful write, 0 when nothing was written.
int EmPutReg(int reg, RegValue value);
// count units at an address word from or to the instrument.
void GetBlock(ADRT a, DiMemValueT *units, int count);
void PutBlock(ADRT a, DiMemValueT *units, int count);
void set_default_breakpoint_mode(void);
int set_breakpoint_mode(int mode);
TdpFn initDisassembler(void);
