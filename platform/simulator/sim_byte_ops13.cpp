// Data-ALU bytes $D0-$DF: the operations and the XY moves.
#include "platform/simulator/sim_byte_ops.h"

SIM_BYTE_PART(13)
