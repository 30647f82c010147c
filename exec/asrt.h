// Assertions of a process record: command lists run after every source-line
// step of a go; one that reports a hit (FDoCommand result 2) stops the run.
// The table is part of the record and is set up and released with it.
#pragma once

#include <cstdint>

struct PRR;

// States of an assertion and of the assertions as a group.
enum { ASSERT_DELETE = 0, ASSERT_ACTIVE = 1, ASSERT_SUSPENDED = 2 };

// One assertion: its command text (owned) and its state.
struct AssertEntry {
    char *sbText;
    int32_t state;
};

// Set by the Halt button's handler; the assertion loop ends after the
// assertion it is running. Cleared when a loop begins.
extern int32_t StopAssertions;

// Sets up prr's assertion table (maximum from "init_assert_max"); fatal when
// the table cannot be had.
void InitAssert(PRR *prr);
// Deletes prr's assertions and releases the table.
void FreeAssert(PRR *prr);
// Capacity of the current record's table.
int16_t MaxAssertFPr(void);
// Adds an active assertion of the first length characters of text; user
// errors when the table is full or memory is short.
void AddAssert(const char *text, int16_t length);
// Deletes (state 0), activates (1) or suspends (2) an assertion; a number
// out of range is a user error.
void ModAssert(int16_t number, int state);
// Lists the assertions with their group state ("No assertions" when none).
void ListAssert(void);
// The assertion loop of a go or step: only while the assertions are armed,
// active and not empty. request is the run request; *stopped is 1 when a
// step failed; *hit the assertion that hit (-1 none). Non-zero when the
// run is over, 0 when the caller goes on with its own run.
int FDoAssert(int16_t request, int *stopped, int32_t *hit);
