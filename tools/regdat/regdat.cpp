// Writer of register description files: builds the file image of the DSP563xx
// register model from the one register table of the target, and the broken
// images the register model's tests read. Run by the build for every CPU
// name the target-dependent module offers and for each test image:
//
//     regdat <image> <output file>
//
// <image> is "cpu" (the register model itself) or one of the broken forms
// "short" (ends after the version byte), "magic" (starts with '5' '7'),
// "version" (version 4), "nonul" (the last name lacks its NUL within the
// pool), "onebit" (the condition code register one bit wide).
//
// File format (numbers big-endian): '5' '6', version 3, register count N (4),
// name pool size P (4), the pool (N entries: leading character, name, NUL),
// N descriptions (description byte, 32-bit value). Description byte: access
// kind in bits 0-2 (0 instrument, 2 hidden), width code in bits 3-5 (bits / 8),
// readable bit 6, writable bit 7.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "target/dsp563xx_regs.h"

namespace {

const uint8_t kVersion = 3;
const uint8_t kKindInstrument = 0, kKindHidden = 2;
const uint8_t kReadable = 0x40, kWritable = 0x80;

struct Image {
    std::vector<uint8_t> header, pool, descr;
};

void Put32(std::vector<uint8_t> &out, uint32_t x) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(x >> shift));
}

// The register model's image. Registers shown in hexadecimal lead with '$',
// the others with '#'; numbers the target does not use are hidden.
Image CpuImage(void) {
    Image im;
    for (const Dsp563xxReg &r : dsp563xx_regs) {
        im.pool.push_back(r.hex ? '$' : '#');
        im.pool.insert(im.pool.end(), r.name, r.name + strlen(r.name));
        im.pool.push_back('\0');
        uint8_t info;
        if (r.kind == DSP_REG_UNUSED) {
            info = kKindHidden;
        } else {
            info = kKindInstrument | kReadable;
            if (r.writable)
                info |= kWritable;
        }
        info |= (uint8_t)((r.width / 8) << 3);
        im.descr.push_back(info);
        Put32(im.descr, 0);
    }
    im.header = {'5', '6', kVersion};
    Put32(im.header, DSP_NREGS);
    Put32(im.header, (uint32_t)im.pool.size());
    return im;
}

std::vector<uint8_t> Bytes(const Image &im) {
    std::vector<uint8_t> out(im.header);
    out.insert(out.end(), im.pool.begin(), im.pool.end());
    out.insert(out.end(), im.descr.begin(), im.descr.end());
    return out;
}

bool Build(const std::string &kind, std::vector<uint8_t> *out) {
    Image im = CpuImage();
    if (kind == "cpu") {
    } else if (kind == "short") {
        im.header.resize(3);
        im.pool.clear();
        im.descr.clear();
    } else if (kind == "magic") {
        im.header[1] = '7';
    } else if (kind == "version") {
        im.header[2] = (uint8_t)(kVersion + 1);
    } else if (kind == "nonul") {
        im.pool.pop_back();
        im.header.resize(7);
        Put32(im.header, (uint32_t)im.pool.size());
    } else if (kind == "onebit") {
        im.descr[5 * DSP_CCR] &= (uint8_t)~0x38;
    } else {
        return false;
    }
    *out = Bytes(im);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<uint8_t> bytes;
    if (argc != 3 || !Build(argv[1], &bytes)) {
        fprintf(stderr, "usage: regdat cpu|short|magic|version|nonul|onebit <output file>\n");
        return 2;
    }
    FILE *fp = fopen(argv[2], "wb");
    if (!fp) {
        perror(argv[2]);
        return 1;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    ok = fclose(fp) == 0 && ok;
    if (!ok) {
        perror(argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
