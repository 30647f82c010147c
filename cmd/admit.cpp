// Command word admission: which words are commands, and whether each may run
// in the current state of the target and the program.
//
// Owns vrgCmdAdmission. The instrument is asked for the execution state for
// every word found, whatever its flags, and the tests run in a fixed order
// (running, then symbols, then GUI) that decides which refusal is reported
// when several apply.
#include "cmd/admit.h"

#include <cstring>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/token.h"
#include "instrument/services.h"
#include "support/output.h"

const CmdAdmission vrgCmdAdmission[CMD_ADMISSION_ROWS + 1] = {
    {"\n", 0, 0},
    {"<", 0, 0},
    {"<<", 0, 0},
    {">", 0, 0},
    {">>", 0, 0},
    {">&", 0, 0},
    {">*", 0, 0},
    {"?", 0, 0},
    {"!", 0, 0},
    {"~", 0, 0},
    {";", 0, 0},
    {"{", 0, 0},
    {"}", 0, 0},
    {"bc", 0, 0},
    {"bd", 0, 0},
    {"bdis", 0, 0},
    {"bD", 0, 0},
    {"bena", 0, 0},
    {"bi", 0, 0},
    {"bI", 0, 0},
    {"break", 0, 0},
    {"btim", 0, 0},
    {"bTIM", 0, 0},
    {"bcyc", 0, 0},
    {"bCYC", 0, 0},
    {"binst", 0, 0},
    {"bINST", 0, 0},
    {"mcp", 0, 0},
    {"mf", 0, 0},
    {"mF", 0, 0},
    {"ms", 0, 0},
    {"bti", 0, 0},
    {"btI", 0, 0},
    {"cd", 0, 0},
    {"ce", 0, 0},
    {"d", 0, 0},
    {"dio", 0, 0},
    {"et", 0, 0},
    {"echo", 0, 0},
    {"ei", 0, 0},
    {"f", 0, 0},
    {"FSS", 0, 0},
    {"FSS_stdio_close", 0, 0},
    {"FSS_stdio_open", 0, 0},
    {"if", 0, 0},
    {"load", 0, 0},
    {"L", 0, 0},
    {"m", 0, 0},
    {"M", 0, 0},
    {"n", 0, 0},
    {"nC", 0, 0},
    {"nU", 0, 0},
    {"N", 0, 0},
    {"o", 0, 0},
    {"opt", 0, 0},
    {"pC", 0, 0},
    {"pe", 0, 0},
    {"pd", 0, 0},
    {"pU", 0, 0},
    {"proinfo", 0, 0},
    {"q", 0, 0},
    {"Q", 0, 0},
    {"save", 0, 0},
    {"st", 0, 0},
    {"te", 0, 0},
    {"td", 0, 0},
    {"u", 0, 0},
    {"ubgw", 0, 0},
    {"unset", 0, 0},
    {"use", 0, 0},
    {"vio", 0, 0},
    {"wt", 0, 0},
    {"x", 0, 0},
    {"XX", 0, 0},
    {"Yp", 0, 0},
    {"Yn", 0, 0},
    {"Z", 0, 0},
    {"@", 0, CA_PAGED},
    {"/", 0, CA_PAGED},
    {"^", 0, CA_PAGED},
    {"B", 0, CA_PAGED},
    {"I", 0, CA_PAGED},
    {"l", 0, CA_PAGED},
    {"set", 0, CA_PAGED},
    {"-", CA_GUI, 0},
    {"+", CA_GUI, 0},
    {"co", CA_GUI, 0},
    {"qy", CA_GUI, 0},
    {"w", CA_GUI, 0},
    {"ww", CA_GUI, 0},
    {"W", CA_GUI, 0},
    {"WW", CA_GUI, 0},
    {"z", CA_GUI, 0},
    {"h", CA_GUI, CA_PAGED},
    {"help", CA_GUI, CA_PAGED},
    {"a", CA_RUNNING, 0},
    {"A", CA_RUNNING, 0},
    {"AddDDEMenuEntry", CA_RUNNING, 0},
    {"C", CA_RUNNING, 0},
    {"CB", CA_RUNNING, 0},
    {"dn", CA_RUNNING, 0},
    {"dnm", CA_RUNNING, 0},
    {"D", CA_RUNNING, 0},
    {"Dy", CA_RUNNING, 0},
    {"ec", CA_RUNNING, 0},
    {"eC", CA_RUNNING, 0},
    {"gi", CA_RUNNING, 0},
    {"gus", CA_RUNNING, 0},
    {"prst", CA_RUNNING, 0},
    {"rst", CA_RUNNING, 0},
    {"R", CA_RUNNING, 0},
    {"si", CA_RUNNING, 0},
    {"Si", CA_RUNNING, 0},
    {"bufa", CA_RUNNING, CA_PAGED},
    {"bufd", CA_RUNNING, CA_PAGED},
    {"ct", CA_RUNNING, CA_PAGED},
    {"dis", CA_RUNNING, CA_PAGED},
    {"dump", CA_RUNNING, CA_PAGED},
    {"di_state", CA_RUNNING, CA_PAGED},
    {"graph", CA_RUNNING, CA_PAGED},
    {"graph_add_update", CA_RUNNING, CA_PAGED},
    {"graph_clear_updates", CA_RUNNING, CA_PAGED},
    {"graph_close", CA_RUNNING, CA_PAGED},
    {"graphm", CA_RUNNING, CA_PAGED},
    {"graphmn", CA_RUNNING, CA_PAGED},
    {"graphp", CA_RUNNING, CA_PAGED},
    {"graph_debug", CA_RUNNING, CA_PAGED},
    {"ios_open", CA_RUNNING, CA_PAGED},
    {"ios_wopen", CA_RUNNING, CA_PAGED},
    {"ios_close", CA_RUNNING, CA_PAGED},
    {"ios_read", CA_RUNNING, CA_PAGED},
    {"ios_readf", CA_RUNNING, CA_PAGED},
    {"ios_rewind", CA_RUNNING, CA_PAGED},
    {"ios_write", CA_RUNNING, CA_PAGED},
    {"ios_writef", CA_RUNNING, CA_PAGED},
    {"memget", CA_RUNNING, CA_PAGED},
    {"rawmemget", CA_RUNNING, CA_PAGED},
    {"b", CA_SYMBOLS, 0},
    {"bt", CA_SYMBOLS, 0},
    {"e", CA_SYMBOLS, 0},
    {"sio", CA_SYMBOLS, 0},
    {"v", CA_SYMBOLS, 0},
    {"p", CA_SYMBOLS, CA_PAGED},
    {"P", CA_SYMBOLS, CA_PAGED},
    {"bb", CA_SYMBOLS | CA_RUNNING, 0},
    {"bB", CA_SYMBOLS | CA_RUNNING, 0},
    {"bu", CA_SYMBOLS | CA_RUNNING, 0},
    {"bU", CA_SYMBOLS | CA_RUNNING, 0},
    {"g", CA_SYMBOLS | CA_RUNNING, 0},
    {"s", CA_SYMBOLS | CA_RUNNING, 0},
    {"S", CA_SYMBOLS | CA_RUNNING, 0},
    {"t", CA_SYMBOLS | CA_RUNNING, CA_PAGED},
    {"T", CA_SYMBOLS | CA_RUNNING, CA_PAGED},
    {"", 0, 0},
};

static const CmdAdmission *row_of_word(const char *word) {
    for (const CmdAdmission *row = vrgCmdAdmission; row->name[0]; row++)
        if (strcmp(row->name, word) == 0)
            return row;
    return nullptr;
}

int CheckCmdWord(void) {
    if (vtk == tkEnd)
        return CW_ALLOWED;
    // A string or character constant holding a word is no command word.
    if (vtk == tkString || vtk == tkChar)
        return CW_NOT_A_COMMAND;
    const CmdAdmission *row = row_of_word(vsbTok);
    if (!row)
        return CW_NOT_A_COMMAND;

    // An instrument that cannot say (2) counts as running.
    int stopped = GdiTargetExecutionState() == 1;
    int kind;
    if ((row->flags & CA_RUNNING) && !stopped)
        kind = CW_RUNNING;
    else if ((row->flags & CA_SYMBOLS) && (!v || v->pid == 0))
        kind = CW_NO_SYMBOLS;
    else if (row->flags & CA_GUI)
        kind = CW_GUI_ONLY;
    else
        kind = CW_ALLOWED;

    // p(1) and x+1 are expressions; p (1) is the command p. Only then is the
    // next token read: a command's argument may be no token (a long file name).
    if (vtk == tkName && vsbCmd && *vsbCmd != ' ') {
        TkPeek();
        char next = vsbTokPeek[0];
        if (next != '\0' && next != ';' && next != '}')
            return CW_NOT_A_COMMAND;
    }
    // Likewise -3 and +3 are signed numbers (a line move), not the window
    // commands "-" and "+".
    if ((vsbTok[0] == '-' || vsbTok[0] == '+') && vsbTok[1] == '\0' && vsbCmd &&
        *vsbCmd >= '0' && *vsbCmd <= '9')
        return CW_NOT_A_COMMAND;

    if (kind == CW_ALLOWED && (row->paging & CA_PAGED))
        set_more(1);
    return kind;
}
