// Writer of the resource file's images: the UIL icon literals of the toolbar
// button faces, the line markers and the symbol-tree images, so that no
// picture has to be drawn by hand. Run by the build:
//
//     uilicons <output file>
//
// The output is a UIL fragment (values only) that resources/qpk.uil
// includes. Faces are plain marks: a frame with a coloured band for the
// button family and the button id in small digits, readable enough to tell
// buttons apart until somebody draws better ones. The space character is the
// widget's background everywhere, so images sit on any window colour.
//
// Images written (each "xvt_image_N"):
//   301-403, 601-605, 800-866, 900   toolbar button faces, 24 x 24
//   2100-2104                         breakpoint markers, 6, 8, 12, 16, 20 square
//   2110-2114                         code-line markers, the same sizes
//   2115                              covered-line mark, 8 x 8
//   2124-2170 (even)                  symbol-tree and symbol-browser images,
//                                     16 x 16: folders, functions, variables,
//                                     labels and the browser's buttons; the
//                                     mask of each is the next (odd) id
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

Picture Blank(int w, int h) { return Picture(h, std::string(w, ' ')); }

// 3 x 5 digits, one string per row, '#' set.
const char *const kDigits[10][5] = {
    {"###", "# #", "# #", "# #", "###"}, {" # ", "## ", " # ", " # ", "###"},
    {"###", "  #", "###", "#  ", "###"}, {"###", "  #", "###", "  #", "###"},
    {"# #", "# #", "###", "  #", "  #"}, {"###", "#  ", "###", "  #", "###"},
    {"###", "#  ", "###", "# #", "###"}, {"###", "  #", "  #", "  #", "  #"},
    {"###", "# #", "###", "# #", "###"}, {"###", "# #", "###", "  #", "###"},
};

void Number(Picture &p, int x, int y, const std::string &digits, char ink) {
    for (char d : digits) {
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (kDigits[d - '0'][row][col] == '#')
                    p[y + row][x + col] = ink;
        x += 4;
    }
}

void Frame(Picture &p, char ink) {
    int w = (int)p[0].size(), h = (int)p.size();
    for (int x = 0; x < w; x++)
        p[0][x] = p[h - 1][x] = ink;
    for (int y = 0; y < h; y++)
        p[y][0] = p[y][w - 1] = ink;
}

// A face: a grey frame, a band of the family's colour and the id in black.
Picture Face(int id, char band) {
    Picture p = Blank(24, 24);
    Frame(p, '-');
    for (int y = 2; y < 5; y++)
        for (int x = 2; x < 22; x++)
            p[y][x] = band;
    std::string digits = std::to_string(id);
    int width = 4 * (int)digits.size() - 1;
    Number(p, (24 - width) / 2, 10, digits, '#');
    return p;
}

// A filled disc in red with a dark rim: the breakpoint marker.
Picture Disc(int size) {
    Picture p = Blank(size, size);
    double c = (size - 1) / 2.0, r = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = x - c, dy = y - c, d = dx * dx + dy * dy;
            if (d <= (r - 1.0) * (r - 1.0))
                p[y][x] = 'r';
            else if (d <= r * r)
                p[y][x] = '#';
        }
    return p;
}

// A filled diamond in blue: the marker of a line with code.
Picture Diamond(int size) {
    Picture p = Blank(size, size);
    double c = (size - 1) / 2.0, r = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double d = std::abs(x - c) + std::abs(y - c);
            if (d <= r - 1.5)
                p[y][x] = 'b';
            else if (d <= r)
                p[y][x] = '#';
        }
    return p;
}

Picture Covered() {
    Picture p = Blank(8, 8);
    for (int y = 1; y < 7; y++)
        for (int x = 1; x < 7; x++)
            p[y][x] = 'g';
    Frame(p, '#');
    return p;
}

// --- Symbol-tree and symbol-browser images, 16 x 16 -------------------------

// 5 x 7 letters (narrower ones padded), '#' set.
struct Glyph {
    char ch;
    const char *rows[7];
};
const Glyph kLetters[] = {
    {'f', {"  ## ", " #   ", "#### ", " #   ", " #   ", " #   ", " #   "}},
    {'v', {"     ", "     ", "#   #", "#   #", " # # ", " # # ", "  #  "}},
    {'l', {" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'p', {"     ", "     ", "#### ", "#   #", "#### ", "#    ", "#    "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'m', {"     ", "     ", "## # ", "# # #", "# # #", "# # #", "# # #"}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
};

void Letter(Picture &p, int x, int y, char ch, char ink) {
    for (const Glyph &g : kLetters)
        if (g.ch == ch)
            for (int row = 0; row < 7; row++)
                for (int col = 0; g.rows[row][col]; col++)
                    if (g.rows[row][col] == '#')
                        p[y + row][x + col] = ink;
}

void Put(Picture &p, int x, int y, char c) {
    if (y >= 0 && y < (int)p.size() && x >= 0 && x < (int)p[y].size())
        p[y][x] = c;
}

// A square of side n at (x, y): rim and fill (' ' leaves the inside alone).
void Square(Picture &p, int x, int y, int n, char rim, char fill) {
    for (int row = 0; row < n; row++)
        for (int col = 0; col < n; col++) {
            bool edge = row == 0 || col == 0 || row == n - 1 || col == n - 1;
            if (edge || fill != ' ')
                Put(p, x + col, y + row, edge ? rim : fill);
        }
}

// A disc of diameter n at (x, y) with a one-pixel rim.
void Round(Picture &p, int x, int y, int n, char rim, char fill) {
    double c = (n - 1) / 2.0, r = n / 2.0;
    for (int row = 0; row < n; row++)
        for (int col = 0; col < n; col++) {
            double dx = col - c, dy = row - c, d = dx * dx + dy * dy;
            if (d <= (r - 1.2) * (r - 1.2)) {
                if (fill != ' ')
                    Put(p, x + col, y + row, fill);
            } else if (d <= r * r) {
                Put(p, x + col, y + row, rim);
            }
        }
}

// A pennant on a pole, h pixels high from (x, y).
void Flag(Picture &p, int x, int y, int h, char rim, char fill) {
    for (int row = 0; row < h; row++)
        Put(p, x, y + row, '#');
    int w = h - 3, fh = (h * 3) / 5;
    for (int row = 0; row < fh; row++) {
        int len = w - std::abs(2 * row - (fh - 1)) * w / fh;
        for (int col = 1; col <= len; col++) {
            bool edge = col == len || row == 0 || row == fh - 1;
            if (edge || fill != ' ')
                Put(p, x + col, y + row, edge ? rim : fill);
        }
    }
}

Picture Rows(std::initializer_list<const char *> rows) {
    Picture p = Blank(16, 16);
    int y = 0;
    for (const char *r : rows) {
        for (int x = 0; r[x] && x < 16; x++)
            p[y][x] = r[x];
        y++;
    }
    return p;
}

Picture ClosedFolder() {
    return Rows({"", "", " #####", "#yyyyy#", "#yyyyyy#######", "#yyyyyyyyyyyyy#", "#yyyyyyyyyyyyy#",
                 "#yyyyyyyyyyyyy#", "#yyyyyyyyyyyyy#", "#yyyyyyyyyyyyy#", "#yyyyyyyyyyyyy#", "#yyyyyyyyyyyyy#",
                 "#yyyyyyyyyyyyy#", "###############"});
}

Picture OpenFolder() {
    return Rows({"", "", " #####", "#yyyyy#", "#yyyyyy######", "#yyyyyyyyyyyy#", "#yyy############",
                 "#yy#kkkkkkkkkkk#", "#yy#kkkkkkkkkk#", "#y#kkkkkkkkkkk#", "#y#kkkkkkkkkk#", "##kkkkkkkkkkk#",
                 "##kkkkkkkkkk#", "#############"});
}

Picture Chip() {
    Picture p = Blank(16, 16);
    Square(p, 3, 3, 10, '#', 'n');
    for (int i = 4; i < 12; i += 2) {
        for (int k : {0, 1}) {
            Put(p, i + 1, k + 1, '-');
            Put(p, i + 1, 13 + k, '-');
            Put(p, k + 1, i + 1, '-');
            Put(p, 13 + k, i + 1, '-');
        }
    }
    Put(p, 5, 5, 'w');
    return p;
}

// A folder with the mark of what it holds in its lower right corner.
enum Mark { kFunctionMark, kVariableMark, kLabelMark };
Picture MarkedFolder(Mark mark, bool global) {
    Picture p = ClosedFolder();
    switch (mark) {
    case kFunctionMark: Square(p, 8, 7, 7, '#', global ? 'b' : 'w'); break;
    case kVariableMark: Round(p, 8, 7, 7, '#', global ? 'g' : 'w'); break;
    case kLabelMark: Flag(p, 8, 6, 8, '#', global ? 'r' : 'w'); break;
    }
    return p;
}

// A function's or class's square with its letter; open, the colours change
// places.
Picture LetterSquare(char letter, char colour, bool open) {
    Picture p = Blank(16, 16);
    Square(p, 1, 1, 14, open ? colour : '#', open ? 'w' : colour);
    Letter(p, 6, 4, letter, open ? colour : 'w');
    return p;
}

Picture LetterDisc(char letter, char colour, bool open = false) {
    Picture p = Blank(16, 16);
    Round(p, 1, 1, 14, open ? colour : '#', open ? 'w' : colour);
    Letter(p, 5, 4, letter, open ? colour : 'w');
    return p;
}

Picture Label() {
    Picture p = Blank(16, 16);
    Flag(p, 3, 1, 14, '#', 'r');
    return p;
}

Picture Magnifier() {
    Picture p = Blank(16, 16);
    Round(p, 1, 1, 10, '#', 'c');
    for (int i = 0; i < 5; i++)
        for (int k : {0, 1})
            Put(p, 9 + i + k, 9 + i, '#');
    return p;
}

Picture TypePage() {
    Picture p = Rows({"", " ########", " #wwwwww##", " #wwwwww#w#", " #wwwwww####", " #wwwwwwwwww#",
                      " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#",
                      " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#", " ############"});
    Letter(p, 4, 5, 'T', 'n');
    return p;
}

Picture Picture16() {
    Picture p = Blank(16, 16);
    Square(p, 1, 1, 14, '#', 'c');
    Round(p, 9, 3, 4, 'y', 'y');
    for (int row = 0; row < 6; row++)
        for (int col = 5 - row; col <= 5 + row; col++)
            Put(p, col + 2, 7 + row, 'g');
    return p;
}

Picture SortMark() {
    Picture p = Blank(16, 16);
    static const char *a[] = {" # ", "# #", "###", "# #", "# #"};
    static const char *z[] = {"###", "  #", " # ", "#  ", "###"};
    for (int row = 0; row < 5; row++)
        for (int col = 0; col < 3; col++) {
            if (a[row][col] == '#')
                Put(p, 2 + col, 1 + row, '#');
            if (z[row][col] == '#')
                Put(p, 2 + col, 9 + row, '#');
        }
    for (int row = 1; row < 14; row++)
        Put(p, 11, row, 'b');
    for (int k = 1; k < 4; k++) {
        Put(p, 11 - k, 13 - k, 'b');
        Put(p, 11 + k, 13 - k, 'b');
    }
    return p;
}

Picture CollapseMark() {
    Picture p = Blank(16, 16);
    Square(p, 1, 1, 9, '#', 'w');
    for (int col = 3; col < 8; col++)
        Put(p, col, 5, '#');
    for (int row = 10; row < 15; row++)
        Put(p, 5, row, '-');
    for (int col = 6; col < 15; col++)
        Put(p, col, 14, '-');
    return p;
}

// The picture of each symbol-tree or browser image id (the even ids from
// 2124 to 2170; the odd ones are their masks).
Picture TreeImage(int id) {
    switch (id) {
    case 2124: return Chip();                         // the program
    case 2126: return ClosedFolder();                 // a module
    case 2128: return OpenFolder();                   // a module, open
    case 2130: return LetterSquare('f', 'b', false);  // a function
    case 2132: return LetterSquare('f', 'b', true);   // a function, open
    case 2134: return LetterDisc('v', 'g');           // a variable
    case 2136: return Label();                        // a label
    case 2138: return MarkedFolder(kFunctionMark, true);
    case 2140: return MarkedFolder(kFunctionMark, false);
    case 2142: return MarkedFolder(kVariableMark, true);
    case 2144: return MarkedFolder(kVariableMark, false);
    case 2146: return LetterDisc('l', 'g');           // a local variable
    case 2148: return LetterDisc('p', 'g');           // a parameter
    case 2150: return MarkedFolder(kLabelMark, true);
    case 2152: return MarkedFolder(kLabelMark, false);
    case 2154: return LetterSquare('C', 'p', false);  // a class
    case 2156: return LetterSquare('C', 'p', true);
    case 2158: return LetterDisc('m', 'p');           // a class member
    case 2160: return LetterDisc('m', 'p', true);
    case 2162: return Magnifier();                    // search
    case 2164: return TypePage();                     // type information
    case 2166: return Picture16();                    // images on or off
    case 2168: return SortMark();                     // sort by name
    case 2170: return CollapseMark();                 // collapse
    default: return Blank(16, 16);
    }
}

Picture Mask(const Picture &image) {
    Picture m = image;
    for (std::string &row : m)
        for (char &c : row)
            c = c == ' ' ? ' ' : '#';
    return m;
}

void Write(FILE *out, const char *table, int id, const Picture &p) {
    std::fprintf(out, "value xvt_image_%d : exported icon(color_table = %s,\n", id, table);
    for (size_t i = 0; i < p.size(); i++)
        std::fprintf(out, "    '%s'%s\n", p[i].c_str(), i + 1 < p.size() ? "," : ");");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uilicons <output file>\n");
        return 2;
    }
    FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "! The images of the resource file, written by tools/uilicons; do not edit.\n"
                 "value uilicons_colours : color_table(background color = ' ',\n"
                 "    color('black') = '#', color('white') = 'w', color('gray50') = '-',\n"
                 "    color('red') = 'r', color('dark green') = 'g', color('blue') = 'b',\n"
                 "    color('gold') = 'y', color('navy') = 'n', color('light goldenrod') = 'k',\n"
                 "    color('light sky blue') = 'c', color('purple') = 'p');\n"
                 "value uilicons_mask : color_table(background color = ' ', foreground color = '#');\n");
    for (int id = 301; id <= 403; id++)
        Write(out, "uilicons_colours", id, Face(id, 'b'));
    for (int id = 601; id <= 605; id++)
        Write(out, "uilicons_colours", id, Face(id, 'g'));
    for (int id = 800; id <= 866; id++)
        Write(out, "uilicons_colours", id, Face(id, 'r'));
    Write(out, "uilicons_colours", 900, Face(900, 'y'));
    static const int kSizes[] = {6, 8, 12, 16, 20};
    for (int i = 0; i < 5; i++) {
        Write(out, "uilicons_colours", 2100 + i, Disc(kSizes[i]));
        Write(out, "uilicons_colours", 2110 + i, Diamond(kSizes[i]));
    }
    Write(out, "uilicons_colours", 2115, Covered());
    for (int id = 2124; id <= 2170; id += 2) {
        Picture p = TreeImage(id);
        Write(out, "uilicons_colours", id, p);
        Write(out, "uilicons_mask", id + 1, Mask(p));
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
