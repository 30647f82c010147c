// Assignment and storing values.
#include "expr/assign.h"

#include "cmd/error.h"
#include "target/target.h"
#include "target/val.h"

Nht InsertBitField(Nht value, int from, int width, Nht src)
{
    int start;
    switch (vcpuTarget ? vcpuTarget->bitFieldOrder : 0) {
    case 1:
        start = from;
        break;
    case 2:
        start = value.ucSize - width - from;
        break;
    default:
        Death("Internal error: bit-ordering not set.");
    }
    // A field that does not lie inside its container changes nothing.
    if (width < 1 || start < 0 || start + width > 64)
        return value;
    ReplaceBitSliceInByteArray(value.value, (int)sizeof value.value, src.value, (int)sizeof src.value, start, width);
    return value;
}
