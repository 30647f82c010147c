// Images from binary PPM files (P6, as netpbm and ImageMagick write them),
// read into true-colour toolkit images (format 2).
#pragma once

#include <cstddef>

#include "platform/xvt/xvt.h"

// The image of a P6 file; null when the file cannot be read, is not a
// well-formed P6 image, or is larger than a toolkit image can be.
XVT_IMAGE xvt_image_read_ppm(const char *path);
// The same from the bytes of such a file.
XVT_IMAGE xvt_image_from_ppm(const unsigned char *data, size_t size);
