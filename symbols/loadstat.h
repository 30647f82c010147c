// The progress figures of a load that the load statistics report: the
// percentages of both passes of the loader last shown and that of building
// the address-to-label hash table. The loader moves them (loader/ieeeconv.h
// keeps the counts they are computed from); sym_GetLoadStatistics reads them.
#pragma once

#include <cstdint>

extern uint32_t last_percentage_pass1, last_percentage_pass2;
extern uint32_t hash_percentage;
