// The file-system simulation's redirection commands: "FSS_stdio_open" and
// "FSS_stdio_close" map target stream numbers onto host files (the tables
// of exec/fss_redir), "FSS" redirects a stream's input or output in the
// stream layer to a host file or another stream, or ends both.
#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/ioscmd.h"
#include "exec/fss_redir.h"
#include "exec/ios.h"
#include "exec/ios_host.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"

namespace {

enum { CCH_FSS_NAME = 1024, CCH_FSS_MODE = 19, CB_FSS_FILE = 256 };

int at_command_end(void) { return !*vsbCmd || *vsbCmd == ';'; }

void too_many_arguments(void) {
    TkCode tk = TkPeek();
    if (tk != tkEnd && tk != tkSemicolon)
        UError("Too many arguments");
}

// The text up to one of stops (or the end) into buf; fails with tooLong
// when it has max characters or more.
void text_up_to(char *buf, size_t max, const char *stops, const char *tooLong) {
    size_t n = 0;
    while (vsbCmd[n] && !strchr(stops, vsbCmd[n])) {
        if (n + 1 >= max)
            UError("%s", tooLong);
        buf[n] = vsbCmd[n];
        n++;
    }
    buf[n] = '\0';
    vsbCmd += n;
}

// 1 when the chain of redirections from `from` in that direction comes
// back to stream. Asked of the records themselves as well as of the stream
// layer's check, which does not follow a chain back to a number beyond the
// streams the table has held so far.
int closes_loop(int stream, int direction, int from) {
    for (int cur = from, hops = 0; cur >= 0 && hops <= IOS_MAX_STREAM + 1; hops++) {
        if (cur == stream)
            return 1;
        cur = ios_get_redirected_stream(cur, IOS_FSS, direction);
    }
    return 0;
}

}  // namespace

void FssStdioOpenCmd(void) {
    const char *root = GetRes("fss_root_dir");
    SkipBlanks();
    char name[CCH_FSS_NAME + 1];
    text_up_to(name, CCH_FSS_NAME, ",;", "filename too long");
    if (!name[0])
        UError("Filename missing");
    FExpectChar(',', 1);
    SkipBlanks();
    if (at_command_end() || *vsbCmd == ',')
        UError("mode expected");
    char mode[CCH_FSS_MODE + 2];
    text_up_to(mode, CCH_FSS_MODE + 1, ",; \t", "Argument with too many characters specified");
    SkipBlanks();
    if (*vsbCmd != ',')
        UError("',' expected");
    int slot = FssFreeFileSlot();
    if (!slot)
        UError("no more open files");
    FILE *fp = FssOpenHostFile(root, name, mode);
    if (!fp)
        UError("Cannot open %s mode \"%s\"", name, mode);
    FssFile *file = FssFileSlot(slot);
    file->fp = fp;
    file->cRef = 0;
    try {
        do {
            FExpectChar(',', 0);
            SER se = *vseInit;
            int32_t stream = CountFExpr(&se, ",;");
            if (stream >= 0 && stream < FSS_REDIRECT_STREAMS)
                FssRedirectStream(stream, slot);
            Xprintf("%s %s %d\n", name, mode, stream);
        } while (*vsbCmd == ',');
    } catch (const QpkUnwind &) {
        // The mappings made so far stay; a file that none uses does not.
        if (file->fp && file->cRef == 0) {
            fclose(file->fp);
            *file = FssFile{};
        }
        throw;
    }
    if (file->fp && file->cRef == 0) {
        fclose(file->fp);
        *file = FssFile{};
    }
    too_many_arguments();
}

void FssStdioCloseOne(void) {
    SER se = *vseInit;
    int32_t stream = CountFExpr(&se, ",;");
    FssUnredirectStream(stream);
    Xprintf("close %d\n", stream);
}

void FssStdioCloseCmd(void) {
    FssStdioCloseOne();
    while (FExpectChar(',', 0))
        FssStdioCloseOne();
    too_many_arguments();
}

void FssCmd(void) {
    SkipBlanks();
    // The stream's text ends at the redirection or at the command's end, so
    // that "FSS 2;" is seen to have no redirection behind the number.
    int stream = IosStreamArg("<>;");
    SkipBlanks();
    if (!*vsbCmd) {
        IosCloseRedirection(stream, IOS_FSS, 0);
        IosCloseRedirection(stream, IOS_FSS, 1);
        return;
    }
    if (*vsbCmd != '<' && *vsbCmd != '>')
        UError("Invalid FSS command.");
    int direction = *vsbCmd++ == '>' ? 1 : 0;
    SkipBlanks();
    if (*vsbCmd == '"') {
        char file[CB_FSS_FILE];
        SbFQuotedArg(file, (int)sizeof file);
        int err = 0;
        int fd = ios_open_file(stream, IOS_FSS, file, &err);
        if (fd < 0)
            UError("Cannot open file \"%s\": %s.", file, ios_get_error_message(err));
        // The file it replaces is closed, not left open behind it.
        try {
            IosCloseRedirection(stream, IOS_FSS, direction);
        } catch (const QpkUnwind &) {
            vIosHost.close(fd);
            throw;
        }
        ios_set_redirected_file_descr(stream, IOS_FSS, direction, fd);
    } else if (*vsbCmd == '&') {
        vsbCmd++;
        int other = IosStreamArg(";");
        if (other == stream)
            UError("Redirection to same stream number not allowed.");
        if (!ios_stream_redirection_is_safe(stream, IOS_FSS, direction, other) ||
            closes_loop(stream, direction, other))
            UError("Redirection denied due to looping.");
        IosCloseRedirection(stream, IOS_FSS, direction);
        ios_set_redirected_stream(stream, IOS_FSS, direction, other);
    } else {
        UError("Invalid FSS command.");
    }
}

void CmdFss(CmdArgs *) { FssCmd(); }
void CmdFssStdioOpen(CmdArgs *) { FssStdioOpenCmd(); }
void CmdFssStdioClose(CmdArgs *) { FssStdioCloseCmd(); }
