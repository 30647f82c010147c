// Data-ALU bytes $C0-$CF: the operations and the XY moves.
#include "platform/simulator/sim_byte_ops.h"

SIM_BYTE_PART(12)
