// Data-ALU bytes $B0-$BF: the operations and the XY moves.
#include "platform/simulator/sim_byte_ops.h"

SIM_BYTE_PART(11)
