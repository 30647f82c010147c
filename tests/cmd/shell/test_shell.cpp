// The shell escape: the user's shell (a test script) started with "-i" and
// nothing else taken from SHELL, a command list handed to the shell as it
// was typed (cut at 1,024 characters), the return line, and the debugger's
// terminal modes and signal dispositions as they were before.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cmd/cmd.h"
#include "cmd/shellcmd.h"
#include "exec/process.h"
#include "tests/expr/sim/expr_sim_testing.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Restores an environment variable on the way out.
struct EnvKeeper {
    std::string name;
    bool had;
    std::string value;
    explicit EnvKeeper(const char *n) : name(n)
    {
        const char *v = getenv(n);
        had = v != nullptr;
        value = v ? v : "";
    }
    ~EnvKeeper()
    {
        if (had)
            setenv(name.c_str(), value.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Standard input replaced by fd for the test's duration.
struct StdinAs {
    int saved;
    explicit StdinAs(int fd) : saved(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StdinAs()
    {
        dup2(saved, STDIN_FILENO);
        close(saved);
    }
};

class ShellEscape : public ExprSim {
protected:
    fs::path dir;
    EnvKeeper shell{"SHELL"}, notes{"QPK_SHELL_NOTES"}, stty{"QPK_SHELL_STTY"};

    void SetUp() override
    {
        ExprSim::SetUp();
        char tmpl[] = "/tmp/qpk_shell_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("QPK_SHELL_NOTES", (dir / "notes").c_str(), 1);
        setenv("SHELL", FAKE_SHELL, 1);
        unsetenv("QPK_SHELL_STTY");
        free(v->sbProgram);
        v->sbProgram = strdup("demo.abs");
        v->flags &= ~PR_FLAG_QUIET;
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ExprSim::TearDown();
    }
    std::string Notes() { return Slurp(dir / "notes"); }
};

TEST_F(ShellEscape, TheUsersShellRunsInteractivelyAndTheReturnIsReported)
{
    EXPECT_EQ(std::string(CallShell("")), std::string(FAKE_SHELL) + " -i");
    EXPECT_EQ(Notes(), "-i\n");
    EXPECT_EQ(Output(), "\nBack in qpk, debugging demo.abs.\n");
}

TEST_F(ShellEscape, TheReturnLineNamesTheProgramOrItsAbsenceUnlessQuiet)
{
    free(v->sbProgram);
    v->sbProgram = nullptr;
    CallShell("true");
    EXPECT_EQ(Output(), "\nBack in qpk, no symbols loaded.\n");
    v->flags |= PR_FLAG_QUIET;
    CallShell("true");
    EXPECT_EQ(Output(), "");
}

TEST_F(ShellEscape, WithoutShellTheSystemShellRuns)
{
    unsetenv("SHELL");
    int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    {
        // At the end of its input the interactive shell leaves at once.
        StdinAs in(null);
        EXPECT_STREQ(CallShell(""), "/bin/sh -i");
    }
    close(null);
    EXPECT_EQ(Output(), "\nBack in qpk, debugging demo.abs.\n");
}

// SHELL only names the program: blanks, quotes, ";" and "$(...)" in it are
// part of the file name, never read by a shell.
TEST_F(ShellEscape, OddCharactersInShellOnlyNameTheProgram)
{
    fs::path odd = dir / "odd dir;$(touch pwned)";
    fs::create_directory(odd);
    fs::path script = odd / "my 'sh\";touch pwned2";
    fs::copy_file(FAKE_SHELL, script);
    setenv("SHELL", script.c_str(), 1);
    fs::path cwd = fs::current_path();
    fs::current_path(dir);
    CallShell("");
    fs::current_path(cwd);
    EXPECT_EQ(Notes(), "-i\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

TEST_F(ShellEscape, AShellThatCannotStartIsReported)
{
    setenv("SHELL", (dir / "nosuch shell").c_str(), 1);
    CallShell("");
    std::string out = Output();
    EXPECT_NE(out.find("Cannot start the shell \"" + (dir / "nosuch shell").string() + "\": "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nBack in qpk, debugging demo.abs.\n"), std::string::npos) << out;
}

// The command list behind "!" as the dispatcher takes it: a braced list is
// one shell command line, a plain one ends at ";" and the rest of the line
// runs in the debugger, and a list is cut at 1,024 characters.
TEST_F(ShellEscape, TheCommandListGoesToTheShellAsTyped)
{
    std::string f = (dir / "f").string();
    std::string line = "!{printf 'a\\n' >>" + f + "; printf 'b\\n' >>" + f + "}";
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 1) << Output();
    EXPECT_EQ(Slurp(f), "a\nb\n");
    EXPECT_EQ(Output(), "\nBack in qpk, debugging demo.abs.\n");

    line = "!printf 'c\\n' >>" + f + "; \"after\"";
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 1) << Output();
    EXPECT_EQ(Slurp(f), "a\nb\nc\n");
    EXPECT_EQ(Output(), "\nBack in qpk, debugging demo.abs.\nafter\n");

    std::string g = (dir / "g").string();
    std::string head = ">" + g + " printf %s ";
    line = "!" + head + std::string(2000, 'A');
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 1) << Output();
    EXPECT_EQ(Slurp(g), std::string(1024 - head.size(), 'A'));
}

TEST_F(ShellEscape, ABareEscapeStartsTheInteractiveShell)
{
    EXPECT_EQ(HandleCmdInputWoLockingGdi("!  ; \"after\""), 1) << Output();
    EXPECT_EQ(Notes(), "-i\n");
    EXPECT_EQ(Output(), "\nBack in qpk, debugging demo.abs.\nafter\n");
}

bool SameModes(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A shell that leaves the terminal raw, run both ways, gives the debugger
// its terminal back as it was.
TEST_F(ShellEscape, TheTerminalModesSurvive)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ECHO);
    {
        StdinAs in(slave);
        setenv("QPK_SHELL_STTY", "raw -echo", 1);
        CallShell("");
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_TRUE(SameModes(before, after));
        CallShell("stty raw -echo && echo changed >>\"$QPK_SHELL_NOTES\"");
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_TRUE(SameModes(before, after));
    }
    EXPECT_EQ(Notes(), "-i\nstty raw -echo\nchanged\n");
    close(slave);
    close(master);
}

void Marker(int) {}

TEST_F(ShellEscape, TheDebuggersSignalDispositionsSurvive)
{
    struct sigaction mark {}, savedInt {}, savedPipe {}, ignore {};
    mark.sa_handler = Marker;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &mark, &savedInt);
    sigaction(SIGPIPE, &ignore, &savedPipe);
    CallShell("");
    CallShell("true");
    struct sigaction nowInt {}, nowPipe {};
    sigaction(SIGINT, nullptr, &nowInt);
    sigaction(SIGPIPE, nullptr, &nowPipe);
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGPIPE, &savedPipe, nullptr);
    EXPECT_EQ(nowInt.sa_handler, &Marker);
    EXPECT_EQ(nowPipe.sa_handler, SIG_IGN);
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGCHLD));
}

}  // namespace
