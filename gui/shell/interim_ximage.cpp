// No image is converted until the X image conversion is built, so there is
// nothing to free.
#include "gui/shell/ximage.h"
#include "support/compiler.h"

QPK_INTERIM void qpk_image_destroy_data(void) {}
