// The load and download commands and their progress windows.
//
// Their progress window is the progress indicator's (cmd/progress.h), so
// that the download's progress calls move its bar and pump the events a
// Cancel arrives with: it lives from the start to the end of one command,
// and the interpreter's recovery closes it when an error abandons one.
#include "cmd/loadcmd.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/display/dspkit.h"
#include "cmd/load.h"
#include "cmd/progress.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "exec/bp.h"
#include "exec/process.h"
#include "expr/monitor.h"
#include "expr/token.h"
#include "instrument/bgmode.h"
#include "instrument/hooks.h"
#include "loader/download.h"
#include "instrument/gdi.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/files.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "target/target.h"

namespace {

enum { CB_FILE_NAME = 1024 };

const char kWindowName[] = "symbol_load_progress_window";

struct ProgressTexts {
    const char *title;
    const char *action;
    int timeLeft;
};
const ProgressTexts kSymbolLoad = {"Loading Symbols", "Loading symbolic debug info from", 0};
const ProgressTexts kDownload = {"Downloading", "Downloading program image from", 1};

void open_window(const ProgressTexts &t, const char *file) {
    if (!vhProgress)
        vhProgress = shell_hooks.probar_create(t.title, kWindowName);
    shell_hooks.probar_set_window_title(vhProgress, t.title);
    shell_hooks.probar_set_action(vhProgress, t.action);
    shell_hooks.probar_set_subject(vhProgress, file);
    shell_hooks.probar_display_est_time_left_prompt(vhProgress, t.timeLeft);
    shell_hooks.probar_set_est_time_left(vhProgress, t.timeLeft ? "--:--:--" : "");
    shell_hooks.probar_enable_cancel_button(vhProgress, 1);
    shell_hooks.probar_set_range(vhProgress, 0, 100);
    shell_hooks.probar_set_new_position(vhProgress, 0);
    WriteMsg("%s %s\n", t.action, file);
}

void close_window(void) {
    if (vhProgress)
        shell_hooks.probar_close(vhProgress, kWindowName);
    vhProgress = nullptr;
}

// Closes the download's window, with the beep when asked for.
void end_download_window(void) {
    close_window();
    if (GetBoolRes("load_application_signal"))
        dspkit_beep();
}

// The steps every download shares.
void download_tail(const char *file, int16_t fCount, int32_t count, int space) {
    if (v)
        bp_admin_withdraw_breakpoints(v->bpAdmin);
    instrument_hooks.reset_irq_state(v);
    Download(file, progress_indicator, fCount, count, space, 1);
    if (vfWindows)
        DspClear(2);
    if (bgmode_qpk_in_background_mode() && v && bp_admin_install_breakpoints(v->bpAdmin) != 0)
        DisplayNote("Could not reinstall all breakpoints");
    ShowPosition(0);
    RefreshAfterRun();
    SendKdiEvent(KDI_EVENT_DOWNLOADED);
    shell_hooks.dde_report_event("DidDownloadImage", "\"%s\"", file);
}

// The loaded program's file name, or "" when none is loaded.
const char *loaded_program(void) {
    return v && application_is_loaded(v) && v->sbProgram ? v->sbProgram : "";
}

// The symbols (with their window or the statistics dialog), then the image.
void load_file(const std::string &file, int16_t fCount, int32_t count) {
    // The load moves into the program's directory: the image is read by the
    // name that holds from where the command started.
    char *abs = AbsPathName(file.c_str());
    std::string image = abs && *abs ? abs : file;
    free(abs);
    if (GetBoolRes("load_application_statistics"))
        dialog_hooks.invoke_dlg152(nullptr, 1);
    else
        open_window(kSymbolLoad, file.c_str());
    load_program_symbols(file.c_str());
    open_window(kDownload, file.c_str());
    download_tail(image.c_str(), fCount, count, 0);
    end_download_window();
}

}  // namespace

void init_symload_progress_indicator(const char *name) {
    if (GetBoolRes("load_application_statistics")) {
        dialog_hooks.invoke_dlg152(nullptr, 1);
        return;
    }
    open_window(kSymbolLoad, name ? name : "");
}

void terminate_symload_progress_indicator(int flag) {
    if (flag == 0)
        close_window();
}

void init_dnld_progress_indicator(const char *name) { open_window(kDownload, name ? name : ""); }

void terminate_dnld_progress_indicator(void) { end_download_window(); }

int load_progress_window_is_open(void) { return vhProgress != nullptr; }

void do_load_command(const char *name, int16_t fCount, int32_t count, int) {
    std::string file = name && *name ? name : loaded_program();
    if (file.empty())
        UError("Filename missing");
    if (!silent_exists(file.c_str()))
        UError("File \"%s\" not found", file.c_str());
    load_file(file, fCount, count);
}

void DownloadImageCmd(const char *keyword, int16_t fCount, int32_t count, int) {
    int space = keyword ? get_index_from_memspace(MemspaceIdxFCpuKw(keyword)) : 0;
    char buf[CB_FILE_NAME + 1];
    SbFRestOfCmd(buf, &vsbCmd, CB_FILE_NAME);
    std::string file = buf;
    if (file.empty()) {
        file = loaded_program();
        if (file.empty())
            UError("Filename missing");
        if (!silent_exists(file.c_str()))
            UError("File \"%s\" disappeared", file.c_str());
    } else if (!silent_exists(file.c_str())) {
        UError("File \"%s\" not found", file.c_str());
    }
    open_window(kDownload, file.c_str());
    download_tail(file.c_str(), fCount, count, space);
    end_download_window();
}

void download_program_image(char *file, int16_t fCount, int32_t count, int space, int) {
    if (!file)
        UError("Filename required when no symbols loaded");
    if (!*file) {
        const char *loaded = loaded_program();
        if (!*loaded)
            UError("Filename required when no symbols loaded");
        strncpy(file, loaded, CB_FILE_NAME);
        file[CB_FILE_NAME] = '\0';
    }
    download_tail(file, fCount, count, space);
}

// --- The command words ----------------------------------------------------------------

void CmdLoad(CmdArgs *cmd) {
    char buf[CB_FILE_NAME];
    SbFRestOfCmd(buf, &vsbCmd, CB_FILE_NAME - 1);
    do_load_command(buf, cmd->fCount, cmd->count, 0);
    vcmdDef = 0;
}

void CmdLoadSymbols(CmdArgs *) {
    char buf[CB_FILE_NAME];
    SbFRestOfCmd(buf, &vsbCmd, CB_FILE_NAME - 1);
    std::string file = *buf ? buf : loaded_program();
    if (file.empty())
        UError("Filename missing");
    if (!silent_exists(file.c_str()))
        UError("File \"%s\" not found", file.c_str());
    init_symload_progress_indicator(file.c_str());
    load_program_symbols(file.c_str());
    terminate_symload_progress_indicator(0);
    vcmdDef = 0;
}

void CmdDownload(CmdArgs *cmd) {
    DownloadImageCmd(nullptr, cmd->fCount, cmd->count, 0);
    vcmdDef = 0;
}

void CmdDownloadToSpace(CmdArgs *cmd) {
    TkCode tk = TkNext();
    if (tk != tkName && tk != tkMemSpace)
        UError("Memory space expected");
    std::string keyword = vsbTok;
    DownloadImageCmd(keyword.c_str(), cmd->fCount, cmd->count, 0);
    vcmdDef = 0;
}
