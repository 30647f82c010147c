// Text descriptions of IEEE-695 fixtures, for the command-line writer.
//
// One statement per line; '#' starts a comment; tokens are separated by
// blanks; "..." is a string (may be empty); numbers are decimal or 0x hex.
//
//   processor <name>            module <name>         ad <bits> <units> <M|L|->
//   casemode <1|2>              blocksizes <0|1>      omit <part>
//   section <index> <type> <name> <space> <base> <size>
//   public <name> <attr> <type> <value> [<ati argument>...]
//   load <section> <address> <hex bytes> [repeat <n>]
//   entry <address>             noentry
//   begin module <name> | begin asm <name>     ... end
//     notypes
//     type <index> <letter> <name> [<field>...]   (fields: numbers or strings)
//     global|static <name> <type> <space> <address>
//     local|register <name> <type> <value> [param]
//     label|constant <name> <space> <value> [global]
//     begin function|local <name> <frame> <type> <start> <last> ... end
//     begin block <start> <last> ... end          (a nameless BB6)
//     begin lines <file> ... end   with   line <number> <address> [<column>]
//     asmsection <name> <kind> <section> <start> <size>
//     lifetime <address> <kind> <location> <space>   (of the variable before)
//     vfp <address>                                  (in a function)
//     stacklocation <register> <space>               (in a module or function)
//     stackdelta <address> <offset> <kind>           (in lines)
//     sequence <attr> <kind> <count> [<value>...]    (any ATN 62-64 sequence)
//   lod <file>                  load data and labels from an a56 object file
//                               ("P 0100 56F400" words, "I 000100 name" labels);
//                               later numbers may name a label as @name or
//                               @name+n, so the debug information follows the
//                               assembled code
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/ieee695/i3w.h"

namespace {

// Turns a line-based text description into an I3wProgram that the writer can encode. Each line is
// split into tokens and given to one Parser, which either fills program-wide fields directly or
// uses a stack of open blocks to find the module, function or line block a statement belongs to.
// Labels read from object files sit in a map shared by the whole file, so a number can refer to a
// label only after the statement that loaded it. The map is emptied when a parse starts, so two
// parses must not overlap. The first failing statement ends the parse.
struct Token {
    bool isString;
    std::string text;
};

// Works left to right and keeps isString apart from the text, so that "" can stand as an empty
// name and "12" is not taken for a number. A quoted string runs to the next quote on the same
// line, with no escapes. For example, global "a b" 3 #x gives three tokens: global, a b and 3.
bool Tokenize(const std::string &line, std::vector<Token> &out, std::string &err)
{
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '#')
            break;
        // The cast matters: isspace is undefined for negative values, which a plain char can hold
        // for bytes above 0x7F.
        if (isspace((unsigned char)c)) {
            i++;
            continue;
        }
        if (c == '"') {
            size_t j = line.find('"', i + 1);
            if (j == std::string::npos) {
                err = "unterminated string";
                return false;
            }
            out.push_back({true, line.substr(i + 1, j - i - 1)});
            i = j + 1;
            continue;
        }
        size_t j = i;
        // A quote does not end a bare word, but '#' does, so 12#note gives the token 12 and the
        // outer loop then stops at the comment.
        while (j < line.size() && !isspace((unsigned char)line[j]) && line[j] != '#')
            j++;
        out.push_back({false, line.substr(i, j - i)});
        i = j;
    }
    return true;
}

// Labels of the a56 object files read so far.
std::map<std::string, uint32_t> labels;

// Accepts a label reference or a number that fits 32 bits, signed or unsigned, and leaves value
// untouched on failure. A quoted token is refused even if it holds digits, which lets type fields
// tell strings from numbers. Base 0 in the conversions means that 0x starts hex and a plain
// leading 0 starts octal, so 010 is 8.
bool Number(const Token &t, uint32_t &value)
{
    if (t.isString || t.text.empty())
        return false;
    if (t.text[0] == '@') {
        std::string name = t.text.substr(1);
        uint32_t plus = 0;
        size_t at = name.find('+');
        // With start at 0x100, @start+2 gives 0x102. The offset is converted before the name is
        // cut at the plus sign, because the cut removes the digits it reads. A plus sign with
        // nothing after it is refused by the size test, since strtoul alone would give 0 with no
        // leftover text.
        if (at != std::string::npos) {
            char *end = nullptr;
            plus = (uint32_t)strtoul(name.c_str() + at + 1, &end, 0);
            if (*end || at + 1 == name.size())
                return false;
            name.resize(at);
        }
        auto it = labels.find(name);
        if (it == labels.end())
            return false;
        value = it->second + plus;
        return true;
    }
    char *end = nullptr;
    unsigned long long x = strtoull(t.text.c_str(), &end, 0);
    // Small negative numbers arrive here: strtoull turns -1 into a huge value, so the text is read
    // again as signed and wrapped to 32 bits, giving 0xFFFFFFFF. Callers that need the sign cast
    // back to int32_t.
    if (*end || x > 0xFFFFFFFFull) {
        long long y = strtoll(t.text.c_str(), &end, 0);
        if (*end || y < -2147483648LL || y > 0xFFFFFFFFLL)
            return false;
        x = (unsigned long long)(uint32_t)y;
    }
    value = (uint32_t)x;
    return true;
}

// Appends one byte for each pair of digits, so 56F400 gives 56, F4 and 00. An odd length fails
// before anything is added; a bad digit fails after the earlier pairs were added, so the caller
// must drop out on failure.
bool HexBytes(const std::string &text, I3wBytes &out)
{
    if (text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        if (!isxdigit((unsigned char)text[i]) || !isxdigit((unsigned char)text[i + 1]))
            return false;
        out.push_back((uint8_t)strtoul(text.substr(i, 2).c_str(), nullptr, 16));
    }
    return true;
}

// What a "begin" opened.
struct Frame {
    // The kind decides which pointer may be used: function is set only for FUNCTION and lines only
    // for LINES, while module is set for all three.
    enum Kind { MODULE, FUNCTION, LINES } kind;
    // These point at elements inside the program's vectors. They stay valid because new blocks go
    // into the innermost open one, so a vector holding an open block does not grow until that
    // block is closed.
    I3wModule *module;
    I3wFunction *function;
    I3wLines *lines;
};

// Holds the state that lasts from one statement to the next: the program being filled, the open
// blocks with the innermost at the back, and the message of the latest failure.
struct Parser {
    I3wProgram &p;
    std::vector<Frame> stack;
    std::string err;

    explicit Parser(I3wProgram &prog) : p(prog) {}

    // Returns false so that a caller can record the message and leave in one statement. A later
    // call replaces the message, which is how a syntax hint takes the place of the one set by
    // Nums.
    bool Fail(const std::string &what)
    {
        err = what;
        return false;
    }

    // Reads count numbers starting at token from. For static x 1 2 0x40 the call uses from 2 and
    // count 3, so at least five tokens must be present. On failure out may be partly filled, so
    // callers must not use it. The token list must not be empty, as its first token names the
    // statement in the message.
    bool Nums(const std::vector<Token> &t, size_t from, size_t count, uint32_t *out)
    {
        if (t.size() < from + count)
            return Fail("too few arguments for " + t[0].text);
        for (size_t i = 0; i < count; i++)
            if (!Number(t[from + i], out[i]))
                return Fail("bad number \"" + t[from + i].text + "\"");
        return true;
    }

    // Picks the list that variables and sequences are added to: the innermost function's, or the
    // module's, where an assembler module uses labels instead of vars. Null means that no block is
    // open or that the innermost one is a line block.
    std::vector<I3wVar> *Vars()
    {
        if (stack.empty())
            return nullptr;
        Frame &f = stack.back();
        if (f.kind == Frame::FUNCTION)
            return &f.function->vars;
        if (f.kind == Frame::MODULE)
            return f.module->assembler ? &f.module->labels : &f.module->vars;
        return nullptr;
    }

    // Carries out one statement; t must hold at least the keyword. A false result comes with err
    // set, and the program may already hold data from earlier statements.
    bool Statement(const std::vector<Token> &t)
    {
        const std::string &k = t[0].text;
        uint32_t n[6];
        if (k == "processor" || k == "module") {
            if (t.size() < 2)
                return Fail("missing name");
            (k == "processor" ? p.processor : p.module) = t[1].text;
        } else if (k == "ad") {
            if (!Nums(t, 1, 2, n) || t.size() < 4)
                return Fail("ad <bits> <units> <order>");
            p.bitsPerUnit = n[0];
            p.unitsPerAddress = n[1];
            // A dash stores 0, meaning no byte order is given; otherwise the first character is
            // kept as it stands.
            p.byteOrder = t[3].text == "-" ? 0 : t[3].text[0];
        } else if (k == "casemode" || k == "blocksizes" || k == "omit") {
            if (!Nums(t, 1, 1, n))
                return false;
            if (k == "casemode")
                p.caseMode = (int)n[0];
            else if (k == "blocksizes")
                p.blockSizes = n[0] != 0;
            else if (n[0] < 8)
                p.omitPart[n[0]] = true;
            else
                return Fail("no such part");
        } else if (k == "section") {
            if (t.size() < 7)
                return Fail("section <index> <type> <name> <space> <base> <size>");
            if (!Nums(t, 4, 3, n))
                return false;
            uint32_t index;
            if (!Number(t[1], index))
                return Fail("bad section index");
            // The name goes in before the type, the reverse of their order in the statement.
            p.sections.push_back({index, t[3].text, t[2].text, (int)n[0], n[1], n[2]});
        } else if (k == "public") {
            if (t.size() < 5)
                return Fail("public <name> <attr> <type> <value> [args]");
            if (!Nums(t, 2, 3, n))
                return false;
            I3wPublic pub;
            pub.name = t[1].text;
            pub.attr = n[0];
            pub.type = n[1];
            pub.value = n[2];
            for (size_t i = 5; i < t.size(); i++) {
                uint32_t a;
                if (!Number(t[i], a))
                    return Fail("bad argument");
                pub.args.push_back(a);
            }
            p.publics.push_back(pub);
        } else if (k == "load") {
            if (t.size() < 4)
                return Fail("load <section> <address> <hex>");
            if (!Nums(t, 1, 2, n))
                return false;
            I3wLoad load{n[0], n[1], {}, 0};
            if (!HexBytes(t[3].text, load.bytes))
                return Fail("bad hex bytes");
            // The count is read only when the word repeat comes fifth; otherwise repeat keeps the
            // 0 it was given above.
            if (t.size() >= 6 && t[4].text == "repeat" && !Number(t[5], load.repeat))
                return Fail("bad repeat count");
            p.loads.push_back(load);
        } else if (k == "lod") {
            if (t.size() < 2)
                return Fail("lod <file>");
            return Lod(t[1].text);
        } else if (k == "entry") {
            if (!Nums(t, 1, 1, n))
                return false;
            p.hasEntry = true;
            p.entry = n[0];
        } else if (k == "noentry") {
            p.hasEntry = false;
        } else if (k == "begin") {
            return Begin(t);
        } else if (k == "end") {
            if (stack.empty())
                return Fail("end without begin");
            // An end does not say what it closes, so it takes the innermost block whatever its
            // kind.
            stack.pop_back();
        } else if (k == "notypes") {
            if (stack.empty() || stack.back().kind != Frame::MODULE)
                return Fail("notypes outside a module");
            stack.back().module->typesBlock = false;
        } else if (k == "type") {
            if (stack.empty() || stack.back().kind != Frame::MODULE || t.size() < 4 || !Nums(t, 1, 1, n))
                return Fail("type <index> <letter> <name> [fields] inside a module");
            // Only the first character of the letter token is kept, and an empty string becomes
            // '?', since it has no first character.
            I3wType ty{n[0], t[3].text, t[2].text.empty() ? '?' : t[2].text[0], {}};
            for (size_t i = 4; i < t.size(); i++) {
                uint32_t x;
                // Quoting decides the kind of field: "5" is stored as a string and 5 as a number.
                // A bare word that is neither a number nor a known label is an error.
                if (t[i].isString)
                    ty.fields.push_back(i3w_f(t[i].text));
                else if (Number(t[i], x))
                    ty.fields.push_back(i3w_f(x));
                else
                    return Fail("bad type field \"" + t[i].text + "\"");
            }
            stack.back().module->types.push_back(ty);
        } else if (k == "global" || k == "static" || k == "local" || k == "register" || k == "label" ||
                   k == "constant") {
            std::vector<I3wVar> *vars = Vars();
            if (!vars)
                return Fail(k + " outside a module or function");
            I3wVar var;
            var.name = t.size() > 1 ? t[1].text : "";
            if (k == "global" || k == "static") {
                if (!Nums(t, 2, 3, n))
                    return false;
                var.kind = k == "global" ? I3W_GLOBAL : I3W_STATIC;
                var.type = n[0];
                var.space = n[1];
                var.value = n[2];
            } else if (k == "local" || k == "register") {
                if (!Nums(t, 2, 2, n))
                    return false;
                var.kind = k == "local" ? I3W_LOCAL : I3W_REGISTER;
                var.type = n[0];
                var.value = n[1];
                var.parameter = t.size() > 4 && t[4].text == "param";
            } else {
                if (!Nums(t, 2, 2, n))
                    return false;
                var.kind = k == "label" ? I3W_LABEL : I3W_CONSTANT;
                var.space = n[0];
                var.value = n[1];
                var.global = t.size() > 4 && t[4].text == "global";
            }
            vars->push_back(var);
        } else if (k == "line") {
            if (stack.empty() || stack.back().kind != Frame::LINES || !Nums(t, 1, 2, n))
                return Fail("line <number> <address> [column] inside lines");
            uint32_t col = 0;
            if (t.size() > 3 && !Number(t[3], col))
                return Fail("bad column");
            // The stored order is line, column, address, while the statement gives the address
            // before the column. A missing column is stored as 0.
            stack.back().lines->lines.push_back({(int32_t)n[0], (int32_t)col, n[1]});
        } else if (k == "lifetime" || k == "vfp" || k == "stacklocation" || k == "stackdelta" ||
                   k == "sequence") {
            return Sequence(t);
        } else if (k == "asmsection") {
            if (stack.empty() || stack.back().kind != Frame::MODULE || !stack.back().module->assembler ||
                t.size() < 6 || !Nums(t, 2, 4, n))
                return Fail("asmsection <name> <kind> <section> <start> <size> inside an asm module");
            stack.back().module->sections.push_back({t[1].text, n[0], n[1], n[2], n[3]});
        } else {
            return Fail("unknown statement \"" + k + "\"");
        }
        return true;
    }

    // A multi-record attribute: stack deltas into the open line block, the
    // others after what the open module or function holds so far.
    bool Sequence(const std::vector<Token> &t)
    {
        const std::string &k = t[0].text;
        uint32_t n[4];
        I3wSequence seq;
        if (k == "lifetime") {
            if (!Nums(t, 1, 4, n))
                return false;
            seq = i3w_seq_lifetime(n[0], n[1], n[2], n[3]);
        } else if (k == "vfp") {
            if (!Nums(t, 1, 1, n))
                return false;
            seq = i3w_seq_vfp(n[0]);
        } else if (k == "stacklocation") {
            if (!Nums(t, 1, 2, n))
                return false;
            seq = i3w_seq_stack_location(n[0], n[1]);
        } else if (k == "stackdelta") {
            if (!Nums(t, 1, 3, n))
                return false;
            // The offset may be negative: -2 was read as 0xFFFFFFFE and the cast brings it back to
            // -2.
            seq = i3w_seq_stack_delta(n[0], (int32_t)n[1], n[2]);
        } else {
            if (!Nums(t, 1, 3, n))
                return false;
            // The count is taken from the statement and not from how many values follow it, so the
            // two are independent here.
            seq.attr = n[0];
            seq.kind = n[1];
            seq.count = n[2];
            for (size_t i = 4; i < t.size(); i++) {
                uint32_t x;
                if (!Number(t[i], x))
                    return Fail("bad value \"" + t[i].text + "\"");
                seq.values.push_back(x);
            }
        }
        bool inLines = !stack.empty() && stack.back().kind == Frame::LINES;
        if (k == "stackdelta" && !inLines)
            return Fail("stackdelta belongs to a lines block");
        if (k == "vfp" && (stack.empty() || stack.back().kind != Frame::FUNCTION))
            return Fail("vfp belongs to a function");
        // This must come before the call to Vars, which returns null for a line block.
        if (inLines) {
            stack.back().lines->sequences.push_back(seq);
            return true;
        }
        std::vector<I3wVar> *vars = Vars();
        if (!vars)
            return Fail(k + " outside a module, function or lines block");
        // A sequence is stored as an entry among the variables, so its place in the list records
        // what it follows. A lifetime therefore has to come straight after its variable.
        I3wVar var;
        var.kind = I3W_SEQUENCE;
        var.seq = seq;
        vars->push_back(var);
        return true;
    }

    // The words of an a56 object file become load data of the section of
    // their memory space, its labels names for later numbers.
    bool Lod(const std::string &path)
    {
        std::ifstream in(path);
        if (!in)
            return Fail("cannot read " + path);
        std::string line;
        I3wLoad *cur = nullptr;
        uint32_t curSpace = 0, next = 0;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string kind, a, b;
            // Lines with fewer than three fields are skipped, as are those whose address is not
            // hex or whose kind is not known; only a bad data word is an error.
            if (!(f >> kind >> a >> b))
                continue;
            char *end = nullptr;
            uint32_t adr = (uint32_t)strtoul(a.c_str(), &end, 16);
            if (*end)
                continue;
            if (kind == "I") {
                // A name that appears again takes the newer address. Label lines leave cur and
                // next alone, so a label between two words does not split the load.
                labels[b] = adr;
                continue;
            }
            static const char kSpaces[] = "PXYL";
            const char *sp = kind.size() == 1 ? strchr(kSpaces, kind[0]) : nullptr;
            // strchr also matches the terminating zero of its string, so the second test rules out
            // a match there.
            if (!sp || !*sp)
                continue;
            // The position in the string gives the space number: P is 1, X is 2, Y is 3 and L is
            // 4. Section statements must use the same numbers for the search below to find them.
            uint32_t space = (uint32_t)(sp - kSpaces) + 1;
            uint32_t word = (uint32_t)strtoul(b.c_str(), &end, 16);
            if (*end)
                return Fail("bad word in " + path + ": " + line);
            // Consecutive words share one load. Words at P 0100, 0101 and 0200 give two loads: six
            // bytes at 0x100 and three at 0x200. Addresses count words, so next goes up by one for
            // three bytes.
            if (!cur || curSpace != space || adr != next) {
                const I3wSection *sec = nullptr;
                // The loop does not stop at a match, so the last section declared for the space
                // receives the data.
                for (const I3wSection &s : p.sections)
                    if ((uint32_t)s.space == space)
                        sec = &s;
                if (!sec)
                    return Fail("no section for memory space " + kind + " (declare sections before lod)");
                p.loads.push_back({sec->index, adr, {}, 0});
                // The pointer is taken again after each push_back, since growth of the vector may
                // move the earlier loads.
                cur = &p.loads.back();
                curSpace = space;
            }
            // The word is stored as three bytes, high byte first: 0x56F400 becomes 56, F4, 00.
            cur->bytes.push_back((uint8_t)(word >> 16));
            cur->bytes.push_back((uint8_t)(word >> 8));
            cur->bytes.push_back((uint8_t)word);
            next = adr + 1;
        }
        return true;
    }

    // Adds an empty block to its parent's list and pushes a frame pointing at it, so the
    // statements that follow fill it in place until the matching end.
    bool Begin(const std::vector<Token> &t)
    {
        if (t.size() < 2)
            return Fail("begin what?");
        const std::string &what = t[1].text;
        uint32_t n[4];
        if (what == "module" || what == "asm") {
            // Besides the grammar, this keeps the module pointers in open frames valid, because
            // p.modules cannot grow while a frame is open.
            if (!stack.empty())
                return Fail("modules do not nest");
            if (t.size() < 3)
                return Fail("missing module name");
            p.modules.push_back({});
            I3wModule &m = p.modules.back();
            m.name = t[2].text;
            m.assembler = what == "asm";
            stack.push_back({Frame::MODULE, &m, nullptr, nullptr});
            return true;
        }
        if (what == "lines") {
            if (t.size() < 3 || stack.empty())
                return Fail("begin lines <file> inside a module");
            Frame &f = stack.back();
            // Stays null inside a function or an assembler module, which refuses the block. Within
            // another line block the new one becomes nested in it.
            std::vector<I3wLines> *list = nullptr;
            if (f.kind == Frame::MODULE && !f.module->assembler)
                list = &f.module->lines;
            else if (f.kind == Frame::LINES)
                list = &f.lines->nested;
            if (!list)
                return Fail("lines belong to a module");
            list->push_back({t[2].text, {}, {}});
            stack.push_back({Frame::LINES, f.module, nullptr, &list->back()});
            return true;
        }
        if (what == "function" || what == "local" || what == "block") {
            if (stack.empty() || stack.back().kind == Frame::LINES ||
                (stack.back().kind == Frame::MODULE && stack.back().module->assembler))
                return Fail("functions belong to a module or function");
            I3wFunction fn;
            // A block has no name token, so its two addresses start at token 2, and it is marked
            // local with its name left unset. The named forms start their four numbers at token 3.
            if (what == "block") {
                if (!Nums(t, 2, 2, n))
                    return false;
                fn.local = true;
                fn.start = n[0];
                fn.last = n[1];
            } else {
                if (t.size() < 3 || !Nums(t, 3, 4, n))
                    return Fail("begin function <name> <frame> <type> <start> <last>");
                fn.name = t[2].text;
                fn.local = what == "local";
                fn.frame = n[0];
                fn.type = n[1];
                fn.start = n[2];
                fn.last = n[3];
            }
            Frame &f = stack.back();
            std::vector<I3wFunction> &list = f.kind == Frame::MODULE ? f.module->functions : f.function->nested;
            // The copy is added first and the frame then points at the stored element; a pointer
            // to fn would dangle once this method returns.
            list.push_back(fn);
            stack.push_back({Frame::FUNCTION, f.module, &list.back(), nullptr});
            return true;
        }
        return Fail("cannot begin \"" + what + "\"");
    }
};

}  // namespace

// Discards what program held, then runs the lines in order, so sections must come before the lod
// that needs them and labels before their use. On failure program is left partly filled and err
// says why.
bool i3w_parse_description(const std::string &text, I3wProgram &program, std::string &err)
{
    program = I3wProgram();
    // Set explicitly so that a description has an entry point only if it contains an entry
    // statement.
    program.hasEntry = false;
    labels.clear();
    Parser parser(program);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::vector<Token> tokens;
        std::string why;
        // Blank and comment lines give no tokens and are skipped, because Statement reads the
        // first token unchecked. They still count in the line number. A tokenizer message in why
        // takes precedence over the parser's.
        if (!Tokenize(line, tokens, why) || (!tokens.empty() && !parser.Statement(tokens))) {
            err = "line " + std::to_string(number) + ": " + (why.empty() ? parser.err : why);
            return false;
        }
    }
    // Checked only after the last line, so this message carries no line number.
    if (!parser.stack.empty()) {
        err = "missing end";
        return false;
    }
    return true;
}
