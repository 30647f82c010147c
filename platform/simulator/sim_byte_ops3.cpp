// Data-ALU bytes $30-$3F: the operations and the XY moves.
#include "platform/simulator/sim_byte_ops.h"

SIM_BYTE_PART(3)
