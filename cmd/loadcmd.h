// The load and download commands: "load" (symbols, then the image), "N"
// (symbols only), "dn" and "dnm" (an image into the target, "dnm" into a
// named memory space), and the progress windows they show meanwhile.
#pragma once

#include <cstdint>

struct CmdArgs;

// "load [file]": symbols and image of the file (none: the loaded program's).
void do_load_command(const char *name, int16_t fCount, int32_t count, int ignored);
// "dn [file]" (keyword null) and "dnm space [file]": reads the file name from
// the command text itself, up to ";" or "}".
void DownloadImageCmd(const char *keyword, int16_t fCount, int32_t count, int ignored);
// The download part of "load"; an empty buffer (at least 1025 bytes)
// receives the loaded program's file name.
void download_program_image(char *file, int16_t fCount, int32_t count, int space, int ignored);

// The progress windows of a symbol load and of a download (each also writes
// its note "<action> <file>").
void init_symload_progress_indicator(const char *name);
void terminate_symload_progress_indicator(int flag);
void init_dnld_progress_indicator(const char *name);
void terminate_dnld_progress_indicator(void);
// 1 while one of these progress windows is open.
int load_progress_window_is_open(void);

// The command words' handlers in the dispatcher's word table.
void CmdLoad(CmdArgs *cmd);
void CmdLoadSymbols(CmdArgs *cmd);
void CmdDownload(CmdArgs *cmd);
void CmdDownloadToSpace(CmdArgs *cmd);
