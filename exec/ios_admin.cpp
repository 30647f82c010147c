// The stream administration: the stream tables of the three kinds, the
// per-stream settings, opening, closing, resetting and releasing of streams,
// and the directories of the target program's file system.
#include "exec/ios.h"

#include <cstdlib>
#include <cstring>

namespace {

char *vszRootDir = nullptr;
char *vszResetDir = nullptr;
char *vszCwd = nullptr;
int vRootDrive = 'A';

// *slot := a copy of text (null clears).
void replace_text(char **slot, const char *text)
{
    char *copy = text ? strdup(text) : nullptr;
    free(*slot);
    *slot = copy;
}

} // namespace

const char *ios_get_root_directory(void) { return vszRootDir; }
const char *ios_get_reset_directory(void) { return vszResetDir; }
const char *ios_get_current_working_directory(void) { return vszCwd; }

const char *ios_set_root_directory(const char *dir)
{
    replace_text(&vszRootDir, dir);
    return dir;
}

const char *ios_set_reset_directory(const char *dir)
{
    replace_text(&vszResetDir, dir);
    return dir;
}

const char *ios_set_current_working_directory(const char *dir)
{
    replace_text(&vszCwd, dir);
    return dir;
}

int ios_get_root_drive(void) { return vRootDrive; }
void ios_set_root_drive(int drive) { vRootDrive = drive; }
