// The terminal back end of the character-window interface, for running the
// debugger on a terminal or a pipe: display window 0 (the command window,
// the first window the layer opens) writes to standard output and reads
// lines from standard input; every other window answers as the null back
// end, so the layout of the layer stays as it is, except that a key read
// through one (the paging of a pop-up) is a line typed at its bottom label
// when standard input is a terminal. On a pipe nobody answers it: the read
// takes nothing from the input.
//
// The prompt is shown once per line read; output while a prompt waits starts
// on a new line. When standard input is not a terminal the line read is
// written behind the prompt, so a piped run reads like an interactive one.
// While it waits for input the back end pumps EventsZRN every 250 ms (a safe
// point for Ctrl-C). End of input, and a failed write to standard output,
// read as end of input (code 3).
#include "cmd/display/wwterm.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/display/ww.h"
#include "platform/xvt/xvt.h"

namespace {

enum { WW_KEY_END = 3, POLL_MS = 250 };

WW wwCmd;             // window 0; null until opened
int fPromptShown;     // a prompt is on the screen, its line not ended
std::string sPrompt;  // the prompt shown
int fJustRead;        // a terminal line was just read: the terminal is at column 0
int fWriteFailed;     // standard output is gone
int fInputGone;       // standard input can never give more (hung up)
std::string sInput;   // bytes read but not yet taken as a line
std::map<WW, std::string> vLabels;  // bottom labels of the other windows

int in_is_tty(void) { return isatty(STDIN_FILENO); }

void put(const char *text, size_t len) {
    while (len > 0 && !fWriteFailed) {
        ssize_t n = write(STDOUT_FILENO, text, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fWriteFailed = 1;
            return;
        }
        text += n;
        len -= (size_t)n;
    }
}

void put(const char *text) { put(text, strlen(text)); }

void end_prompt_line(void) {
    if (fPromptShown) {
        put("\n");
        fPromptShown = 0;
    }
}

void show_prompt(const char *prompt) {
    if (fPromptShown && sPrompt == prompt)
        return;
    end_prompt_line();
    fJustRead = 0;
    put(prompt);
    sPrompt = prompt;
    fPromptShown = 1;
}

// Takes one line out of sInput into buf (cut to size - 1; the rest of an
// overlong line is dropped). 0 when no complete line is there yet.
int take_line(char *buf, int size, int atEnd) {
    size_t nl = sInput.find('\n');
    if (nl == std::string::npos) {
        if (!atEnd || sInput.empty())
            return 0;
        nl = sInput.size();
    }
    std::string line = sInput.substr(0, nl);
    sInput.erase(0, nl < sInput.size() ? nl + 1 : nl);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    snprintf(buf, (size_t)size, "%s", line.c_str());
    return 1;
}

// Reads until a whole line is there; 0 at the end of input.
int read_line(char *buf, int size) {
    for (;;) {
        if (take_line(buf, size, 0))
            return 1;
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        int r = poll(&p, 1, POLL_MS);
        if (r < 0 && errno != EINTR) {
            fInputGone = 1;
            return take_line(buf, size, 1);
        }
        if (r <= 0) {
            const std::string prompt = sPrompt;
            int shown = fPromptShown;
            EventsZRN();
            // Output during the wait ended the prompt line: show it again.
            if (shown && !fPromptShown)
                show_prompt(prompt.c_str());
            continue;
        }
        char chunk[4096];
        ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            fInputGone = 1;  // a hung-up terminal: a Ctrl-D cannot be told apart
        if (n <= 0)
            return take_line(buf, size, 1);
        sInput.append(chunk, (size_t)n);
    }
}

// What the last command posted to windows is applied before the prompt of
// the next line, typed or piped, so its output comes first. Output from it
// may end a prompt line, which comes back here: no second pump then.
void apply_posted(void) {
    static int fApplying;
    if (fApplying)
        return;
    struct Applying {
        Applying() { fApplying = 1; }
        ~Applying() { fApplying = 0; }
    } applying;
    xvt_app_process_pending_events();
}

int TermInit(void) {
    wwCmd = nullptr;
    fPromptShown = 0;
    fJustRead = 0;
    vLabels.clear();
    return WWNullBackEnd.Init();
}

WW TermOpen(int lines, int cols, int row, int col, WW parent, VW vw, int s1, int s2, int s3,
            int s4, int s5) {
    WW ww = WWNullBackEnd.Open(lines, cols, row, col, parent, vw, s1, s2, s3, s4, s5);
    if (!wwCmd)
        wwCmd = ww;
    return ww;
}

void TermClose(WW ww) {
    if (ww && ww == wwCmd) {
        end_prompt_line();
        wwCmd = nullptr;
    }
    vLabels.erase(ww);
    WWNullBackEnd.Close(ww);
}

void TermLabel(WW ww, const char *text, char where) {
    if (ww && ww != wwCmd && where == 'B')
        vLabels[ww] = text ? text : "";
}

// A key of window ww other than the command window: a line typed behind
// its bottom label; its first character goes to buf[0].
int window_key(WW ww, char *buf, int size) {
    apply_posted();
    auto it = vLabels.find(ww);
    show_prompt(it != vLabels.end() ? it->second.c_str() : "");
    char line[256];
    int got;
    try {
        got = read_line(line, sizeof line);
    } catch (...) {
        end_prompt_line();
        throw;
    }
    fPromptShown = 0;
    fJustRead = 1;
    if (!got)
        return WW_KEY_END;
    if (!line[0] || !buf || size <= 0)
        return WW_KEY_LINE;
    buf[0] = line[0];
    return 0;
}

void TermAddStr(WW ww, const char *text) {
    if (!ww || ww != wwCmd || !text)
        return;
    // The terminal already moved to the next line when the user typed it.
    if (fJustRead && !strcmp(text, "\n")) {
        fJustRead = 0;
        return;
    }
    fJustRead = 0;
    end_prompt_line();
    put(text);
}

int TermGetStr(WW ww, const char *prompt, char *buf, int size, int fColor, int fKeys) {
    if (!ww || ww != wwCmd) {
        if (ww && wwCmd && in_is_tty() && !fWriteFailed && !fInputGone)
            return window_key(ww, buf, size);
        return WWNullBackEnd.GetStr(ww, prompt, buf, size, fColor, fKeys);
    }
    if (!prompt)
        prompt = "";
    if (!buf || size <= 0) {
        // Only the prompt: shown, or its line ended when the prompt is empty.
        if (*prompt) {
            apply_posted();
            show_prompt(prompt);
        }
        else
            end_prompt_line();
        return WW_KEY_STOP;
    }
    buf[0] = '\0';
    apply_posted();
    if (*prompt || !fPromptShown)
        show_prompt(prompt);
    if (fWriteFailed || fInputGone)
        return WW_KEY_END;
    int got;
    try {
        got = read_line(buf, size);
    } catch (...) {
        // A Ctrl-C unwinds from the pump: the next prompt starts afresh.
        end_prompt_line();
        throw;
    }
    if (!got)
        return WW_KEY_END;
    int tty = in_is_tty();
    if (!tty)
        put(buf);
    fPromptShown = 0;
    fJustRead = tty;
    return fWriteFailed ? (int)WW_KEY_END : (int)WW_KEY_LINE;
}

void TermSyncAtColumn0(WW) {}

void TermFinish(void) {
    end_prompt_line();
    WWNullBackEnd.Finish();
}

}  // namespace

const WWBackEnd *WWTermBackEnd(void) {
    static WWBackEnd table;
    static int built;
    if (!built) {
        table = WWNullBackEnd;
        table.Init = TermInit;
        table.Finish = TermFinish;
        table.Open = TermOpen;
        table.Close = TermClose;
        table.AddStr = TermAddStr;
        table.GetStr = TermGetStr;
        table.Label = TermLabel;
        table.SyncAtColumn0 = TermSyncAtColumn0;
        built = 1;
    }
    return &table;
}

int WWTermInputEnded(void) { return fWriteFailed || fInputGone || !in_is_tty(); }

void WWTermPromptWiped(void) {
    fPromptShown = 0;
    fJustRead = 0;
}

void WWTermReset(void) {
    fPromptShown = 0;
    fJustRead = 0;
    fWriteFailed = 0;
    fInputGone = 0;
    sInput.clear();
    sPrompt.clear();
}
