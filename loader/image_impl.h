// Shared by the image reader's files: the S-record line writer behind the
// data and end records.
#pragma once

#include <cstdint>

// One S-record line of the type (0 to 9) for address and count data bytes,
// NUL-terminated; its length, or -1 when it does not fit size or the count
// field. Writes no message.
int hexrdr_s_record_line(char *buffer, int type, uint32_t address, const uint8_t *data, int count,
                         int size);
