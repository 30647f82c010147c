// Version texts of the program, shown in its identification.
#include "support/version.h"

const char sw_version[] = "1.0";
const char sw_revision[] = "00";
