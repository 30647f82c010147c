// The display layer's routing flags, which the output and error layers read.
// They live on the ground, apart from the windows, so that reading them
// needs nothing else of the layer.
#include "support/output.h"

int16_t vfWindows = 0;
int16_t vfWinUpdate = 0;
int16_t vWinUpdate = 0;
int16_t AnaSpec = 0;
int16_t vfUErrorCurWin = 0;
