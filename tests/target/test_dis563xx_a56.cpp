// Cross-check of the DSP563xx decoder against an assembler written
// elsewhere: a56 (Debian package a56, a DSP56001 assembler) assembles a
// source with every DSP56001 instruction form; each instruction's words are
// decoded and compared with its source line, allowing for the two syntaxes'
// spacing, number notation and forcing operators. The few real differences
// between the DSP56001 assembler and DSP56300 decoder text are listed below
// with their reasons; any other difference fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "target/dis563xx.h"
#include "tests/target/test_dis563xx.h"

namespace {

std::string find_a56() {
    const char *path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string p = (dir.empty() ? "." : dir) + "/a56";
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

std::string fixture_path() {
    return std::string(QPK_SOURCE_DIR) + "/tests/target/fixtures/dsp56001_forms.a56";
}

// Runs a56 -b on the source in a fresh directory; answers its exit status
// and the listing.
int run_a56(const std::string &a56, const std::string &source, std::string *listing,
            std::string *errors) {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qpk_a56_XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back(0);
    if (mkdtemp(dir.data()) == nullptr) return -1;
    std::string d = dir.data();
    std::string lst = d + "/listing", err = d + "/errors", lod = d + "/out.lod";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(lst.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int er = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || er < 0 || chdir(d.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(er, 2);
        execl(a56.c_str(), "a56", "-b", "-o", lod.c_str(), source.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    auto slurp = [](const std::string &f) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    *listing = slurp(lst);
    *errors = slurp(err);
    unlink(lst.c_str());
    unlink(err.c_str());
    unlink(lod.c_str());
    rmdir(d.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Instr {
    uint32_t address;
    std::vector<uint32_t> words;
    std::string source;
};

// Listing lines: "P:0100 200026<0010,0000 0000,0000 0010,0110>   abs a"; a
// word line without source text is the extension word of the line before.
std::vector<Instr> parse_listing(const std::string &listing, std::map<uint32_t, uint32_t> *image) {
    std::vector<Instr> out;
    std::stringstream in(listing);
    std::string l;
    while (std::getline(in, l)) {
        size_t close = l.find('>');
        if (l.size() < 14 || l.compare(0, 2, "P:") != 0 || l[6] != ' ' || l[13] != '<' ||
            close == std::string::npos || l.find_first_not_of("0123456789ABCDEF", 2) != 6 ||
            l.find_first_not_of("0123456789ABCDEF", 7) != 13)
            continue;
        uint32_t a = static_cast<uint32_t>(std::stoul(l.substr(2, 4), nullptr, 16));
        uint32_t w = static_cast<uint32_t>(std::stoul(l.substr(7, 6), nullptr, 16));
        (*image)[a] = w;
        std::string src = l.substr(close + 1);
        size_t c = src.find(';');
        if (c != std::string::npos) src.erase(c);
        if (src.find_first_not_of(" \t") == std::string::npos) {
            if (!out.empty()) out.back().words.push_back(w);
            continue;
        }
        out.push_back(Instr{a, {w}, src});
    }
    return out;
}

// A text as a list of tokens: literal runs and numbers. Whitespace runs
// become one blank; forcing operators are dropped, "<<" is remembered.
struct Tok {
    bool number;
    std::string text;
    int64_t value;
    bool io;   // written with "<<": an I/O short address
    bool hash; // right after '#'
};

std::vector<Tok> tokenize(const std::string &raw) {
    std::string s;
    for (char c : raw)
        s += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    s = b == std::string::npos ? "" : s.substr(b, e - b + 1);
    std::vector<Tok> out;
    bool io = false;
    auto lit = [&](char c) {
        if (out.empty() || out.back().number) out.push_back(Tok{false, "", 0, false, false});
        out.back().text += c;
    };
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == ' ' || c == '\t') {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
                i++;
            lit(' ');
            continue;
        }
        bool atStart = i == 0 || !isalnum(static_cast<unsigned char>(s[i - 1]));
        if ((c == '<' || c == '>') && i + 1 < s.size()) {
            if (s.compare(i, 2, "<<") == 0) {
                io = true;
                i += 2;
            } else {
                i++;
            }
            continue;
        }
        size_t j = i;
        bool neg = false;
        if (atStart && s[j] == '-' && j + 1 < s.size() && (s[j + 1] == '$' || isdigit(s[j + 1]))) {
            neg = true;
            j++;
        }
        bool hex = false;
        if (atStart && j < s.size() && s[j] == '$') {
            hex = true;
            j++;
            if (j < s.size() && s[j] == '-') {
                neg = true;
                j++;
            }
        }
        size_t d = j;
        while (d < s.size() && (hex ? isxdigit(static_cast<unsigned char>(s[d])) : isdigit(s[d])))
            d++;
        if (atStart && d > j &&
            (d == s.size() || !isalpha(static_cast<unsigned char>(s[d])) || hex)) {
            int64_t v =
                static_cast<int64_t>(std::stoull(s.substr(j, d - j), nullptr, hex ? 16 : 10));
            bool hash = i > 0 && s[i - 1] == '#';
            out.push_back(Tok{true, "", neg ? -v : v, io, hash});
            io = false;
            i = d;
            continue;
        }
        lit(c);
        i++;
    }
    return out;
}

// The differences between a56's DSP56001 source and the DSP56300 decoder
// text, each counted; every one must be needed somewhere.
enum Why {
    kIoShort,      // I/O short addresses: 16-bit $ffc0-$ffff on the DSP56001, $ffffc0-$ffffff here
    kShortImm,     // the 8-bit immediate of a parallel move is written signed ($80-$ff negative)
    kOperandOrder, // multiply sources: a56 accepts x0,y0 for the code of y0,x0; the decoder writes
                   // one order
    kComName,      // andi/ori: OMR bits 7-0 are "omr" to the DSP56001, "com" on the DSP56300
    kSwiName,      // $000006: the DSP56001 swi is the DSP56300 trap
    kLa16,         // a56 keeps 16 bits of a value for la (the DSP56001 loop address register)
    kWhys
};
const char *const kWhyText[kWhys] = {"I/O short address",     "signed short immediate",
                                     "multiply source order", "com for omr",
                                     "trap for swi",          "16-bit la"};

bool numbers_agree(const Tok &ours, const Tok &theirs, bool la, int *why) {
    if (((ours.value - theirs.value) & 0xFFFFFF) == 0) return true;
    if (theirs.io && theirs.value >= 0xFFC0 && theirs.value <= 0xFFFF &&
        ours.value == theirs.value + 0xFF0000) {
        *why = kIoShort;
        return true;
    }
    if (theirs.hash && ours.hash && ours.value < 0 && ours.value >= -128 &&
        ours.value + 256 == theirs.value) {
        *why = kShortImm;
        return true;
    }
    if (la && theirs.hash && ((ours.value - theirs.value) & 0xFFFF) == 0) {
        *why = kLa16;
        return true;
    }
    return false;
}

// a56's text rewritten where a named difference applies.
std::string explain_text(const std::string &ours, std::string theirs, int counts[kWhys]) {
    std::string lower;
    for (char c : theirs)
        lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (lower.find("swi") != std::string::npos && ours == "trap") {
        counts[kSwiName]++;
        return "trap";
    }
    size_t omr = lower.find("omr");
    if ((ours.rfind("andi", 0) == 0 || ours.rfind("ori", 0) == 0) && omr != std::string::npos &&
        ours.find(",com") != std::string::npos) {
        counts[kComName]++;
        return lower.replace(omr, 3, "com");
    }
    // "mpy -x0,y0,a": the mnemonic, a blank run, an optional sign, two sources.
    static const std::set<std::string> multiplies = {"mpy", "mpyr", "mac", "macr"};
    static const std::set<std::string> order = {"x0,x0", "y0,y0", "x1,x0", "y1,y0",
                                                "x0,y1", "y0,x0", "x1,y0", "y1,x1"};
    size_t m0 = lower.find_first_not_of(" \t");
    size_t m1 = lower.find_first_of(" \t", m0);
    if (m0 == std::string::npos || m1 == std::string::npos ||
        !multiplies.count(lower.substr(m0, m1 - m0)))
        return theirs;
    size_t p = lower.find_first_not_of(" \t", m1);
    if (p != std::string::npos && lower[p] == '-') p++;
    if (p == std::string::npos || p + 6 > lower.size() || lower[p + 2] != ',' ||
        lower[p + 5] != ',')
        return theirs;
    std::string s1 = lower.substr(p, 2), s2 = lower.substr(p + 3, 2);
    if (order.count(s1 + "," + s2) || !order.count(s2 + "," + s1)) return theirs;
    counts[kOperandOrder]++;
    return lower.substr(0, p) + s2 + "," + s1 + lower.substr(p + 5);
}

std::string show(const std::vector<Tok> &t) {
    std::string s;
    for (const Tok &k : t)
        s += k.number ? "<" + std::to_string(k.value) + ">" : k.text;
    return s;
}

TEST(Dis563xxA56, EveryDsp56001FormAgreesWithTheAssembler) {
    std::string a56 = find_a56();
    if (a56.empty())
        GTEST_SKIP()
            << "a56 (Debian package a56) is not installed: no assembler to cross-check against";
    std::string listing, errors;
    int status = run_a56(a56, fixture_path(), &listing, &errors);
    ASSERT_EQ(status, 0) << errors;
    std::map<uint32_t, uint32_t> image;
    std::vector<Instr> instrs = parse_listing(listing, &image);
    ASSERT_GT(instrs.size(), 300u) << "listing not understood:\n" << listing.substr(0, 2000);

    int counts[kWhys] = {};
    for (const Instr &in : instrs) {
        uint32_t w1 = image.count(in.address + 1) ? image[in.address + 1] : 0;
        dis563xx_test::Result r = dis563xx_test::decode(in.address, in.words[0], w1);
        SCOPED_TRACE(in.source);
        ASSERT_EQ(r.len, static_cast<int>(in.words.size())) << r.text;
        std::string theirs = explain_text(r.text, in.source, counts);
        std::vector<Tok> a = tokenize(r.text), b = tokenize(theirs);
        bool same = a.size() == b.size();
        bool la = r.text.size() >= 3 && r.text.compare(r.text.size() - 3, 3, ",la") == 0;
        for (size_t i = 0; same && i < a.size(); i++) {
            if (a[i].number != b[i].number) {
                same = false;
            } else if (!a[i].number) {
                same = a[i].text == b[i].text;
            } else {
                int why = -1;
                same = numbers_agree(a[i], b[i], la, &why);
                if (why >= 0) counts[why]++;
            }
        }
        EXPECT_TRUE(same) << "decoded \"" << r.text << "\" as " << show(a) << ", a56 " << show(b);
    }
    for (int w = 0; w < kWhys; w++)
        EXPECT_GT(counts[w], 0) << "explanation no longer needed: " << kWhyText[w];
}

} // namespace
