// Writer of the resource file's images: the UIL icon literals of the toolbar
// button faces, the line markers and the symbol-tree images, so that no
// picture has to be drawn by hand. Run by the build:
//
//     uilicons <output file>
//
// The output is a UIL fragment (values only) that resources/qpk.uil
// includes. Each toolbar face is a picture of what its button does (a green
// triangle runs, a red square stops, a red disc is a breakpoint, a grid of
// cells is memory), with a small badge in a corner where buttons share a
// subject (a wrench sets up, a magnifier finds, a pencil edits). The space
// character is the widget's background everywhere, so images sit on any
// window colour and a pressed or checked button still shows its state.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

Picture Blank(int w, int h) {
    return Picture(h, std::string(w, ' '));
}

void Frame(Picture &p, char ink) {
    int w = (int)p[0].size(), h = (int)p.size();
    for (int x = 0; x < w; x++)
        p[0][x] = p[h - 1][x] = ink;
    for (int y = 0; y < h; y++)
        p[y][0] = p[y][w - 1] = ink;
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
            // A one-pixel outline: the blue face is what the eye finds on
            // a short line.
            if (d <= r - 1.0)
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

// --- Toolbar button faces, 24 x 24 -------------------------------------------
//
// Each face is a main picture (what the button acts on or does) and, where
// several buttons share one subject, a small badge in a corner that tells
// them apart: a wrench for set-up, a magnifier for find, a pencil for edit,
// green arrows for update and so on.

Picture Blank24() {
    return Blank(24, 24);
}

void Line(Picture &p, int x0, int y0, int x1, int y1, char c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Put(p, x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// A w x h box at (x, y): rim and fill (' ' leaves the inside alone).
void Box(Picture &p, int x, int y, int w, int h, char rim, char fill) {
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++) {
            bool edge = row == 0 || col == 0 || row == h - 1 || col == w - 1;
            if (edge || fill != ' ') Put(p, x + col, y + row, edge ? rim : fill);
        }
}

// Triangles pointing right, down or up, with a black rim.
void TriangleRight(Picture &p, int x, int y, int h, char fill) {
    int half = h / 2;
    for (int row = 0; row < h; row++) {
        int len = half - std::abs(row - half) + 1;
        for (int col = 0; col < len; col++) {
            bool edge = col == 0 || col == len - 1 || row == 0 || row == h - 1;
            Put(p, x + col, y + row, edge ? '#' : fill);
        }
    }
}
// Text lines, three pixels apart.
void TextLines(Picture &p, int x, int y, int w, int n, char c) {
    static const int kShort[] = {0, 3, 1, 5, 2, 0, 4};
    for (int i = 0; i < n; i++)
        for (int col = 0; col < w - kShort[i % 7]; col++)
            Put(p, x + col, y + 3 * i, c);
}

// A window: a black frame with a navy title bar and a white pane.
void Window(Picture &p) {
    Box(p, 1, 2, 22, 20, '#', 'w');
    for (int y = 3; y < 6; y++)
        for (int x = 2; x < 22; x++)
            Put(p, x, y, 'n');
}

// A grid of memory cells.
void Cells(Picture &p, int x, int y, int cols, int rows, int cell) {
    Box(p, x, y, cols * cell + 1, rows * cell + 1, '#', 'w');
    for (int c = 1; c < cols; c++)
        for (int row = 0; row <= rows * cell; row++)
            Put(p, x + c * cell, y + row, '-');
    for (int r = 1; r < rows; r++)
        for (int col = 0; col <= cols * cell; col++)
            Put(p, x + col, y + r * cell, '-');
    for (int c = 0; c < cols; c++)
        for (int r = 0; r < rows; r++)
            for (int k = 1; k < cell - 1; k += 2)
                Put(p, x + c * cell + k, y + r * cell + cell / 2, 'n');
}

// A rising arc with an arrow head: the jump over a line.
void ArcArrow(Picture &p, int x0, int x1, int top, int base, char c) {
    double cx = (x0 + x1) / 2.0, rx = (x1 - x0) / 2.0, ry = base - top;
    for (int i = 0; i <= 60; i++) {
        double t = 3.14159265 * i / 60;
        int x = (int)(cx - rx * std::cos(t) + 0.5), y = (int)(base - ry * std::sin(t) + 0.5);
        Put(p, x, y, c);
        Put(p, x, y + 1, c);
    }
    for (int k = 0; k < 4; k++)
        for (int col = x1 - k; col <= x1 + k; col++)
            Put(p, col, base + 4 - k, c);
}

// A ring of arrows: reset, restart, update.
void Ring(Picture &p, int x, int y, int n, char c) {
    double cx = x + (n - 1) / 2.0, cy = y + (n - 1) / 2.0, r = n / 2.0 - 1;
    for (int row = 0; row < n; row++)
        for (int col = 0; col < n; col++) {
            double dx = x + col - cx, dy = y + row - cy, d = std::sqrt(dx * dx + dy * dy);
            bool gap = dx > 0 && dy < 0 && dy < -dx * 0.2; // the upper right opening
            if (d >= r - 1.6 && d <= r + 0.4 && !gap) Put(p, x + col, y + row, c);
        }
    // The head at the open end, pointing down the ring's right side.
    int hx = (int)(cx + r - 0.5), hy = (int)cy - 1;
    for (int k = 0; k < 4; k++)
        for (int col = hx - k; col <= hx + k; col++)
            Put(p, col, hy - 3 + k, c);
}

// Straight arrows with a head, pointing down, up, left or right.
void ArrowDown(Picture &p, int x, int y0, int y1, char c) {
    for (int y = y0; y <= y1 - 3; y++) {
        Put(p, x, y, c);
        Put(p, x + 1, y, c);
    }
    for (int k = 0; k < 4; k++)
        for (int col = x - 3 + k; col <= x + 4 - k; col++)
            Put(p, col, y1 - 3 + k, c);
}
void ArrowUp(Picture &p, int x, int y0, int y1, char c) {
    for (int y = y0 + 3; y <= y1; y++) {
        Put(p, x, y, c);
        Put(p, x + 1, y, c);
    }
    for (int k = 0; k < 4; k++)
        for (int col = x - 3 + k; col <= x + 4 - k; col++)
            Put(p, col, y0 + 3 - k, c);
}
void ArrowRight(Picture &p, int x0, int x1, int y, char c) {
    for (int x = x0; x <= x1 - 3; x++) {
        Put(p, x, y, c);
        Put(p, x, y + 1, c);
    }
    for (int k = 0; k < 4; k++)
        for (int row = y - 3 + k; row <= y + 4 - k; row++)
            Put(p, x1 - 3 + k, row, c);
}
void ArrowLeft(Picture &p, int x0, int x1, int y, char c) {
    for (int x = x0 + 3; x <= x1; x++) {
        Put(p, x, y, c);
        Put(p, x, y + 1, c);
    }
    for (int k = 0; k < 4; k++)
        for (int row = y - 3 + k; row <= y + 4 - k; row++)
            Put(p, x0 + 3 - k, row, c);
}

// --- Badges, about 11 x 11, drawn with their top left corner at (x, y) ---

void BadgeWrench(Picture &p, int x, int y) {
    static const char *const r[] = {"    ### ", "   #  # ", "   # #  ", "  ##  ##", "  #    #",
                                    " #  ### ", "#  #    ", "# #     ", "##      "};
    for (int row = 0; row < 9; row++)
        for (int col = 0; r[row][col]; col++)
            if (r[row][col] == '#') Put(p, x + col + 1, y + row + 1, '#');
    for (int row = 0; row < 9; row++)
        for (int col = 0; r[row][col]; col++)
            if (r[row][col] == ' ') {
                bool inside = false;
                for (int k = col + 1; r[row][k]; k++)
                    inside |= r[row][k] == '#';
                bool left = false;
                for (int k = 0; k < col; k++)
                    left |= r[row][k] == '#';
                if (inside && left) Put(p, x + col + 1, y + row + 1, '-');
            }
}
void BadgeMagnifier(Picture &p, int x, int y) {
    Round(p, x, y, 8, '#', 'c');
    for (int i = 0; i < 4; i++)
        for (int k : {0, 1})
            Put(p, x + 6 + i + k, y + 6 + i, '#');
}
void BadgePencil(Picture &p, int x, int y) {
    for (int i = 0; i < 8; i++) {
        Put(p, x + 9 - i, y + i, '#');
        Put(p, x + 10 - i, y + i + 1, 'y');
        Put(p, x + 11 - i, y + i + 2, '#');
    }
    Put(p, x + 1, y + 9, '#');
    Put(p, x + 2, y + 9, '#');
    Put(p, x + 1, y + 8, '#');
    Put(p, x + 10, y + 1, 'r');
    Put(p, x + 11, y + 2, 'r');
}
void BadgeRefresh(Picture &p, int x, int y) {
    Ring(p, x, y, 11, 'g');
}
void BadgePlay(Picture &p, int x, int y) {
    TriangleRight(p, x, y, 11, 'g');
}
void BadgeDisc(Picture &p, int x, int y) {
    Round(p, x, y, 10, '#', 'r');
}
void BadgeCross(Picture &p, int x, int y, char c) {
    for (int i = 0; i < 9; i++)
        for (int k : {0, 1}) {
            Put(p, x + i + k, y + i, c);
            Put(p, x + 9 - i - k, y + i, c);
        }
}
void BadgePlus(Picture &p, int x, int y, char c) {
    for (int i = 0; i < 9; i++)
        for (int k : {0, 1}) {
            Put(p, x + i, y + 4 + k, c);
            Put(p, x + 4 + k, y + i, c);
        }
}
void BadgeCheck(Picture &p, int x, int y) {
    for (int i = 0; i < 4; i++)
        for (int k : {0, 1})
            Put(p, x + i, y + 5 + i + k, 'g');
    for (int i = 0; i < 7; i++)
        for (int k : {0, 1})
            Put(p, x + 3 + i, y + 8 - i + k, 'g');
}
void BadgeChip(Picture &p, int x, int y) {
    Box(p, x + 2, y + 2, 8, 8, '#', 'n');
    for (int i = 3; i < 9; i += 2) {
        Put(p, x + i, y + 1, '-');
        Put(p, x + i, y + 10, '-');
        Put(p, x + 1, y + i, '-');
        Put(p, x + 10, y + i, '-');
    }
}
void BadgeClock(Picture &p, int x, int y) {
    Round(p, x, y, 11, '#', 'w');
    for (int k = 2; k <= 5; k++)
        Put(p, x + 5, y + k, '#');
    for (int k = 6; k <= 8; k++)
        Put(p, x + k, y + 5, '#');
}

// A wrench in the lower right corner: the set-up of what the face shows.
Picture WithWrench(Picture p) {
    for (int y = 12; y < 23; y++)
        for (int x = 12; x < 23; x++)
            Put(p, x, y, ' ');
    BadgeWrench(p, 12, 12);
    return p;
}

// Clears the lower right corner of a face for a badge.
Picture Corner(Picture p, int from = 12) {
    for (int y = from; y < 24; y++)
        for (int x = from; x < 24; x++)
            Put(p, x, y, ' ');
    return p;
}

// --- Main pictures ---

Picture StopFace() {
    Picture p = Blank24();
    Box(p, 5, 5, 14, 14, '#', 'r');
    return p;
}
Picture PlayFace() {
    Picture p = Blank24();
    TriangleRight(p, 6, 3, 19, 'g');
    return p;
}
Picture ResetFace(char c) {
    Picture p = Blank24();
    Ring(p, 3, 3, 18, c);
    return p;
}
Picture SourceLines(char c = '-') {
    Picture p = Blank24();
    TextLines(p, 2, 4, 20, 6, c);
    return p;
}
// The lines of a step: the current line in yellow, the next lines below.
Picture StepLines(bool instruction) {
    Picture p = Blank24();
    char c = instruction ? 'n' : '-';
    for (int i = 0; i < 4; i++) {
        int y = 8 + 4 * i;
        if (instruction) {
            for (int x = 2; x < 8; x++)
                Put(p, x, y, c);
            for (int x = 10; x < 20 - 2 * (i % 2); x++)
                Put(p, x, y, 'b');
        } else {
            for (int x = 2; x < 21 - 3 * (i % 3); x++)
                Put(p, x, y, c);
        }
    }
    return p;
}
Picture StepOverFace(bool instruction) {
    Picture p = StepLines(instruction);
    ArcArrow(p, 4, 18, 1, 8, 'b');
    return p;
}
Picture StepIntoFace(bool instruction) {
    Picture p = StepLines(instruction);
    for (int y = 1; y < 8; y++)
        for (int x = 3; x < 6; x++)
            Put(p, x, y, ' ');
    for (int x = 4; x < 13; x++) {
        Put(p, x, 2, 'b');
        Put(p, x, 3, 'b');
    }
    ArrowDown(p, 12, 2, 15, 'b');
    return p;
}
Picture ReturnFace() {
    Picture p = StepLines(false);
    for (int y = 1; y < 24; y++)
        for (int x = 10; x < 16; x++)
            Put(p, x, y, ' ');
    ArrowUp(p, 12, 1, 20, 'b');
    return p;
}
Picture RunToCursorFace() {
    Picture p = Blank24();
    TriangleRight(p, 1, 4, 15, 'g');
    for (int y = 3; y < 21; y++)
        Put(p, 16, y, '#');
    for (int x = 14; x < 19; x++) {
        Put(p, x, 3, '#');
        Put(p, x, 20, '#');
    }
    return p;
}
Picture AnimateFace() {
    Picture p = Blank24();
    TriangleRight(p, 1, 5, 13, 'g');
    TriangleRight(p, 9, 5, 13, 'g');
    return p;
}
Picture BackgroundFace() {
    Picture p = Blank24();
    Box(p, 1, 1, 15, 13, '-', ' ');
    TriangleRight(p, 9, 7, 15, 'g');
    return p;
}
// A processor: a navy square of side n at (x, y) with its pins.
Picture ChipFace(int x = 5, int y = 5, int n = 14) {
    Picture p = Blank24();
    Box(p, x, y, n, n, '#', 'n');
    for (int i = x + 2; i < x + n - 2; i += 3)
        for (int k : {1, 2, 3}) {
            Put(p, i, y - k, '-');
            Put(p, i, y + n - 1 + k, '-');
        }
    for (int i = y + 2; i < y + n - 2; i += 3)
        for (int k : {1, 2, 3}) {
            Put(p, x - k, i, '-');
            Put(p, x + n - 1 + k, i, '-');
        }
    Put(p, x + 2, y + 2, 'w');
    return p;
}
Picture FunctionFace() {
    Picture p = Blank24();
    Letter(p, 2, 3, 'f', 'b');
    for (int y = 3; y < 11; y++) {
        Put(p, 9 + (y == 3 || y == 10 ? 1 : 0), y, 'b');
        Put(p, 14 - (y == 3 || y == 10 ? 1 : 0), y, 'b');
    }
    TriangleRight(p, 10, 11, 11, 'g');
    return p;
}
Picture MemoryFace() {
    Picture p = Blank24();
    Cells(p, 1, 3, 4, 4, 5);
    return p;
}
Picture Glasses() {
    Picture p = Blank24();
    Round(p, 1, 7, 10, '#', 'c');
    Round(p, 13, 7, 10, '#', 'c');
    for (int x = 10; x < 14; x++)
        Put(p, x, 10, '#');
    Line(p, 2, 8, 0, 5, '#');
    Line(p, 21, 8, 23, 5, '#');
    return p;
}
Picture ListFace() {
    Picture p = Blank24();
    Box(p, 2, 1, 20, 22, '#', 'w');
    for (int i = 0; i < 6; i++) {
        int y = 4 + 3 * i;
        for (int x = 4; x < 9; x++)
            Put(p, x, y, 'n');
        for (int x = 11; x < 20 - (i % 3); x++)
            Put(p, x, y, 'g');
    }
    return p;
}
Picture PageFace() {
    Picture p =
        Rows({"", " ########", " #wwwwww##", " #wwwwww#w#", " #wwwwww####", " #wwwwwwwwww#",
              " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#",
              " #wwwwwwwwww#", " #wwwwwwwwww#", " #wwwwwwwwww#", " ############"});
    Picture q = Blank24();
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Scaled by 1.5 so the page fills the face.
            char c = p[y][x];
            for (int yy = y * 3 / 2; yy < (y + 1) * 3 / 2; yy++)
                for (int xx = x * 3 / 2; xx < (x + 1) * 3 / 2; xx++)
                    Put(q, xx, yy, c);
        }
    TextLines(q, 4, 8, 11, 4, '-');
    return q;
}
Picture FolderFace() {
    Picture p = Blank24();
    Box(p, 1, 5, 8, 3, '#', 'y');
    Box(p, 1, 7, 22, 15, '#', 'y');
    return p;
}
Picture StackFace() {
    Picture p = Blank24();
    for (int i = 0; i < 4; i++)
        Box(p, 3, 2 + 5 * i, 18, 5, '#', i == 0 ? 'k' : 'w');
    return p;
}
Picture RegisterFace() {
    Picture p = Blank24();
    for (int i = 0; i < 4; i++) {
        int y = 2 + 5 * i;
        for (int x = 1; x < 6; x++)
            for (int k : {1, 2})
                Put(p, x, y + k, 'p');
        Box(p, 8, y, 15, 5, '#', 'w');
        for (int x = 10; x < 21; x += 2)
            Put(p, x, y + 2, 'n');
    }
    return p;
}
Picture TraceFace(char c) {
    Picture p = SourceLines(c);
    for (int i = 0; i < 6; i++)
        for (int x = 2; x < 22; x++)
            if (p[4 + 3 * i][x] != ' ') p[4 + 3 * i][x] = c;
    for (int i = 0; i < 5; i++) {
        Round(p, 15, 2 + 4 * i, 4, '#', 'r');
    }
    return p;
}
Picture ConsoleFace() {
    Picture p = Blank24();
    Window(p);
    Line(p, 4, 9, 7, 12, '#');
    Line(p, 4, 15, 7, 12, '#');
    for (int x = 9; x < 15; x++)
        Put(p, x, 16, '#');
    return p;
}
Picture SourceWindow(char first, char second) {
    Picture p = Blank24();
    Window(p);
    for (int i = 0; i < 5; i++)
        for (int x = 4; x < 20 - 3 * (i % 3); x++)
            Put(p, x, 8 + 3 * i, i % 2 ? second : first);
    return p;
}
Picture QuestionFace() {
    Picture p = Blank24();
    Round(p, 1, 1, 22, '#', 'b');
    static const char *const q[] = {" #### ", "##  ##", "    ##", "   ## ", "  ##  ",
                                    "  ##  ", "      ", "  ##  ", "  ##  "};
    for (int row = 0; row < 9; row++)
        for (int col = 0; col < 6; col++)
            if (q[row][col] == '#') {
                Put(p, 9 + col, 6 + row, 'w');
            }
    // Widen the strokes for a clear mark.
    for (int row = 0; row < 9; row++)
        for (int col = 0; col < 6; col++)
            if (q[row][col] == '#') Put(p, 9 + col, 7 + row, 'w');
    return p;
}
Picture DiskFace() {
    Picture p = Blank24();
    Box(p, 2, 2, 20, 20, '#', 'n');
    Box(p, 6, 2, 12, 7, '#', 'w');
    Box(p, 13, 3, 3, 4, '#', '-');
    Box(p, 5, 13, 14, 9, '#', 'w');
    TextLines(p, 7, 15, 10, 2, '-');
    return p;
}
Picture ToolboxFace() {
    Picture p = Blank24();
    Box(p, 1, 9, 22, 13, '#', 'r');
    Box(p, 8, 5, 8, 5, '#', ' ');
    for (int x = 1; x < 23; x++)
        Put(p, x, 13, '#');
    Box(p, 10, 12, 4, 3, '#', 'y');
    return p;
}
Picture ButtonsFace() {
    Picture p = Blank24();
    Box(p, 0, 4, 24, 10, '#', '-');
    for (int i = 0; i < 3; i++)
        Box(p, 2 + 7 * i, 6, 6, 6, 'w', i == 0 ? 'g' : i == 1 ? 'r' : 'b');
    return p;
}
Picture TapeFace() {
    Picture p = Blank24();
    Box(p, 1, 4, 22, 16, '#', '-');
    Round(p, 3, 7, 7, '#', 'w');
    Round(p, 14, 7, 7, '#', 'w');
    for (int x = 7; x < 17; x++)
        Put(p, x, 16, '#');
    return p;
}
Picture ZoomFace(bool in, bool horizontal, bool max) {
    Picture p = Blank24();
    Round(p, 1, 1, 15, '#', 'c');
    for (int i = 0; i < 7; i++)
        for (int k : {0, 1, 2})
            Put(p, 13 + i + k - 1, 13 + i, '#');
    for (int i = 4; i < 11; i++)
        for (int k : {0, 1}) {
            Put(p, i, 7 + k, '#');
            if (in) Put(p, 7 + k, i, '#');
        }
    // The axis the zoom acts on, under or beside the glass.
    if (horizontal) {
        for (int x = 1; x < 12; x++)
            Put(p, x, 21, 'r');
        for (int k = 1; k < 3; k++) {
            Put(p, 1 + k, 21 - k, 'r');
            Put(p, 1 + k, 21 + k, 'r');
            Put(p, 11 - k, 21 - k, 'r');
            Put(p, 11 - k, 21 + k, 'r');
        }
    } else {
        for (int y = 1; y < 12; y++)
            Put(p, 21, y, 'r');
        for (int k = 1; k < 3; k++) {
            Put(p, 21 - k, 1 + k, 'r');
            Put(p, 21 + k, 1 + k, 'r');
            Put(p, 21 - k, 11 - k, 'r');
            Put(p, 21 + k, 11 - k, 'r');
        }
    }
    if (max) Box(p, 0, 0, 17, 17, 'r', ' ');
    return p;
}
Picture GraphFace() {
    Picture p = Blank24();
    for (int y = 2; y < 22; y++)
        Put(p, 2, y, '#');
    for (int x = 2; x < 22; x++)
        Put(p, x, 21, '#');
    int prev = 15;
    for (int x = 4; x < 22; x++) {
        int y = 12 - (int)(6 * std::sin((x - 4) * 0.6));
        Line(p, x - 1, prev, x, y, 'b');
        prev = y;
    }
    return p;
}
Picture CoverageFace(bool code) {
    Picture p = Blank24();
    for (int i = 0; i < 6; i++) {
        int y = 3 + 3 * i;
        bool hit = i != 2 && i != 5;
        for (int x = 1; x < 5; x++)
            Put(p, x, y, hit ? 'g' : 'r');
        for (int x = 7; x < 22 - 3 * (i % 3); x++)
            Put(p, x, y, code ? 'n' : '-');
    }
    return p;
}
Picture ProfileFace() {
    Picture p = Blank24();
    static const int kBars[] = {18, 8, 13, 4, 10};
    for (int i = 0; i < 5; i++)
        Box(p, 2, 2 + 4 * i, kBars[i] + 2, 3, '#', i == 0 ? 'r' : 'y');
    return p;
}
Picture HighlightFace() {
    Picture p = Blank24();
    for (int i = 0; i < 5; i++) {
        int y = 3 + 4 * i;
        if (i == 2)
            for (int yy = y - 1; yy <= y + 1; yy++)
                for (int x = 1; x < 23; x++)
                    Put(p, x, yy, 'y');
        for (int x = 3; x < 20 - 2 * (i % 2); x++)
            Put(p, x, y, i == 2 ? 'r' : '-');
    }
    return p;
}
Picture ReferenceFace() {
    Picture p = Blank24();
    // A pin: a red head on a needle.
    Round(p, 8, 1, 10, '#', 'r');
    Line(p, 12, 11, 5, 22, '#');
    Line(p, 13, 11, 6, 22, '#');
    return p;
}
Picture EnvelopeFace() {
    Picture p = Blank24();
    Box(p, 1, 5, 22, 14, '#', 'w');
    Line(p, 1, 5, 11, 13, '#');
    Line(p, 22, 5, 12, 13, '#');
    return p;
}
Picture QueueFace() {
    Picture p = Blank24();
    for (int i = 0; i < 3; i++)
        Box(p, 1 + 6 * i, 7, 6, 10, '#', 'k');
    ArrowRight(p, 18, 23, 11, 'b');
    return p;
}
Picture PipeFace() {
    Picture p = Blank24();
    Box(p, 1, 8, 22, 8, '#', '-');
    Box(p, 0, 6, 4, 12, '#', '-');
    Box(p, 20, 6, 4, 12, '#', '-');
    return p;
}
Picture LightFace() {
    Picture p = Blank24();
    Box(p, 7, 1, 10, 22, '#', '-');
    Round(p, 9, 3, 6, '#', 'r');
    Round(p, 9, 9, 6, '#', 'y');
    Round(p, 9, 15, 6, '#', 'g');
    return p;
}
Picture FlagsFace() {
    Picture p = Blank24();
    Flag(p, 2, 3, 18, '#', 'r');
    Flag(p, 12, 6, 16, '#', 'b');
    return p;
}
Picture BoltFace() {
    Picture p = Blank24();
    static const char *const b[] = {"      ######", "     ######", "    ######", "   ######",
                                    "  ##########", "      #####", "     #####", "    #####",
                                    "   ####",      "  ####",      " ###",       "##"};
    for (int row = 0; row < 12; row++)
        for (int col = 0; b[row][col]; col++)
            if (b[row][col] == '#') {
                Put(p, 5 + col, 1 + row * 2 - (row > 0), 'y');
                Put(p, 5 + col, 1 + row * 2, 'y');
            }
    return p;
}
Picture ClockFace() {
    Picture p = Blank24();
    Round(p, 1, 1, 22, '#', 'w');
    for (int y = 4; y < 12; y++)
        Put(p, 11, y, '#');
    for (int x = 11; x < 17; x++)
        Put(p, x, 11, '#');
    return p;
}
Picture KeyFace() {
    Picture p = Blank24();
    Round(p, 1, 6, 11, '#', 'y');
    Round(p, 4, 9, 5, '#', ' ');
    Box(p, 11, 10, 12, 4, '#', 'y');
    Box(p, 17, 13, 3, 4, '#', 'y');
    return p;
}
Picture TasksFace() {
    Picture p = Blank24();
    for (int i = 0; i < 3; i++) {
        Round(p, 1 + 7 * i, 3 + 2 * (i % 2), 7, '#', i == 1 ? 'g' : 'k');
        Box(p, 1 + 7 * i, 11 + 2 * (i % 2), 7, 10 - 2 * (i % 2), '#', i == 1 ? 'g' : 'k');
    }
    return p;
}
Picture KernelFace() {
    Picture p = Blank24();
    // A hexagon: the mark of the kernel's objects.
    for (int row = 0; row < 20; row++) {
        int inset = row < 10 ? 9 - row : row - 10;
        inset = inset * 6 / 10;
        for (int x = 3 + inset; x < 21 - inset; x++) {
            bool edge = x == 3 + inset || x == 20 - inset || row == 0 || row == 19;
            Put(p, x, 2 + row, edge ? '#' : 'p');
        }
    }
    Round(p, 8, 7, 8, '#', 'w');
    return p;
}
Picture ExternalFace() {
    Picture p = Blank24();
    // A plug.
    Box(p, 5, 8, 14, 10, '#', '-');
    for (int y = 2; y < 8; y++) {
        Put(p, 8, y, '#');
        Put(p, 9, y, '#');
        Put(p, 14, y, '#');
        Put(p, 15, y, '#');
    }
    for (int y = 18; y < 23; y++) {
        Put(p, 11, y, '#');
        Put(p, 12, y, '#');
    }
    return p;
}

// What each of the kernel windows (353-365) and its buttons shows.
Picture KernelWindowFace(int id) {
    switch (id) {
    case 353:
        return TasksFace();
    case 354:
        return EnvelopeFace();
    case 355:
        return QueueFace();
    case 356:
        return PipeFace();
    case 357:
        return LightFace();
    case 358:
        return FlagsFace();
    case 359:
        return BoltFace();
    case 360:
        return ClockFace();
    case 361: {
        Picture p = BoltFace();
        Round(p, 13, 13, 10, '#', 'r');
        return p;
    }
    case 362: {
        Picture p = Blank24();
        Cells(p, 1, 3, 2, 4, 11);
        return p;
    }
    case 363:
        return MemoryFace();
    case 364:
        return KeyFace();
    default:
        return KernelFace();
    }
}

// A face for a kernel window's button: the kind of object it shows, or the
// kernel's own mark with a badge.
Picture KernelButtonFace(int id) {
    Picture p;
    switch (id) {
    case 801:
    case 818:
    case 855:
    case 863:
        return TasksFace();
    case 803:
    case 804:
    case 819:
    case 840:
    case 853:
    case 854:
    case 856:
        return QueueFace();
    case 805:
    case 833:
    case 842:
    case 850:
    case 858:
        return EnvelopeFace();
    case 806:
    case 820:
    case 841:
    case 857:
        return MemoryFace();
    case 811:
    case 812:
    case 831:
    case 832:
    case 852:
        return ClockFace();
    case 821:
    case 822:
    case 823:
    case 845:
    case 846:
        return LightFace();
    case 826:
    case 827:
    case 828:
    case 829:
    case 830:
        return BoltFace();
    case 824:
    case 825:
    case 839:
        return FlagsFace();
    case 813:
        return PipeFace();
    case 802:
    case 814:
    case 815:
    case 816:
    case 817:
        return ListFace();
    case 843:
    case 844:
        p = Corner(ListFace());
        BadgePencil(p, 12, 12);
        return p;
    case 861:
        return WithWrench(ListFace());
    case 862:
        p = Corner(ListFace());
        BadgeCross(p, 13, 13, 'r');
        return p;
    case 834:
    case 835:
    case 836:
    case 837:
    case 838:
        p = Corner(TasksFace(), 11);
        BadgeMagnifier(p, 13, 13);
        return p;
    case 807:
        return ChipFace();
    case 808:
        p = Corner(MemoryFace());
        ArrowDown(p, 17, 12, 23, 'r');
        return p;
    case 809:
    case 864:
        p = Corner(KernelFace());
        BadgeRefresh(p, 12, 12);
        return p;
    case 810:
        p = Corner(KernelFace());
        BadgeCross(p, 13, 13, 'r');
        return p;
    case 851:
    case 860:
    case 865:
        p = Blank24();
        ArrowLeft(p, 2, 21, 11, 'b');
        return p;
    case 847:
    case 848:
    case 849:
    case 859:
    case 866:
        p = Blank24();
        ArrowRight(p, 2, 21, 11, 'b');
        return p;
    case 800:
        return WithWrench(KernelFace());
    default:
        return KernelFace();
    }
}

// The face of a toolbar button.
Picture Face(int id) {
    Picture p;
    switch (id) {
    case 301:
        return StopFace();
    case 302:
        return ResetFace('b');
    case 303:
        p = ResetFace('b');
        TriangleRight(p, 9, 7, 9, 'g');
        return p;
    case 304:
        return PlayFace();
    case 305:
        return RunToCursorFace();
    case 306:
        return StepOverFace(false);
    case 307:
        return StepIntoFace(false);
    case 308:
        return StepOverFace(true);
    case 309:
        return StepIntoFace(true);
    case 310:
        return FunctionFace();
    case 311:
        p = Corner(SourceLines());
        BadgeMagnifier(p, 13, 13);
        return p;
    case 312:
        return Glasses();
    case 313:
        p = Glasses();
        BadgePlus(p, 8, 0, 'g');
        return p;
    case 314:
        p = Corner(StackFace());
        BadgeMagnifier(p, 13, 13);
        for (int x = 12; x < 24; x++)
            Put(p, x, 12, ' ');
        return p;
    case 315:
        return MemoryFace();
    case 316:
        return WithWrench(ListFace());
    case 317:
        p = Corner(FunctionFace(), 11);
        BadgeMagnifier(p, 13, 13);
        return p;
    case 318:
        p = Blank24();
        BadgeMagnifier(p, 2, 6);
        ArrowDown(p, 17, 2, 21, 'b');
        return p;
    case 319:
        p = Blank24();
        BadgeMagnifier(p, 2, 6);
        ArrowUp(p, 17, 2, 21, 'b');
        return p;
    case 320:
        p = Corner(SourceLines('n'));
        BadgeMagnifier(p, 13, 13);
        return p;
    case 321:
        p = Corner(MemoryFace());
        BadgeMagnifier(p, 13, 13);
        return p;
    case 322:
        p = FolderFace();
        TextLines(p, 4, 11, 15, 3, '-');
        return p;
    case 323:
        p = Blank24();
        Letter(p, 1, 2, 'f', 'b');
        BadgeDisc(p, 12, 12);
        return p;
    case 324:
        p = Blank24();
        Letter(p, 1, 2, 'f', 'b');
        ArrowRight(p, 1, 12, 16, 'b');
        BadgeDisc(p, 13, 12);
        return p;
    case 325:
        p = Corner(ListFace());
        BadgeDisc(p, 13, 13);
        return p;
    case 326:
        p = Corner(MemoryFace());
        BadgeDisc(p, 13, 13);
        return p;
    case 327:
        p = Corner(ListFace());
        BadgeCheck(p, 12, 12);
        return p;
    case 328:
        p = Blank24();
        Box(p, 3, 11, 18, 11, '#', 'n');
        for (int i = 5; i < 20; i += 3)
            Put(p, i, 22, '-'), Put(p, i, 23, '-');
        ArrowDown(p, 11, 0, 10, 'g');
        return p;
    case 329:
        p = Blank24();
        Cells(p, 1, 11, 4, 2, 5);
        ArrowDown(p, 11, 0, 10, 'g');
        return p;
    case 330:
        return WithWrench(PlayFace());
    case 331:
        return WithWrench(ButtonsFace());
    case 332:
        return DiskFace();
    case 333:
        p = Corner(ToolboxFace());
        BadgePlus(p, 13, 13, 'g');
        return p;
    case 334:
        return WithWrench(ToolboxFace());
    case 335:
        p = Corner(PageFace());
        Letter(p, 5, 2, 'm', 'p');
        BadgePencil(p, 12, 12);
        return p;
    case 336:
        p = Corner(TapeFace());
        BadgeDisc(p, 13, 13);
        return p;
    case 337:
        p = Corner(TapeFace());
        BadgePlay(p, 13, 12);
        return p;
    case 338:
        p = Corner(TapeFace());
        BadgeChip(p, 12, 12);
        return p;
    case 339:
        p = PageFace();
        p = Corner(p);
        BadgeChip(p, 12, 12);
        return p;
    case 340:
        p = Corner(PageFace());
        Line(p, 14, 15, 17, 18, '#');
        Line(p, 14, 21, 17, 18, '#');
        for (int x = 18; x < 23; x++)
            Put(p, x, 21, '#');
        return p;
    case 341:
        return QuestionFace();
    case 342:
        return ConsoleFace();
    case 343:
        p = Blank24();
        Window(p);
        BadgeChip(p, 6, 8);
        return p;
    case 344:
        return SourceWindow('-', '-');
    case 345:
        return SourceWindow('-', 'n');
    case 346:
        return SourceWindow('n', 'n');
    case 347:
        return TraceFace('-');
    case 348:
        return TraceFace('n');
    case 349:
        p = Blank24();
        Cells(p, 1, 2, 3, 4, 5);
        for (int i = 0; i < 5; i++)
            Round(p, 18, 2 + 4 * i, 4, '#', 'r');
        return p;
    case 350:
        return StackFace();
    case 351:
        return RegisterFace();
    case 352:
        return ListFace();
    case 366:
        p = Corner(ChipFace(4, 4, 11), 12);
        BadgePlay(p, 13, 12);
        return p;
    case 367:
        p = Blank24();
        Line(p, 1, 5, 7, 11, '#');
        Line(p, 1, 17, 7, 11, '#');
        Line(p, 2, 5, 8, 11, '#');
        Line(p, 2, 17, 8, 11, '#');
        BadgePlay(p, 12, 6);
        return p;
    case 368:
        p = Blank24();
        BadgeChip(p, 0, 6);
        BadgeChip(p, 12, 6);
        ArrowRight(p, 8, 16, 3, 'b');
        ArrowLeft(p, 8, 16, 19, 'g');
        return p;
    case 369:
        p = Corner(SourceWindow('-', '-'));
        BadgePencil(p, 12, 12);
        return p;
    case 370:
        return AnimateFace();
    case 371:
        p = Corner(SourceLines());
        BadgeRefresh(p, 12, 12);
        return p;
    case 372:
        return WithWrench(RegisterFace());
    case 373:
        return WithWrench(SourceWindow('-', '-'));
    case 374:
        return WithWrench(TraceFace('-'));
    case 375:
        p = Corner(SourceLines(), 10);
        BadgeDisc(p, 0, 13);
        BadgePencil(p, 12, 12);
        return p;
    case 376:
        return ReturnFace();
    case 377:
        p = Corner(Glasses());
        BadgeCheck(p, 12, 12);
        return p;
    case 378:
        return ResetFace('g');
    case 379:
        p = Blank24();
        for (int i = 0; i < 18; i++)
            for (int k : {0, 1, 2}) {
                Put(p, 3 + i + k, 3 + i, 'r');
                Put(p, 20 - i - k, 3 + i, 'r');
            }
        return p;
    case 380:
        p = Corner(ListFace());
        BadgePencil(p, 12, 12);
        return p;
    case 381:
        p = Corner(ResetFace('g'));
        BadgeClock(p, 13, 13);
        return p;
    case 382:
        p = Blank24();
        for (int i = 0; i < 12; i++)
            for (int k : {0, 1}) {
                Put(p, 1 + i + k, 1 + i, 'r');
                Put(p, 12 - i - k, 1 + i, 'r');
            }
        BadgeClock(p, 13, 13);
        return p;
    case 383:
        p = Blank24();
        Letter(p, 1, 2, 'f', 'b');
        ArcArrow(p, 6, 16, 2, 10, 'b');
        BadgeMagnifier(p, 13, 13);
        return p;
    case 384:
        p = Corner(StackFace());
        for (int x = 12; x < 24; x++)
            Put(p, x, 12, ' ');
        BadgeMagnifier(p, 13, 13);
        p[1][1] = ' ';
        for (int y = 2; y < 12; y++)
            for (int x = 4; x < 12; x++)
                if (p[y][x] == 'k') p[y][x] = 'g';
        return p;
    case 385:
        return WithWrench(ListFace());
    case 386:
        p = Blank24();
        Window(p);
        Cells(p, 3, 7, 3, 3, 5);
        return p;
    case 387:
        return WithWrench(MemoryFace());
    case 388:
        p = MemoryFace();
        for (int y = 3; y < 24; y++)
            for (int x = 1; x < 22; x++)
                if (p[y][x] == 'w' || p[y][x] == 'n') p[y][x] = 'k';
        return p;
    case 389:
        p = MemoryFace();
        for (int y = 9; y < 13; y++)
            for (int x = 7; x < 11; x++)
                p[y][x] = 'y';
        return p;
    case 390:
        p = Blank24();
        Cells(p, 0, 0, 3, 3, 5);
        Cells(p, 8, 8, 3, 3, 5);
        return p;
    case 391:
        p = Corner(MemoryFace());
        BadgeMagnifier(p, 13, 13);
        for (int y = 9; y < 13; y++)
            for (int x = 7; x < 11; x++)
                p[y][x] = 'y';
        return p;
    case 392:
        p = Corner(MemoryFace());
        BadgeRefresh(p, 12, 12);
        return p;
    case 393:
        return BackgroundFace();
    case 394:
        p = Corner(ChipFace(4, 4, 11), 12);
        BadgeRefresh(p, 12, 12);
        return p;
    case 395:
        return ZoomFace(false, true, true);
    case 396:
        return ZoomFace(false, false, true);
    case 397:
        return ZoomFace(true, true, false);
    case 398:
        return ZoomFace(false, true, false);
    case 399:
        return ZoomFace(true, false, false);
    case 400:
        return ZoomFace(false, false, false);
    case 401:
        p = Corner(GraphFace());
        BadgeRefresh(p, 12, 12);
        return p;
    case 402:
        return WithWrench(GraphFace());
    case 403:
        return WithWrench(ConsoleFace());
    case 601:
        return CoverageFace(true);
    case 602:
        return CoverageFace(false);
    case 603:
        return ProfileFace();
    case 604:
        return HighlightFace();
    case 605:
        return ReferenceFace();
    case 900:
        return ExternalFace();
    default:
        break;
    }
    if (id >= 353 && id <= 365) return KernelWindowFace(id);
    if (id >= 800 && id <= 866) return KernelButtonFace(id);
    return Blank24();
}

Picture Mask(const Picture &image) {
    Picture m = image;
    for (std::string &row : m)
        for (char &c : row)
            c = c == ' ' ? ' ' : '#';
    return m;
}

// The characters of the colour table written below.
const char kInks[] = " #w-rRgbynkcp";

// A picture is written only if it has its size and uses the table's colours:
// an unknown character would end the resource compiler's run far from here.
bool Valid(int id, const Picture &p, int size) {
    bool ok = (int)p.size() == size;
    for (const std::string &row : p)
        ok = ok && (int)row.size() == size && row.find_first_not_of(kInks) == std::string::npos;
    if (!ok)
        std::fprintf(stderr, "uilicons: image %d is not a %d x %d picture in the table's colours\n",
                     id, size, size);
    return ok;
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
                 "    color('red') = 'r', color('red3') = 'R', color('dark green') = 'g', color('blue') = 'b',\n"
                 "    color('gold') = 'y', color('navy') = 'n', color('light goldenrod') = 'k',\n"
                 "    color('light sky blue') = 'c', color('purple') = 'p');\n"
                 "value uilicons_mask : color_table(background color = ' ', foreground color = '#');\n");
    std::vector<int> faces;
    for (int id = 301; id <= 403; id++)
        faces.push_back(id);
    for (int id = 601; id <= 605; id++)
        faces.push_back(id);
    for (int id = 800; id <= 866; id++)
        faces.push_back(id);
    faces.push_back(900);
    bool ok = true;
    for (int id : faces) {
        // The faces' red is a shade deeper than the breakpoint marker's, so
        // that the marker's colour on screen means a breakpoint and nothing
        // else.
        Picture p = Face(id);
        for (std::string &row : p)
            for (char &c : row)
                c = c == 'r' ? 'R' : c;
        ok = Valid(id, p, 24) && ok;
        Write(out, "uilicons_colours", id, p);
    }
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
    if (std::fclose(out) != 0 || !ok) {
        if (!ok)
            std::remove(argv[1]);
        else
            std::perror(argv[1]);
        return 1;
    }
    return 0;
}
