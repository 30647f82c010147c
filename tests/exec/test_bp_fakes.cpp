// The evaluator and the command window replaced for the breakpoint tests,
// and the shared fixture.
#include <strings.h>

#include <cstring>

#include <cstdarg>
#include <cstdio>

#include "cmd/display/display.h"
#include "expr/parser.h"
#include "value/se.h"
#include "gui/shell/notify.h"
#include "support/output.h"
#include "tests/exec/test_bp.h"

namespace bptest {
std::string window;
std::vector<std::string> boxes;
std::string printed;
std::vector<std::string> events;
int evaluations;

bp_breakpoint_t *AdminRecorder(bp_breakpoint_t *bp, const char *event, void *)
{
    events.push_back(std::string(event) + " " + std::to_string(bp->number));
    return bp;
}

bp_breakpoint_t *BreakpointRecorder(bp_breakpoint_t *bp, const char *event, void *)
{
    events.push_back("bp " + std::string(event) + " " + std::to_string(bp->number));
    return bp;
}
}  // namespace bptest

// Message boxes are recorded, not shown.
int notify(int, int, int, const char *fmt, ...)
{
    char text[4096] = "";
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
    }
    bptest::boxes.push_back(text);
    return NOTIFY_ANS_OK;
}

namespace {
const char *CapturePrinted(const char *text, void *)
{
    if (text)
        bptest::printed += text;
    return text;
}
}  // namespace

void DspPrint(int w, const char *text, int)
{
    if (w == 0 && text)
        bptest::window += text;
}

// Plain unsigned numbers (decimal, 0x hexadecimal) as unsigned values; with
// a memory-space prefix ("_P:" to "_L:") as code addresses in that space.
int ParseExpr(const char *sb, SER *se, int)
{
    bptest::evaluations++;
    if (!sb || !*sb || strcmp(sb, "fail") == 0)
        return 0;
    int space = 0;
    static const char *const prefixes[] = {"_P:", "_X:", "_Y:", "_L:"};
    for (int i = 0; i < 4; i++) {
        if (strncasecmp(sb, prefixes[i], 3) == 0) {
            space = i + 1;
            sb += 3;
        }
    }
    char *end;
    unsigned long n = strtoul(sb, &end, 0);
    if (*end || !(*sb >= '0' && *sb <= '9'))
        return 0;
    // Literals are constants, as the parser makes them.
    *se = *vseCnNht;
    se->val = NhtFUInt32((uint32_t)n);
    if (space) {
        CopyTy(se, vseCodeAdr);
        SetValueAdrSe(se, AdrtFMemSpaceOffset(space, (uint32_t)n));
    }
    return 1;
}

void BpTest::SetUp()
{
    InitSe();
    bptest::window.clear();
    bptest::boxes.clear();
    bptest::printed.clear();
    print_hook = CapturePrinted;
    bptest::events.clear();
    bptest::evaluations = 0;
    bp_error_clear();
    admin = bp_admin_create();
    ASSERT_NE(admin, nullptr);
}

void BpTest::TearDown()
{
    print_hook = nullptr;
    // Every admin a test made goes, so that the next starts from none.
    while (bp_registry)
        bp_admin_destroy(bp_registry);
}

bp_breakpoint_t *BpTest::Add(const char *type, std::initializer_list<const char *> options)
{
    std::vector<const char *> texts(options);
    return bp_admin_add_breakpoint(admin, type, texts.data(), (int)texts.size());
}

void BpTest::Set(bp_breakpoint_t *bp, std::initializer_list<const char *> options)
{
    std::vector<const char *> texts(options);
    bp_breakpoint_set_options(bp, texts.data(), (int)texts.size());
}

void BpTest::RecordAdmin()
{
    for (const char *e : {CBL_BP_ADD, CBL_BP_REMOVE, CBL_BP_STATE_CHANGE})
        ASSERT_EQ(bp_admin_add_callback(admin, e, bptest::AdminRecorder, nullptr), BP_OK);
}
