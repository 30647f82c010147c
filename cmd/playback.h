// The output, record and log files and the playback file of the command
// interpreter, the terminal front end's prompt and command lines, and the
// state report.
#pragma once

#include <cstdint>

// The first 49 characters of each written file's name, for the messages.
extern char vsbOutput[256];
extern char vsbRecord[256];

// Close the open output (record, log) file, printing "Closing ..." unless
// the current process stopped quietly; then open name ("w") when it is not
// null or empty, printing "Opening ..." when a file was replaced. flush makes
// every write be followed by a flush. Failure to open: UError.
void SetOutput(const char *name, int16_t flush);
void SetRecord(const char *name, int16_t flush);
void SetLog(const char *name, int16_t flush);

// The caller's buffer while NextCmd reads a terminal line into it.
extern char *vsbGet;

// Opens the playback file (UError when missing or unreadable); step asks the
// step question before the first line.
void SetPlayback(const char *name, int16_t quiet, int16_t step);

// Prints the state of the three written files.
void StateRecord(void);
// Prints the debugger's state (the "I" command).
void ShowState(void);

// The next command line of the terminal front end into buffer: from the
// playback file (with the step question) or else the terminal. 0 when the
// buffer holds the line (empty at the end of terminal input); -1 when the
// target stopped while waiting. flags bit 0 waits for a running target,
// bit 1 shows the prompt.
int NextCmd(char *buffer, int16_t size, const char *prompt, int flags);
// Shows the prompt and waits (see NextCmd's flags); the prompt text, or
// null when the target stopped while waiting.
char *Dispatch(const char *prompt, const char *running, const char *suffix, int flags, int loop);
// The prompt alone: prompt when the target is stopped, else running,
// followed by suffix (a static buffer).
char *BuildPrompt(const char *prompt, const char *running, const char *suffix);
// Ends a pending prompt line; returns n.
int EndPrompt(int n);

// While a playback file is open: when its next line is "y" or "n", consumes
// it and answers 1 or 0; otherwise -1, and the line is kept for NextCmd.
int PlaybackYesNo(void);
