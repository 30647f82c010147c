// Data-ALU bytes $40-$4F: the operations and the XY moves.
#include "platform/simulator/sim_byte_ops.h"

SIM_BYTE_PART(4)
