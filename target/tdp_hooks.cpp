// The system function of each hook of the target-dependent module: the
// module's answer when it filled the hook, else the built-in DSP56xxx one.
// The target description reads them (memory spaces, address words), so they
// sit with it; loading the module is the CPU model's (cpu/tdp.cpp).
#include <cstdint>

#include "support/error.h"
#include "target/target.h"
#include "target/tdp_hooks.h"

TdpFn tdp_hook_slot[TDP_N_IMPORTS];
int tdp_pending_unwind;
const char *const tdp_builtin_cpu_names[] = {"56xxx", nullptr};
const char default_id_product[] = "DSP56xxx debugger";

void tdp_raise_pending_unwind(void)
{
    if (int code = tdp_pending_unwind) {
        tdp_pending_unwind = 0;
        UnwindTo(code);
    }
}

namespace {

const char *TextOr(const char *text, const char *fallback)
{
    return text ? text : fallback;
}

}  // namespace

int check_config_item_return(const char *item, const char *answer, int fAnswer)
{
    if (auto h = HookFn<tdp_check_config_item_return_fn>(hkCheckConfigItemReturn))
        return Done(h(item, answer, fAnswer));
    return 0;
}

unsigned default_VSP_actual(void)
{
    if (auto h = HookFn<tdp_default_VSP_actual_fn>(hkDefaultVSPActual))
        return Done((unsigned)h() & 0xFFFF);
    return 31;
}

const char *cpu_derive_CPU_type_from_GDI_config_item(const char *item)
{
    if (auto h = HookFn<tdp_derive_CPU_from_config_fn>(hkDeriveCPUFromConfig))
        return Done(h(item));
    return item;
}

uint32_t get_ADDRESS_BUS_MASK(int space)
{
    if (auto h = HookFn<tdp_get_ADDRESS_BUS_MASK_fn>(hkGetAddressBusMask))
        return Done(h(space));
    return 0xffffff;
}

int get_RMEM_max(void)
{
    if (auto h = HookFn<tdp_get_RMEM_max_fn>(hkGetRMEMMax))
        return Done(h());
    return 4;
}

uint32_t get_SFR_value(const char *name)
{
    if (auto h = HookFn<tdp_get_SFR_value_fn>(hkGetSFRValue))
        return Done(h(name));
    return 0;
}

const char *get_application_name(const char *key)
{
    if (auto h = HookFn<tdp_get_application_name_fn>(hkGetApplicationName))
        return TextOr(Done(h(key)), "unknown");
    return "unknown";
}

int get_cLinesComReg(void)
{
    if (auto h = HookFn<tdp_get_cLinesComReg_fn>(hkGetCLinesComReg))
        return Done(h());
    return 35;
}

int get_cRegColsMin(void)
{
    if (auto h = HookFn<tdp_get_cRegColsMin_fn>(hkGetCRegColsMin))
        return Done(h());
    return 35;
}

const char *get_default_cpu_name(char *buffer)
{
    if (auto h = HookFn<tdp_get_default_cpu_name_fn>(hkGetDefaultCpuName))
        return TextOr(Done(h(buffer)), "56xxx");
    return "56xxx";
}

int get_dsp56k_space_last(int space)
{
    if (auto h = HookFn<tdp_get_dsp56k_space_last_fn>(hkGetDsp56kSpaceLast))
        return Done(h(space));
    return 0;
}

int get_index_from_memspace(int keyword)
{
    if (auto h = HookFn<tdp_get_index_from_memspace_fn>(hkGetIndexFromMemspace))
        return Done(h(keyword));
    return 1;
}

int get_max_instr_len_in_MAUs(void)
{
    if (auto h = HookFn<tdp_get_max_instr_len_in_MAUs_fn>(hkGetMaxInstrLenInMAUs))
        return Done(h());
    int bytes = get_max_instr_len_in_bytes();
    int word = get_word_len_in_bytes();
    if (word <= 0)
        word = 3;  // no word length: the DSP56xxx's
    return (word + bytes - 1) / word;
}

int get_max_instr_len_in_bytes(void)
{
    if (auto h = HookFn<tdp_get_max_instr_len_in_bytes_fn>(hkGetMaxInstrLenInBytes))
        return Done(h());
    auto w = HookFn<tdp_get_word_len_in_bytes_fn>(hkGetWordLenInBytes);
    return 2 * (w ? Done(w()) : 3);
}

const char *get_name_from_memspace(int keyword_or_space)
{
    if (auto h = HookFn<tdp_get_name_from_memspace_fn>(hkGetNameFromMemspace))
        return TextOr(Done(h(keyword_or_space)), "");
    return "_P";
}

int get_number_of_memspace_keywords(void)
{
    if (auto h = HookFn<tdp_get_number_of_memspace_keywords_fn>(hkGetNumberOfMemspaceKeywords))
        return Done(h());
    return 1;
}

const char *get_product_id(void)
{
    if (auto h = HookFn<tdp_get_product_id_fn>(hkGetProductId))
        return TextOr(Done(h()), default_id_product);
    return default_id_product;
}

ADRT get_soft_reset_SFR_address(int entry)
{
    if (auto h = HookFn<tdp_get_soft_reset_SFR_address_fn>(hkGetSoftResetSFRAddress))
        return Done(h(entry));
    return 0;
}

int get_soft_reset_register_index(int entry)
{
    if (auto h = HookFn<tdp_get_soft_reset_register_index_fn>(hkGetSoftResetRegisterIndex))
        return Done(h(entry));
    return -1;
}

uint32_t get_soft_reset_register_value(int entry)
{
    if (auto h = HookFn<tdp_get_soft_reset_register_value_fn>(hkGetSoftResetRegisterValue))
        return Done(h(entry));
    return 0;
}

const char *const *get_vrgCpuName(void)
{
    if (auto h = HookFn<tdp_get_vrgCpuName_fn>(hkGetVrgCpuName)) {
        const char *const *names = Done(h());
        return names ? names : tdp_builtin_cpu_names;
    }
    return tdp_builtin_cpu_names;
}

int get_width_from_memspace(int space)
{
    if (auto h = HookFn<tdp_get_width_from_memspace_fn>(hkGetWidthFromMemspace))
        return Done(h(space));
    return 24;
}

int get_word_len_in_bytes(void)
{
    if (auto h = HookFn<tdp_get_word_len_in_bytes_fn>(hkGetWordLenInBytes))
        return Done(h());
    return 3;
}

int is_data_memory_space(int space, int bit)
{
    if (auto h = HookFn<tdp_is_data_memory_space_fn>(hkIsDataMemorySpace))
        return Done(h(space, bit));
    return 0;
}

int is_return_instruction(uint32_t word)
{
    if (auto h = HookFn<tdp_is_return_instruction_fn>(hkIsReturnInstruction))
        return Done(h(word));
    return 0;
}

int n_bytes_from_base_type(const char *base_type)
{
    if (auto h = HookFn<tdp_n_bits_from_base_type_fn>(hkNBitsFromBaseType))
        return Done((h(base_type) + 7) / 8);
    return 4;
}

int specialize_register_info_field(int info)
{
    if (auto h = HookFn<tdp_specialize_register_info_field_fn>(hkSpecializeRegisterInfoField))
        return Done(h(info) & 0xFF);
    return info;
}

int stack_extension_is_enabled(uint32_t reg_value)
{
    if (auto h = HookFn<tdp_stack_extension_is_enabled_fn>(hkStackExtensionIsEnabled))
        return Done(h(reg_value));
    return 0;
}

int stack_extension_memory_space(uint32_t reg_value)
{
    if (auto h = HookFn<tdp_stack_extension_memory_space_fn>(hkStackExtensionMemorySpace))
        return Done(h(reg_value));
    return 0;
}

int test_valid_ieee_name(const char *cpu_name)
{
    if (auto h = HookFn<tdp_test_valid_ieee_name_fn>(hkTestValidIeeeName))
        return Done(h(cpu_name));
    return 0;
}

const char *wrap_DisasmInstr(ADRT adr, uint32_t word0, uint32_t word1)
{
    if (auto h = HookFn<tdp_wrap_DisasmInstr_fn>(hkWrapDisasmInstr))
        return TextOr(Done(h(adr, word0, word1)), "--- unknown ---");
    return "--- unknown ---";
}

TdpFn wrap_InitDisasm(TdpFn actosym, TdpFn identity)
{
    if (auto h = HookFn<tdp_wrap_InitDisasm_fn>(hkWrapInitDisasm))
        return Done(h(actosym, identity));
    return actosym;
}

int wrap_fIsCallInstr(uint32_t word0, uint32_t word1)
{
    if (auto h = HookFn<tdp_wrap_fIsCallInstr_fn>(hkWrapFIsCallInstr))
        return Done(h(word0, word1));
    return 0;
}

int wrap_field_width(int field_type, ADRT instr, TdpOperand *operand, int *fAdr)
{
    if (auto h = HookFn<tdp_wrap_field_width_fn>(hkWrapFieldWidth))
        return Done(h(field_type, instr, operand, fAdr));
    return 0;
}

const char *wrap_space_to_str(char *buffer, int space)
{
    if (auto h = HookFn<tdp_wrap_space_to_str_fn>(hkWrapSpaceToStr))
        return TextOr(Done(h(buffer, space)), "?:");
    return "?:";
}

