// Reader of binary PPM images (P6): the header's width, height and maximum
// sample value, then three samples per pixel, one byte each below 256, two
// (most significant first) otherwise. Samples are scaled to 0..255.
#include "platform/xvt/xvt_ppm.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Larger files are refused rather than read: picture-button images are a
// few thousand bytes.
constexpr long kMaxFileBytes = 64L << 20;

struct Cursor {
    const unsigned char *p, *end;
};

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whitespace and comments ('#' to the end of the line) before a number.
void skip_filler(Cursor &c) {
    while (c.p < c.end) {
        if (is_space(*c.p)) {
            c.p++;
        } else if (*c.p == '#') {
            while (c.p < c.end && *c.p != '\n' && *c.p != '\r')
                c.p++;
        } else {
            break;
        }
    }
}

// A decimal number from 1 to limit; 0 when there is none or it is larger.
long header_number(Cursor &c, long limit) {
    skip_filler(c);
    long n = 0;
    const unsigned char *start = c.p;
    while (c.p < c.end && *c.p >= '0' && *c.p <= '9') {
        n = n * 10 + (*c.p - '0');
        if (n > limit)
            return 0;
        c.p++;
    }
    return c.p == start ? 0 : n;
}

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

}  // namespace

XVT_IMAGE xvt_image_from_ppm(const unsigned char *data, size_t size) {
    if (!data || size < 2 || data[0] != 'P' || data[1] != '6')
        return nullptr;
    Cursor c{data + 2, data + size};
    if (c.p < c.end && !is_space(*c.p) && *c.p != '#')
        return nullptr;
    long width = header_number(c, 32767);
    long height = header_number(c, 32767);
    long maxval = header_number(c, 65535);
    // Exactly one whitespace character ends the header.
    if (!width || !height || !maxval || c.p >= c.end || !is_space(*c.p))
        return nullptr;
    c.p++;
    size_t sampleBytes = maxval < 256 ? 1 : 2;
    size_t need = (size_t)width * (size_t)height * 3 * sampleBytes;
    if ((size_t)(c.end - c.p) < need)
        return nullptr;
    XVT_IMAGE image = xvt_image_create(XVT_IMAGE_RGB, (short)width, (short)height, 0);
    if (!image)
        return nullptr;
    auto sample = [&]() -> unsigned long {
        unsigned long s = *c.p++;
        if (sampleBytes == 2)
            s = s << 8 | *c.p++;
        if (s > (unsigned long)maxval)
            s = (unsigned long)maxval;
        return (s * 255 + (unsigned long)maxval / 2) / (unsigned long)maxval;
    };
    for (long y = 0; y < height; y++) {
        for (long x = 0; x < width; x++) {
            unsigned long r = sample();
            unsigned long g = sample();
            unsigned long b = sample();
            xvt_image_set_pixel(image, PNT{(short)y, (short)x}, XVT_MAKE_COLOR(r, g, b));
        }
    }
    return image;
}

XVT_IMAGE xvt_image_read_ppm(const char *path) {
    if (!path)
        return nullptr;
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path, "rb"));
    if (!f)
        return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
        if ((long)(bytes.size() + n) > kMaxFileBytes)
            return nullptr;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(f.get()))
        return nullptr;
    return xvt_image_from_ppm(bytes.data(), bytes.size());
}
