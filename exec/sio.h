// Simulated I/O streams of the target program.
#pragma once

// Deletes every simulated I/O stream.
void DeleteAllSIO(void);
