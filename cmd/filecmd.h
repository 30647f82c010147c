// The file commands: command-file playback ("<", "<<") and the written
// files ">" (record), ">>" (output), ">&" (target communication log) and
// ">*" (instrument call log), each opened, switched on or off, or closed.
#pragma once

struct CmdArgs;

// "<" plays a command file back continuously, "<<" one line at a time.
void CmdPlaybackFile(CmdArgs *cmd);
// ">", ">>", ">&", ">*": the state of the files, "t", "f", "c", or
// "[!] file" (with "!" every line is flushed).
void CmdWrittenFile(CmdArgs *cmd);

// A file name argument: the rest of the command up to ";" or "}", blanks
// around it dropped, into buf (capacity 1024). A name that does not fit is
// refused, so that its rest is never read as commands.
char *CmdFileName(char *buf, int capacity);
