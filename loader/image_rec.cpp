// Record writers of the image formats: S-record and Intel hex data lines
// and the fixed header and end records. Used by the image reader's
// conversions and by the dump command. Lines carry no line end; hexadecimal
// digits are upper case.
#include <cstdio>
#include <cstring>

#include "loader/image.h"
#include "loader/image_impl.h"
#include "support/output.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

char *PutByte(char *p, unsigned b)
{
    *p++ = kHex[(b >> 4) & 0xF];
    *p++ = kHex[b & 0xF];
    return p;
}

// Copies text into buffer, cut to size (with its NUL).
void PutText(char *buffer, int size, const char *text)
{
    if (!buffer || size <= 0)
        return;
    snprintf(buffer, (size_t)size, "%s", text);
}

}  // namespace

int hexrdr_s_record_line(char *buffer, int type, uint32_t address, const uint8_t *data, int count,
                         int size)
{
    int abytes = type == 3 || type == 7 ? 4 : type == 2 || type == 8 ? 3 : 2;
    int cnt = abytes + count + 1;
    int length = 4 + 2 * cnt;
    if (count < 0 || cnt > 255 || !buffer || length + 1 > size)
        return -1;
    char *p = buffer;
    *p++ = 'S';
    *p++ = (char)('0' + type);
    p = PutByte(p, (unsigned)cnt);
    unsigned sum = (unsigned)cnt;
    for (int i = abytes - 1; i >= 0; i--) {
        unsigned b = (address >> (8 * i)) & 0xFF;
        p = PutByte(p, b);
        sum += b;
    }
    for (int i = 0; i < count; i++) {
        p = PutByte(p, data[i]);
        sum += data[i];
    }
    p = PutByte(p, ~sum & 0xFF);
    *p = '\0';
    return length;
}

int hexrdr_get_Motorola_S_record(char *buffer, const uint8_t *data, uint32_t address, int count,
                                 int size)
{
    int type = address < 0x10000 ? 1 : address > 0xFFFFFF ? 3 : 2;
    int length = hexrdr_s_record_line(buffer, type, address, data, count, size);
    if (length < 0)
        Xprintf("Error: too large S-Record present\n");
    return length;
}

int hexrdr_get_Intel_hex_record(char *buffer, const uint8_t *data, uint32_t address, int count,
                                int size)
{
    if (address >= 0x10000) {
        PutText(buffer, size, "Cannot dump Intel hex above address 0xffff: No segment support.");
        return -1;
    }
    int length = 11 + 2 * count;
    if (count < 0 || count > 255 || !buffer || length + 1 > size) {
        Xprintf("Error: too large Intel Hex record present\n");
        PutText(buffer, size, "unknown error");
        return -1;
    }
    char *p = buffer;
    *p++ = ':';
    p = PutByte(p, (unsigned)count);
    p = PutByte(p, (address >> 8) & 0xFF);
    p = PutByte(p, address & 0xFF);
    p = PutByte(p, 0);
    unsigned sum = (unsigned)count + ((address >> 8) & 0xFF) + (address & 0xFF);
    for (int i = 0; i < count; i++) {
        p = PutByte(p, data[i]);
        sum += data[i];
    }
    p = PutByte(p, (0x100 - (sum & 0xFF)) & 0xFF);
    *p = '\0';
    return length;
}

const char *hexrdr_Motorola_S0_record(void)
{
    return "S0030000FC";
}

const char *hexrdr_Motorola_S9_record(void)
{
    return "S9030000FC";
}

const char *hexrdr_Intel_hex_end_record(void)
{
    return ":00000001FF";
}
