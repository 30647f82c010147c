// Assertions: the table of a process record (add, activate, suspend,
// delete, list) and the assertion loop that replaces a free run by
// source-line steps, running every active assertion before each step.
//
// Owns StopAssertions. The table itself lives in the record (PRR::asrt,
// with the armed flag PRR::fAssertArmed).
#include "exec/asrt.h"

#include <cstdlib>
#include <cstring>

#include "exec/bp_qpk.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/step.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"

int32_t StopAssertions;

static bool Quiet(void) { return (v->flags & PR_FLAG_QUIET) != 0; }

void InitAssert(PRR *prr)
{
    PrAssertTable &t = prr->asrt;
    t = PrAssertTable{};
    int max = GetIntRes("init_assert_max");
    // The width of the record's fields bounds the table.
    if (max < 0)
        max = 0;
    if (max > INT16_MAX)
        max = INT16_MAX;
    t.cMax = (int16_t)max;
    // A table of no entries needs no array: nothing can be added to it.
    if (max > 0) {
        t.rgEntries = (AssertEntry *)calloc((size_t)max, sizeof(AssertEntry));
        if (!t.rgEntries)
            Death("Cannot allocate assertion table (%s)", "init_assert_max");
    }
    prr->fAssertArmed = 1;
    t.state = ASSERT_SUSPENDED;
    t.adrLastExec = ADRT_NONE;
    t.iLastHit = -1;
}

void FreeAssert(PRR *prr)
{
    // ModAssert works on v.
    struct CurrentRecord {
        PRR *saved = v;
        ~CurrentRecord() { v = saved; }
    } current;
    v = prr;
    PrAssertTable &t = prr->asrt;
    // Never past the table's end, whatever the count says.
    if (t.count > t.cMax)
        t.count = t.cMax;
    if (t.count > 0 && t.rgEntries) {
        Xprintf("Deleting assertions\n");
        while (t.count > 0)
            ModAssert((int16_t)(t.count - 1), ASSERT_DELETE);
    }
    free(t.rgEntries);
    t.rgEntries = nullptr;
    t.count = 0;
    t.state = ASSERT_SUSPENDED;
    prr->fAssertArmed = 0;
}

int16_t MaxAssertFPr(void) { return v ? v->asrt.cMax : 0; }

void AddAssert(const char *text, int16_t length)
{
    PrAssertTable &t = v->asrt;
    if (t.count >= t.cMax)
        UError("Too many assertions (>%d)", t.cMax);
    if (length < 0)
        length = 0;
    int n = t.count++;
    char *copy = (char *)malloc((size_t)length + 1);
    if (!copy) {
        t.count--;
        UError("Cannot allocate memory for assertion");
    }
    if (text)
        memcpy(copy, text, (size_t)length);
    else
        length = 0;
    copy[length] = '\0';
    t.rgEntries[n].sbText = copy;
    exec_hooks.external_event("AssertionsChanged", "");
    t.rgEntries[n].state = ASSERT_ACTIVE;
    if (!Quiet())
        Xprintf("Assertion %d: Active \"%s\"\n", n, copy);
    t.state = ASSERT_ACTIVE;
    if (!Quiet())
        Xprintf("Assertions are ACTIVE\n");
}

void ModAssert(int16_t number, int state)
{
    PrAssertTable &t = v->asrt;
    if (number < 0 || number >= t.count)
        UError("Bad assertion number: %d", number);
    exec_hooks.external_event("AssertionsChanged", "");
    AssertEntry &e = t.rgEntries[number];
    e.state = state;
    if (state == ASSERT_DELETE) {
        free(e.sbText);
        e = t.rgEntries[t.count - 1];
        t.rgEntries[t.count - 1] = AssertEntry{};
        t.count--;
    } else if (state == ASSERT_ACTIVE) {
        if (t.state == ASSERT_ACTIVE)
            return;
        t.state = ASSERT_ACTIVE;
        if (!Quiet())
            Xprintf("Assertions are ACTIVE\n");
        return;
    }
    if (t.state == ASSERT_SUSPENDED)
        return;
    for (int i = 0; i < t.count; i++)
        if (t.rgEntries[i].state == ASSERT_ACTIVE)
            return;
    if (!Quiet())
        Xprintf("Assertions are SUSPENDED\n");
    t.state = ASSERT_SUSPENDED;
}

void ListAssert(void)
{
    if (!v || v->asrt.count <= 0) {
        Xprintf("No assertions\n");
        return;
    }
    const PrAssertTable &t = v->asrt;
    Xprintf("Assertions as a group are %s\n\n", t.state == ASSERT_ACTIVE ? "ACTIVE" : "SUSPENDED");
    for (int i = 0; i < t.count; i++)
        Xprintf("%2d: %s %s\n", i, t.rgEntries[i].state == ASSERT_ACTIVE ? "Active" : "Suspended",
                t.rgEntries[i].sbText ? t.rgEntries[i].sbText : "");
}

// The report of a hit: the assertion, the line the last step left and the
// line that runs next.
static void ReportHit(int n)
{
    const PrAssertTable &t = v->asrt;
    Xprintf("\nHit on assertion %d: \"%s\"\n", n, t.rgEntries[n].sbText);
    if (t.adrLastExec != 0) {
        Xprintf("Last line executed was:\n");
        PrintPos(t.adrLastExec, 47);
    }
    Xprintf("Next line to execute is:\n");
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowPosition(15);
}

int FDoAssert(int16_t request, int *stopped, int32_t *hit)
{
    PrAssertTable &t = v->asrt;
    *hit = -1;
    *stopped = 0;
    t.adrLastExec = 0;
    v->fAssertArmed = 0;
    StopAssertions = 0;
    for (;;) {
        // The command may change the table: its count is read again for
        // every assertion.
        for (int n = 0; n < t.count; n++) {
            if (t.rgEntries[n].state == ASSERT_ACTIVE) {
                // A copy: the command may delete its own assertion. The
                // run or step that called the loop reads on in its own line.
                char *text = duplicate_string(t.rgEntries[n].sbText);
                int16_t rc;
                try {
                    rc = exec_hooks.run_nested_line(text);
                } catch (...) {
                    free(text);
                    throw;
                }
                free(text);
                if (rc == 2 && n < t.count) {
                    ReportHit(n);
                    v->fAssertArmed = 1;
                    *hit = n;
                    return 1;
                }
            }
            exec_hooks.events();
            if (StopAssertions) {
                v->fAssertArmed = 1;
                return 1;
            }
        }
        if (request == RR_SINGLE_STEP || request == RR_COUNT_OR_UNTIL) {
            v->fAssertArmed = 1;
            return 0;
        }
        t.adrLastExec = v->adrPC;
        PrepareExec();
        // The stop decoding would restart the target after a served stop
        // of a go by itself, out of the loop's hands: the step is a step.
        struct StepCommand {
            int16_t saved = exec_hooks.set_default_command(4);
            ~StepCommand() { exec_hooks.set_default_command(saved); }
        } command;
        if (!SingleStep(4, 1)) {
            *stopped = 1;
            return 1;
        }
        if (bp_admin_stopped_at_breakpoint(v->bpAdmin) || AtProgramExit(v->adrPC)) {
            v->fAssertArmed = 1;
            return 0;
        }
    }
}
