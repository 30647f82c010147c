// The trace-analysis screens' data, as an emulator back end fills and reads
// it. The screens themselves are dormant in this system (DspAna has no
// caller, the null back end delivers no keys).
#pragma once

#include <cstdint>

enum { ANA_SPEC_LINES = 13, ANA_VALUE_CHARS = 40, ANA_MENU_ITEMS = 5 };

// One set-up line: current choice, number of choices, first choice,
// line format (0 choice only, 1 with address, data and status, 2 also the
// count, 3 with one value).
struct AnaSpecLine {
    int16_t cur, n, first, fmt;
};

struct AnaValue {
    char text[ANA_VALUE_CHARS + 1];
    int32_t value;
    int16_t set;
};

extern AnaSpecLine SpecLine[ANA_SPEC_LINES];
extern int16_t SpecMaxCol[ANA_SPEC_LINES];
extern AnaValue SpecAddr[ANA_SPEC_LINES], SpecData[ANA_SPEC_LINES], SpecStat[ANA_SPEC_LINES];
extern int16_t SpecStatLabel[ANA_SPEC_LINES];
extern AnaValue SpecRange[ANA_SPEC_LINES][2];
extern AnaValue SpecCount;
extern int16_t TposId;
extern char TracePattern[4][80];
extern AnaValue DSWInfo[3];
extern int16_t TSId;
extern long MinStateId, MaxStateId, NrStates;
extern int16_t ATraceFilled;

extern const char *const SpecQualif[23];
extern const char *const TrigPos[3];
extern const char *const AnaMenu[ANA_MENU_ITEMS];
extern const char *const SpecMesg[10];
extern const char *const DSWLine[3];
extern const char *const TSMesg[4];
extern const int16_t SpecNextLine[ANA_SPEC_LINES];
extern const int16_t SpecPrevLine[ANA_SPEC_LINES];
extern const char kAnaHeader[];
extern const char kAnaSeparator[];

// The default set-up (the Reset menu item).
void AnaResetSpec(void);
// Set-up line i as the editor shows it, into buf (size bytes); buf.
char *AnaSpecLineText(int i, char *buf, int size);
// Menu item i as written into the menu window ("%-*.*s\n", width 15).
char *AnaMenuText(int i, char *buf, int size);
// Parses text as an integer expression into *val: 1, or 0 when it is no
// integer expression (an empty text clears the value: 1).
int ExprParse(const char *text, AnaValue *val);
// Sends the set-up to the target model's trace hooks and composes
// the pattern texts.
void AnaSendSpec(void);
// The display set-up (window 22): the first and then the last state to show,
// each read on the bottom line and checked (a refusal is said there and
// keeps the range as it was); then the states are fetched when a trace ran
// or the range changed, and the listing is shown. 1 when the range was
// taken.
int AnaDisplaySpec(void);
// The trace listing (window 23) and its keys, until one leaves it.
void AnaTraceListing(void);
