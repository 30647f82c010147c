// Standard boxes: notes, errors, messages, questions with three buttons, the
// fatal box, and the file-open and file-save boxes with their file record.
// The back end shows them; without a display a box is its text on standard
// error and a question takes its first button.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/xvt/xvt_be.h"
#include "support/vformat.h"

#define XVT_BOX(kind)                                   \
    if (!fmt)                                           \
        return;                                         \
    va_list ap;                                         \
    va_start(ap, fmt);                                  \
    std::string text = text_vformat(fmt, ap);                 \
    va_end(ap);                                         \
    xvtBe->box(kind, text.c_str(), nullptr, nullptr, nullptr)

static bool unattendedBoxes = false;

void xvt_dm_set_unattended(bool unattended) { unattendedBoxes = unattended; }
bool xvt_dm_is_unattended(void) { return unattendedBoxes; }

void xvt_dm_post_note(const char *fmt, ...) { XVT_BOX(0); }
void xvt_dm_post_error(const char *fmt, ...) { XVT_BOX(1); }
void xvt_dm_post_message(const char *fmt, ...) { XVT_BOX(2); }

int xvt_dm_post_ask(const char *b1, const char *b2, const char *b3, const char *fmt, ...) {
    std::string text;
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        text = text_vformat(fmt, ap);
        va_end(ap);
    }
    int answer = xvtBe->box(3, text.c_str(), b1, b2, b3);
    return answer >= RESP_DEFAULT && answer <= RESP_3 ? answer : RESP_DEFAULT;
}

void xvt_dm_post_fatal_exit(const char *fmt, ...) {
    std::string text;
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        text = text_vformat(fmt, ap);
        va_end(ap);
    }
    xvtBe->box(4, text.c_str(), nullptr, nullptr, nullptr);
    // Whatever the status was, a fatal end is no success.
    if (xvt_app_exit_status == 0)
        xvt_app_exit_status = 1;
    xvt_app_destroy();
}

bool xvt_fsys_path_to_spec(const char *path, FILE_SPEC *fs) {
    if (!path || !fs || !*path)
        return false;
    const char *slash = strrchr(path, '/');
    size_t dirLen = slash ? (size_t)(slash - path) : 0;
    const char *name = slash ? slash + 1 : path;
    if (slash && dirLen == 0)
        dirLen = 1;  // the root directory keeps its "/"
    if (dirLen > SZ_FDIR || strlen(name) > SZ_FNAME || !*name)
        return false;
    memcpy(fs->dir.path, path, dirLen);
    fs->dir.path[dirLen] = '\0';
    if (!slash)
        strcpy(fs->dir.path, ".");
    strcpy(fs->name, name);
    return true;
}

static int FileBox(bool save, FILE_SPEC *fs, const char *msg) {
    if (!fs)
        return FL_BAD;
    std::string path(4096, '\0');
    int status = xvtBe->file_box(save, fs, msg ? msg : "", path.data(), path.size());
    if (status != FL_OK)
        return status == FL_CANCEL ? FL_CANCEL : FL_BAD;
    path.resize(strlen(path.c_str()));
    FILE_SPEC chosen = *fs;
    if (!xvt_fsys_path_to_spec(path.c_str(), &chosen))
        return FL_BAD;
    *fs = chosen;
    return FL_OK;
}

int xvt_dm_post_file_open(FILE_SPEC *fs, const char *msg) { return FileBox(false, fs, msg); }
int xvt_dm_post_file_save(FILE_SPEC *fs, const char *msg) { return FileBox(true, fs, msg); }
