// DSP56xxx target description: the CPU target record, the target-dependent
// module's hooks, memory spaces and address text (space.cpp, tdp_hooks.cpp).
// The value and address types have their own headers (val.h, adr.h),
// included here; the module interface records are in tdp.h. What needs the
// instrument, the symbol tables or the value records (loading the module and
// its services, the CPU set-up, the register model, the frame return
// address) is the CPU model's, a floor above (cpu/cpu.h).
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
// The product text while the module names none.
extern const char default_id_product[];

// The hooks' system functions: the module's answer when it filled the hook,
// else the built-in DSP56xxx one (target/tdp_hooks.cpp); the CPU set-up hook
// is the CPU model's (cpu/cpu.h).
int check_config_item_return(const char *item, const char *answer, int fAnswer);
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

// --- Memory spaces ---------------------------------------------------------------

int MauSizeFMemSpace(int space);
int BusSizeFMemSpace(int space);
int MauOrderFMemSpace(int space);
const char *GetMemoryCName(int space);
int BasicMemSpaceFMemSpace(int space);
long round_up_to_known_MAU_multiple(long n, long s);
// The map handed to the instrument; the caller frees *array.
void GdiGetMemorySpaceMap(int *count, GdiMemorySpaceMapEntry **array);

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
