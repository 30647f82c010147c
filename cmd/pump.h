// Event pumps: the core's EventsZRN (declared in cmd/cmd.h) and the
// libraries' DllEventsZRN, slow GUI polling, and the interrupt-state hooks
// that do nothing for this target.
#pragma once

// The pump handed to the instrument and kernel-awareness libraries: as
// EventsZRN with the call-back servicing count suspended, and it never
// unwinds (the instrument guard services a Ctrl-C when the call returns).
void DllEventsZRN(void);
// The command loop's pump, once per command: as EventsZRN, but the toolkit's
// events are processed only when its last turn is 20 ms old (a Stop or
// Cancel click, the output and the windows' updates wait that long at most);
// the halt and interrupt requests are serviced on every call.
void CommandEventsZRN(void);
// Slow polling: events are processed at most once per interval. Returns
// seconds.
int SetSlowGuiPoll(int seconds);
void ClrSlowGuiPoll(void);
// 1 while a pump runs.
int InsideSecondEventLoop(void);

// Empty hooks; each returns its argument.
int set_IRQ_enabled_debugging(int value);
