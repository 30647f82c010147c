// Assertions of a process record: the table is part of the record and is
// set up and released with it.
#pragma once

struct PRR;

// Sets up prr's assertion table (maximum from "init_assert_max").
void InitAssert(PRR *prr);
// Releases prr's assertions.
void FreeAssert(PRR *prr);
// Lists the assertions with their group state ("No assertions" when none).
void ListAssert(void);
