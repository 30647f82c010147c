// Assertions of a process record: the table is part of the record and is
// set up and released with it.
#pragma once

#include <cstdint>

struct PRR;

// Sets up prr's assertion table (maximum from "init_assert_max").
void InitAssert(PRR *prr);
// Releases prr's assertions.
void FreeAssert(PRR *prr);
// Lists the assertions with their group state ("No assertions" when none).
void ListAssert(void);
// The assertion loop of a go or step: only while the assertions are armed,
// active and not empty. request is the run request; *stopped is 1 when a
// step failed; *hit the assertion that hit (-1 none). Non-zero when the
// run is over, 0 when the caller goes on with its own run.
int FDoAssert(int16_t request, int *stopped, int32_t *hit);
