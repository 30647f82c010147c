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
//   2124-2170 (even)                  symbol-tree images, 16 x 16; the mask of
//                                     each is the next (odd) id, '#' opaque
#include <cstdio>
#include <cstdlib>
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

// Symbol-tree image: a small coloured tile with the id's last two digits.
Picture Tile(int id) {
    Picture p = Blank(16, 16);
    static const char kColours[] = "rgbyn";
    char fill = kColours[(id / 2) % 5];
    for (int y = 1; y < 15; y++)
        for (int x = 1; x < 15; x++)
            p[y][x] = fill;
    Frame(p, '#');
    std::string digits = std::to_string(id % 100);
    if (digits.size() < 2)
        digits = "0" + digits;
    Number(p, 4, 5, digits, 'w');
    return p;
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
                 "    color('gold') = 'y', color('navy') = 'n');\n"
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
        Picture p = Tile(id);
        Write(out, "uilicons_colours", id, p);
        Write(out, "uilicons_mask", id + 1, Mask(p));
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
