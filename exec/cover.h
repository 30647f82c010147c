// Code coverage: the instrument records which addresses ran; the debugger
// switches recording on and off with the setting "coverage_is_on", reads
// coverage words, computes percentages and moves the shown position to the
// next or previous covered (or not covered) line or address.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct PRR;

// 1 when the instrument records coverage.
int CoverageAvailable(void);
void EnableCoverage(void);
void DisableCoverage(void);
// Clears the recorded data (off and on again) while recording is on.
void ResetCoverage(void);
// The coverage word of one address (bit 0: executed); 0 without coverage,
// with recording off or for no address. Instrument errors abandon the command.
uint32_t GetCoverageInfoFAdr(ADRT adr);
// The words of start up to, not including, end into buffer; non-zero when
// the instrument wrote every one of them (an empty range included). An
// instrument that answers with an error leaves them as they were.
int GetCoverageInfoFAdrRange(ADRT start, ADRT end, uint32_t *buffer);
// Per cent, rounded down, of words[index .. index + count - 1] that have all
// mask bits set (mask 0: that are 0).
uint32_t GetCoveragePercent(const uint32_t *words, uint32_t index, uint32_t count, uint32_t mask);
// Moves to the next (direction 1) or previous (-1) position that is covered
// (covered 1) or not (0); 1 when one was found and shown.
int ShowNPCoveragePosition(PRR *prr, int16_t direction, int16_t covered);
