// Progress bars: a custom control of the toolkit's custom-control manager
// that shows a value between two bounds as a filled, sunken trough after an
// optional label, and, while the value stands at its lower bound, a small
// block bouncing along the trough, moved by one 150 ms framework timer for
// every bar.
#pragma once

#include "platform/xvt/xvt.h"

// The control's model, kept by the custom-control manager.
struct ProgressModel {
    int low, high, value;  // low <= value <= high
    COLOR fore, back;      // "foreground" and "background" of class "progress"
    COLOR barFore, barBack;
    int blockPos, blockStep;  // the bouncing block: offset into the trough, signed step
    char label[50];
};

// Queues the animation timer (repeating, 150 ms); timer_call's result.
int progress_init(void);
// A progress bar at left, top, right, bottom of the parent, range 0..100 and
// value 0; the property text may say "INVISIBLE" and "EMPTY" (upper bound
// 0 until a range is set). Null when it cannot be made.
WINDOW progress_create(int id, int left, int top, int right, int bottom, long flags, long appData,
                       WINDOW parent, long unused1, long unused2, const char *props);
// Each clamps and redraws the bar: a range upside down becomes low..low.
void progress_set_range(WINDOW ctl, int low, int high);
void progress_set(WINDOW ctl, int value);
void progress_delta(WINDOW ctl, int amount);
int progress_get_value(WINDOW ctl);
// At most 49 characters of the text; redraws the whole control.
void progress_set_label(WINDOW ctl, const char *text);
// A window "QPK Progress Bar" with one bar 0..10 that button 1 raises and
// the others lower; returns the word.
long progress_test(long word);
// The model of a progress bar, null for any other window.
ProgressModel *progress_model(WINDOW ctl);
