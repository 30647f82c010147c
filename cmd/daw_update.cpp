// The update commands of a data-analysis window, generated from its
// settings: the screen-script line, the read lines into the window's named
// buffers and the transform line. Every user value is pasted verbatim into a
// command, so each must be one whole expression: a text that could end the
// command early or run another one is refused as a syntax error.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cmd/daw_settings.h"
#include "expr/coerce.h"
#include "expr/parser.h"
#include "plot/qel_graph.h"
#include "support/res.h"
#include "support/vformat.h"
#include "value/se.h"

namespace {

// Turns a window's settings into command lines and stores them as its update-command list. The
// generator drops the old list, then runs the representation, source and transform builders in
// that order, each appending its own lines; the order matters because the transform line names the
// buffers that the read lines fill. Texts from the settings are first tested, or reduced to a
// number or a table entry, before they go into a command. Errors travel up as a non-empty string,
// the empty one meaning success.
std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = text_vformat(fmt, ap);
    va_end(ap);
    return s;
}

std::string Key(const char *prefix, const char *key) { return Format("%s.%s", prefix, key); }
std::string SrcKey(const char *prefix, int s, const char *key) {
    return Format("%s.data_source.%d.%s", prefix, s, key);
}

// The setting's text; "" when missing.
std::string Plain(const char *prefix, const char *key) {
    return GetRes(Key(prefix, key).c_str());
}
// The setting's text, or fallback when it does not exist.
std::string Or(const char *prefix, const char *key, const char *fallback) {
    std::string k = Key(prefix, key);
    return ResHasValue(k.c_str()) ? GetRes(k.c_str()) : fallback;
}
std::string Src(const char *prefix, int s, const char *key) {
    return GetRes(SrcKey(prefix, s, key).c_str());
}
int Flag(const char *prefix, const char *key) { return GetIntRes(Key(prefix, key).c_str()); }

std::string SyntaxError(const std::string &text) { return "Syntax error in: " + text; }

// 1 when the text cannot carry anything past its own end: no line end, no
// ";" at all (the commands' argument readers stop at one even inside a
// quoted text), and every quote closed.
int Whole(const std::string &text) {
    // Looked for before any quote handling, so one of these characters inside a quoted text
    // refuses it as well.
    if (text.find_first_of(";\r\n") != std::string::npos)
        return 0;
    char quote = 0;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quote) {
            // A backslash inside quotes takes the next character with it, so an escaped quote does
            // not close the text. A backslash at the very end has nothing to take, the quote stays
            // open and the text is refused.
            if (c == '\\' && i + 1 < text.size())
                i++;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
    return !quote;
}

// The script parser knows no array type name ("(int []) 0", the default
// element expression); for the syntax test an empty "[]" reads as "*".
std::string ArraysAsPointers(const std::string &text) {
    // The result serves the syntax test alone; the command gets the original text. "((int [])
    // 0)[$i]" becomes "((int  *) 0)[$i]": the first bracket pair is empty and is replaced, the
    // second holds an index and stays.
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '[') {
            size_t j = text.find_first_not_of(" \t", i + 1);
            if (j != std::string::npos && text[j] == ']') {
                out += " *";
                // Continues at the "]", which the loop's increment then steps over.
                i = j;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "" when the text may become a command argument, else the syntax error.
std::string Check(const std::string &text) {
    // A blank text is refused before the parser sees it, since pasted between two commas it would
    // leave an argument empty.
    if (text.find_first_not_of(" \t") == std::string::npos || !Whole(text) ||
        !qel_is_valid_expression(ArraysAsPointers(text).c_str(), 1))
        return SyntaxError(text);
    return "";
}

// An element type: one of the offered ones or a C type name.
std::string CheckType(const std::string &type) {
    for (int i = 0; daw_element_types[i]; i++)
        if (type == daw_element_types[i])
            return "";
    // Beyond the offered types, words of letters, digits and underscores with blanks and stars are
    // accepted, provided there is a word: "struct node *" passes, while "*" and "int[4]" do not. A
    // comma is refused, so a type cannot split into two arguments.
    bool letters = false;
    for (unsigned char c : type) {
        if (isalnum(c) || c == '_')
            letters = true;
        else if (c != ' ' && c != '\t' && c != '*')
            return SyntaxError(type);
    }
    return letters ? "" : SyntaxError(type);
}

// The name is pasted between double quotes, so it has to meet the rule for window names; a missing
// one reads as empty and is refused too.
std::string CheckName(const std::string &name) {
    return daw_valid_window_name(name.c_str()) ? "" : SyntaxError(name);
}

// 1 when the text holds an assignment, an increment or a call: evaluating
// it could change the target.
int HasSideEffects(const std::string &text) {
    // Works on characters, without parsing; quoted stretches are skipped because operators and
    // parentheses in them are mere text.
    char quote = 0;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quote) {
            if (c == '\\')
                i++;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        char prev = i ? text[i - 1] : 0;
        char next = i + 1 < text.size() ? text[i + 1] : 0;
        if (c == '=' && next != '=' && !strchr("=!<>", prev))
            return 1;
        // Two equal signs side by side count even when meant as a minus and a negative number, so
        // "3--1" is held to have an effect while "3 - -1" is not.
        if ((c == '+' || c == '-') && next == c)
            return 1;
        if (c == '(' ) {
            // Looks back over blanks for a word in front of the parenthesis: "f (x)" counts as a
            // call, while "sizeof(x)" and the plain grouping in "2*(a+b)" do not.
            size_t j = i;
            while (j > 0 && (text[j - 1] == ' ' || text[j - 1] == '\t'))
                j--;
            size_t end = j;
            while (j > 0 && (isalnum((unsigned char)text[j - 1]) || text[j - 1] == '_' ||
                             text[j - 1] == '$'))
                j--;
            if (j < end && text.compare(j, end - j, "sizeof") != 0 &&
                !isdigit((unsigned char)text[j]))
                return 1;
        }
    }
    return 0;
}

// Returns 1 with the number in value, or 0 with value untouched when the text is not evaluated or
// does not parse.
int Evaluate(const std::string &text, double *value) {
    // A plain number (every frame-size label) needs no evaluator.
    const char *p = text.c_str();
    char *end = nullptr;
    // The number must take up the whole text apart from trailing blanks: "4 " is answered here,
    // while "4+1" stops at the plus and goes on to the evaluator.
    double d = strtod(p, &end);
    if (end != p) {
        while (*end == ' ' || *end == '\t')
            end++;
        if (!*end) {
            *value = d;
            return 1;
        }
    }
    // Evaluation happens while commands are merely being generated, when the target must not be
    // changed; the caller treats such a text like one that has no value.
    if (HasSideEffects(text))
        return 0;
    // A copy, so that the parser writes its result here and leaves the shared initial value as it
    // is.
    SER se = *vseInit;
    if (!ParseExpr(text.c_str(), &se, 1))
        return 0;
    *value = DoubleFSe(&se);
    return 1;
}

// 0 when the setting is missing or names no known mode; the builders take 0 as their error case.
int Mode(const char *prefix) {
    return daw_processing_mode_number(Plain(prefix, "processing_mode").c_str());
}

// The integer of a setting that must be a decimal number; 0 otherwise.
int Number(const std::string &text, int *value) {
    const char *p = text.c_str();
    while (*p == ' ' || *p == '\t')
        p++;
    char *end = nullptr;
    long v = strtol(p, &end, 10);
    if (end == p)
        return 0;
    while (*end == ' ' || *end == '\t')
        end++;
    // Trailing text such as "3x" is refused. strtol answers an overflow with the limit of long,
    // which this range test also refuses where long is wider than 32 bits. The caller's value is
    // untouched on every refusal.
    if (*end || v < INT32_MIN || v > INT32_MAX)
        return 0;
    *value = (int)v;
    return 1;
}

// The table number counts from 1 and the code from 0: "Hanning" is number 3 and gives 2. An
// unknown name gives 0, the same as "rectangular".
int WindowCode(const char *prefix) {
    int n = daw_FFT_window_number(Plain(prefix, "FFT.window").c_str());
    return n ? n - 1 : 0;
}

// The power limits of the FFT displays into lo and hi.
std::string PowerRange(const char *prefix, std::string &lo, std::string &hi) {
    // Both limits stay at "0.0" while autoscaling is on; the stored limits are read only when it
    // is off.
    lo = hi = "0.0";
    if (Flag(prefix, "display.autoscale_power") == 0) {
        lo = Or(prefix, "display.min_power", lo.c_str());
        hi = Or(prefix, "display.max_power", hi.c_str());
    }
    std::string e = Check(lo);
    return e.empty() ? Check(hi) : e;
}

}  // namespace

std::string daw_generate_update_commands(const char *prefix) {
    int mode = Mode(prefix);
    std::string count = Key(prefix, "update_command.n_commands");
    // The builders append, so without this the new lines would follow the old ones. The count is
    // needed to find the old lines and therefore goes last.
    if (ResHasValue(count.c_str())) {
        int c = GetIntRes(count.c_str());
        for (int i = 0; i < c; i++)
            DeleteRes(Format("%s.update_command.%d", prefix, i).c_str());
        DeleteRes(count.c_str());
    }
    std::string e = daw_build_representation_command(prefix, mode, 0);
    if (!e.empty())
        return e;
    std::string buffer1, buffer2;
    if (mode == 0)
        return "Unknown processing mode";
    e = daw_build_source_commands(buffer1, prefix, 1);
    // Only the X-Y plot, mode 2, has a second source. In the other modes buffer2 stays empty, and
    // the transform builder does not use it.
    if (e.empty() && mode == 2)
        e = daw_build_source_commands(buffer2, prefix, 2);
    if (!e.empty())
        return e;
    return daw_build_transform_command(prefix, mode, buffer1, buffer2);
}

std::string daw_build_representation_command(const char *prefix, int mode, int redraw) {
    if (mode == 0)
        return "Unknown processing mode";
    // Modes outside the table append nothing and are not an error. Mode() cannot produce them, so
    // this concerns a caller passing its own number.
    if (mode < 0 || mode > 7)
        return "";
    std::string name = Plain(prefix, "name");
    std::string e = CheckName(name);
    if (!e.empty())
        return e;
    const char *word = redraw ? "graphm" : "graphmn";
    std::string command;
    if (mode <= 3) {
        // The mode chooses the script to start from, and the styles "plus", "cross" and "bars"
        // replace it. "line" and an unknown style keep it, so mode 2 with "line" uses show_x_y and
        // with "cross" show_cross.
        const char *script = mode == 2 ? "show_x_y" : "show_x_t";
        switch (daw_display_style_number(Plain(prefix, "display.style").c_str())) {
        case 2: script = "show_plus"; break;
        case 3: script = "show_cross"; break;
        case 4: script = "show_bars"; break;
        default: break;
        }
        // Ordered as smallest x, largest x, smallest y, largest y, the order in which the command
        // takes them. An autoscaled axis keeps its pair of "0.0".
        std::string range[4] = {"0.0", "0.0", "0.0", "0.0"};
        if (Flag(prefix, "display.autoscale_x") == 0) {
            range[0] = Or(prefix, "display.min_x", "0.0");
            range[1] = Or(prefix, "display.max_x", "0.0");
        }
        if (Flag(prefix, "display.autoscale_y") == 0) {
            range[2] = Or(prefix, "display.min_y", "0.0");
            range[3] = Or(prefix, "display.max_y", "0.0");
        }
        for (const std::string &r : range)
            if (!(e = Check(r)).empty())
                return e;
        command = Format("%s \"%s\",\"%s.qel\",%s,%s,%s,%s", word, name.c_str(), script,
                         range[0].c_str(), range[1].c_str(), range[2].c_str(), range[3].c_str());
    } else {
        std::string lo, hi;
        if (!(e = PowerRange(prefix, lo, hi)).empty())
            return e;
        if (mode <= 5) {
            // The two scripts differ in their arguments: the pairs script gets only the power
            // limits, while the bars script gets an x range of 0.0,0.0 ahead of them.
            if (Flag(prefix, "FFT.show_phase_enabled"))
                command = Format("%s \"%s\",\"show_fft_pairs.qel\",%s,%s", word, name.c_str(),
                                 lo.c_str(), hi.c_str());
            else
                command = Format("%s \"%s\",\"show_bars.qel\",0.0,0.0,%s,%s", word, name.c_str(),
                                 lo.c_str(), hi.c_str());
        } else {
            std::string label = Or(prefix, "multi.type", "Bars");
            // The label goes through the keyword table, so the setting's own text does not reach
            // the file name: "Grid" gives show_multi_grid.qel, and an unknown label gives the bars
            // script.
            command = Format("%s \"%s\",\"show_multi_%s.qel\",%s,%s", word, name.c_str(),
                             daw_multi_FFT_display_keyword(label.c_str()), lo.c_str(),
                             hi.c_str());
        }
    }
    // The only append in this builder, after every test, so an error returned above leaves the
    // list as it was.
    daw_append_update_command_resource(prefix, command.c_str());
    return "";
}

std::string daw_build_source_commands(std::string &buffer, const char *prefix, int source) {
    int index = 0;
    // The index goes into the buffer names and must be a plain number from 1 up, as CreateWindow
    // hands out.
    if (!Number(Plain(prefix, "index"), &index) || index < 1)
        return "Unknown flavour";
    // Index and source together keep windows and sources apart: index 2 with source 1 gives
    // "$_in_2_1". The caller gets the name even when a later step fails.
    buffer = Format("$_in_%d_%d", index, source);
    if (Flag(prefix, "history_enabled") == 0)
        return daw_build_read_command(prefix, buffer, source);
    std::string size = Plain(prefix, "history_size");
    std::string e = Check(size);
    if (!e.empty())
        return e;
    // With history on, the read goes into a temporary buffer. For index 2, source 1 and size 1024
    // the next line is "bufa $_in_2_1,$_tmp_2_1,1024", and the bufd line for the temporary buffer
    // must come after it, since bufa still names that buffer.
    std::string tmp = Format("$_tmp_%d_%d", index, source);
    if (!(e = daw_build_read_command(prefix, tmp, source)).empty())
        return e;
    daw_append_update_command_resource(
        prefix, Format("bufa %s,%s,%s", buffer.c_str(), tmp.c_str(), size.c_str()).c_str());
    daw_append_update_command_resource(prefix, Format("bufd %s", tmp.c_str()).c_str());
    return "";
}

std::string daw_build_read_command(const char *prefix, const std::string &buffer, int source) {
    // A missing or non-numeric flavour must not pass for 0, which is a valid one; -1 leads to the
    // error below.
    int flavour = -1;
    if (!Number(Src(prefix, source, "flavour"), &flavour))
        flavour = -1;
    std::string e;
    if (flavour == 1) {
        std::string expression = Src(prefix, source, "address_expression");
        std::string n = Src(prefix, source, "n_elements");
        if (!(e = Check(expression)).empty() || !(e = Check(n)).empty())
            return e;
        // With the default settings of index 1, source 1 and flavour set to 1, the line reads
        // "memget ((int []) 0)[$i],100,$_in_1_1".
        daw_append_update_command_resource(
            prefix,
            Format("memget %s,%s,%s", expression.c_str(), n.c_str(), buffer.c_str()).c_str());
        return "";
    }
    if (flavour != 0)
        return "Unknown flavour";
    std::string a = Src(prefix, source, "address");
    std::string t = Src(prefix, source, "type");
    std::string n = Src(prefix, source, "n_elements");
    std::string d = Src(prefix, source, "interleave");
    // Each test runs only while those before it found nothing, so e ends up with the first error.
    // It is not returned at once: the imaginary read below is still tried, and e is handed back at
    // the end. The defaults give "rawmemget 0,int,100,$_in_1_1,1".
    if ((e = Check(a)).empty() && (e = Check(n)).empty() && (e = Check(d)).empty() &&
        (e = CheckType(t)).empty())
        daw_append_update_command_resource(
            prefix, Format("rawmemget %s,%s,%s,%s,%s", a.c_str(), t.c_str(), n.c_str(),
                           buffer.c_str(), d.c_str())
                        .c_str());
    int mode = Mode(prefix);
    // Modes 5 and 7 are the complex ones. Their transform lines expect the second buffer under the
    // first one's name with "_imag" added, so the suffix must be the same in both places.
    if (mode == 5 || mode == 7) {
        // The imaginary parts are read when their own texts are sound; a bad
        // one only drops this read.
        std::string ai = Src(prefix, source, "address_imag");
        std::string di = Src(prefix, source, "interleave_imag");
        // The element count and type are tested again because this point is also reached when they
        // failed above.
        if (Check(ai).empty() && Check(di).empty() && Check(n).empty() && CheckType(t).empty())
            daw_append_update_command_resource(
                prefix, Format("rawmemget %s,%s,%s,%s_imag,%s", ai.c_str(), t.c_str(), n.c_str(),
                               buffer.c_str(), di.c_str())
                            .c_str());
    }
    return e;
}

std::string daw_build_transform_command(const char *prefix, int mode, const std::string &buffer1,
                                        const std::string &buffer2) {
    if (mode == 0)
        return "Illegal processing mode";
    if (mode < 0 || mode > 7)
        return "";
    std::string name = Plain(prefix, "name");
    std::string e = CheckName(name);
    if (!e.empty())
        return e;
    // Both point into strings owned elsewhere, so name and buffer1 must stay unchanged until the
    // command is formatted.
    const char *N = name.c_str(), *A = buffer1.c_str();
    std::string command;
    switch (mode) {
    case 1: {
        std::string offset = Plain(prefix, "x-t.offset");
        std::string increment = Plain(prefix, "x-t.increment");
        if (!(e = Check(offset)).empty() || !(e = Check(increment)).empty())
            return e;
        // For index 1 and the defaults the arguments after the script are "$_in_1_1,0,1".
        command = Format("graph \"%s\",\"%s.qel\",%s,%s,%s", N, "x_t", A, offset.c_str(),
                         increment.c_str());
        break;
    }
    case 2:
        command = Format("graph \"%s\",\"%s.qel\",%s,%s", N, "x_y", A, buffer2.c_str());
        break;
    case 3: {
        std::string size = Or(prefix, "eye.display_size", "1000");
        std::string offset = Or(prefix, "eye.offset", "0");
        std::string increment = Or(prefix, "eye.increment", "1");
        if (!(e = Check(size)).empty() || !(e = Check(offset)).empty() ||
            !(e = Check(increment)).empty())
            return e;
        // Level and delay are appended only when detection is on, so the script gets six arguments
        // then and four otherwise. In both forms the increment comes before the offset, the
        // reverse of the X-T line.
        if (Flag(prefix, "eye.zero_cross_detection_enabled")) {
            std::string level = Or(prefix, "eye.zero_cross_level", "0.0");
            std::string delay = Or(prefix, "eye.zero_cross_delay", "0");
            if (!(e = Check(level)).empty() || !(e = Check(delay)).empty())
                return e;
            command = Format("graph \"%s\",\"%s.qel\",%s,%s,%s,%s,%s,%s", N, "eye", A,
                             size.c_str(), increment.c_str(), offset.c_str(), level.c_str(),
                             delay.c_str());
        } else {
            command = Format("graph \"%s\",\"%s.qel\",%s,%s,%s,%s", N, "eye", A, size.c_str(),
                             increment.c_str(), offset.c_str());
        }
        break;
    }
    // Takes modes 4 to 7, the FFT family, as the range test at the top lets nothing else through.
    // The waterfalls, 6 and 7, also need a frame size and an overlap.
    default: {
        std::string frequency = Plain(prefix, "FFT.sample_frequency");
        std::string reference = Or(prefix, "FFT.reference_level", "0.0");
        int code = WindowCode(prefix);
        int phase = Flag(prefix, "FFT.show_phase_enabled");
        std::string frame, overlap;
        if (mode >= 6) {
            frame = Or(prefix, "multi.framesize", "4");
            overlap = Or(prefix, "multi.overlap", "0");
            // Both texts must pass as single expressions before Evaluate may hand them to the
            // parser.
            if (!(e = Check(overlap)).empty() || !(e = Check(frame)).empty())
                return e;
            double f = 0, o = 0;
            // The overlap runs from minus the frame size up to, but not including, the frame size:
            // with a frame of 4, -4 and 3 pass and 4 is refused. A frame of 0 or less leaves no
            // valid overlap. Writing the test as a negated range also refuses a NaN. The numbers
            // serve this test alone; the command gets the texts.
            if (!Evaluate(frame, &f) || !Evaluate(overlap, &o) || !(-f <= o && o < f))
                return Format("Overlap %s out of range [-%s..%s>", overlap.c_str(), frame.c_str(),
                              frame.c_str());
        }
        if (!(e = Check(reference)).empty() || !(e = Check(frequency)).empty())
            return e;
        // The frequency stands in parentheses so that an expression such as 500+500 stays one
        // operand. The complex modes, 5 and 7, pass the buffer name twice, the second time with
        // the suffix under which the read builder stored the imaginary part. In the waterfall
        // lines frame and overlap come before the reference level.
        if (mode == 4)
            command = Format("graph \"%s\",\"%s.qel\",%s,%d,1.0//(%s),%s", N,
                             phase ? "fft_pairs" : "fft", A, code, frequency.c_str(),
                             reference.c_str());
        else if (mode == 5)
            command = Format("graph \"%s\",\"%s.qel\",%s,%s_imag,%d,1.0//(%s),%s", N,
                             phase ? "complex_fft_pairs" : "complex_fft", A, A, code,
                             frequency.c_str(), reference.c_str());
        else if (mode == 6)
            command = Format("graph \"%s\",\"multi_fft.qel\",%s,%d,1.0//(%s),%s,%s,%s", N, A,
                             code, frequency.c_str(), frame.c_str(), overlap.c_str(),
                             reference.c_str());
        else
            command = Format("graph \"%s\",\"multi_complex_fft.qel\",%s,%s_imag,%d,1.0//(%s),%s,%s,%s",
                             N, A, A, code, frequency.c_str(), frame.c_str(), overlap.c_str(),
                             reference.c_str());
        break;
    }
    }
    // Reached only when all tests of the chosen mode have passed, so a failed transform adds no
    // line, though the lines of the earlier builders remain.
    daw_append_update_command_resource(prefix, command.c_str());
    return "";
}
