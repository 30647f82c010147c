// State the IEEE-695 loader's passes share: what the loader is doing, the
// part table, the section table and the block stack, with every index from
// the file checked before it reaches an array.
#include <cstdlib>

#include "loader/ieee.h"
#include "support/error.h"

int16_t vIeeeAction;
int32_t ieee_part_offset[IEEE_PARTS];
int ieee_parts_known;
int16_t ieee_cur_part;
long ieee_cur_offset;
int32_t ieee_bits_per_unit;
int ieee_demangle;

IeeeSection *ieee_sections;
int32_t ieee_section_count;

namespace {

int blockStack[IEEE_BLOCK_MAX];
int blockDepth;

}  // namespace

int32_t ieee_part_end(int p)
{
    for (int q = p + 1; q < IEEE_PARTS; q++)
        if (ieee_part_offset[q])
            return ieee_part_offset[q];
    return 0;
}

int ieee_alloc_sections(void)
{
    ieee_free_sections();
    if (ieee_section_count < 0 || ieee_section_count > IEEE_SECTION_INDEX_MAX)
        return 0;
    ieee_sections = (IeeeSection *)calloc((size_t)ieee_section_count + 1, sizeof *ieee_sections);
    return ieee_sections != nullptr;
}

void ieee_free_sections(void)
{
    free(ieee_sections);
    ieee_sections = nullptr;
}

int ieee_section_base(int32_t s, uint32_t *base)
{
    if (!ieee_sections || s < 0 || s > ieee_section_count)
        return 0;
    *base = ieee_sections[s].base;
    return 1;
}

void ieee_block_push(int kase)
{
    if (blockDepth >= IEEE_BLOCK_MAX)
        UError("(%04lX) Block nesting too deep or recursive (more than %d open blocks)", ieee_cur_offset,
               (int)IEEE_BLOCK_MAX);
    blockStack[blockDepth++] = kase;
}

void ieee_block_pop(void)
{
    if (blockDepth > 0)
        blockDepth--;
}

int ieee_block_depth(void)
{
    return blockDepth;
}

int ieee_block_at(int depth)
{
    if (depth < 0 || depth >= blockDepth)
        return 0;
    return blockStack[blockDepth - 1 - depth];
}

void ieee_block_reset(void)
{
    blockDepth = 0;
}
