// Cell area geometry: description lists, the area built from them, and the
// lookups from window coordinates to grid elements and back.
#include "gui/shell/cell/cellarea.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gui/shell/notify.h"

namespace {

// Only the head of a list carries the record's reference, so releasing it must free the whole
// chain. The next pointer is read before its piece is freed. A name lies in the same allocation as
// its piece and goes with it.
void FreeDescription(void *object) {
    CellDescription *p = static_cast<CellDescription *>(object);
    while (p) {
        CellDescription *next = p->next;
        free(p);
        p = next;
    }
}

// Both offset arrays lie in the same block as the area, so one free releases everything.
void FreeArea(void *object) { free(object); }

void Warn(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// Only the upper end is clamped: every caller here passes a value that is already zero or more.
int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : (int32_t)v; }

// Appends a piece to the list held in *head (the first piece holds the one
// reference the record keeps).
void AddPiece(CellData *r, CellDescription **head, int count, int size, int value, const char *name) {
    // Rejecting negatives here lets Sizes add up counts without the total ever shrinking. A zero
    // value passes, because it marks the closing piece.
    if (count < 0 || size < 0 || value < 0) {
        Warn("Warning: description piece with a negative count, size or value ignored\n");
        return;
    }
    // A closing piece adds its separator whatever its count says.
    if (count == 0 && value != 0)
        return;
    // Room for the name and its terminator follows the piece in one allocation; the piece keeps
    // its own copy of the text.
    size_t nameLen = name ? strlen(name) + 1 : 0;
    CellDescription *p = static_cast<CellDescription *>(calloc(1, sizeof *p + nameLen));
    if (!p)
        cell_die(1, "Out of memory\n");
    p->rc.free_function = FreeDescription;
    p->count = count;
    // The margin is read when the piece is added, so changing it later leaves earlier pieces as
    // they were. With a margin of 0, a size of 1 is stored as 3.
    p->size = r->separator_margin == 0 ? Saturate((int64_t)size + 2) : size;
    p->value = value;
    if (name) {
        p->name = reinterpret_cast<char *>(p + 1);
        memcpy(p->name, name, nameLen);
    }
    if (!*head) {
        *head = static_cast<CellDescription *>(increment_reference_count(p));
        return;
    }
    // Pieces go to the tail, so the order of the add calls is the order of the elements along the
    // axis.
    CellDescription *last = *head;
    while (last->next)
        last = last->next;
    last->next = p;
}

// The element sizes of one axis into a new array (*sizes, *n); false after
// the fatal path. cellSize gives a cell's size for a piece.
template <typename CellSize>
bool Sizes(CellDescription *list, int32_t **sizes, int32_t *n, CellSize cellSize) {
    // The first pass counts elements, the second fills them. A piece of count 3, size 1, value 5
    // followed by a closing piece of size 1 gives 3 * 2 + 1 = 7 elements: 1, 5, 1, 5, 1, 5, 1.
    int64_t count = 0;
    bool closed = false;
    for (CellDescription *p = list; p; p = p->next) {
        if (p->value != 0) {
            count += 2 * (int64_t)p->count;
        } else {
            count += 1;
            closed = true;
            if (p->next)
                Warn("Warning: close before end of description\n");
        }
        if (count > INT32_MAX - 1)
            break;
    }
    if (!closed && list)
        Warn("Warning: description is not closed\n");
    // The limit is one below INT32_MAX because an axis of n elements needs n + 1 offsets, and that
    // number must still fit in 32 bits.
    if (count > INT32_MAX - 1)
        cell_die(1, "Out of memory...\n");
    *sizes = nullptr;
    *n = (int32_t)count;
    // An empty description leaves a null array and a count of 0, from which NewArea builds an axis
    // with no elements.
    if (count < 1)
        return true;
    int32_t *s = static_cast<int32_t *>(malloc((size_t)count * sizeof *s));
    if (!s)
        cell_die(1, "Out of memory...\n");
    int64_t filled = 0;
    for (CellDescription *p = list; p && filled < count; p = p->next) {
        if (p->value != 0) {
            // The size is worked out once per piece, so a named column measures its text once
            // however many cells it has.
            int32_t cell = cellSize(p);
            // Each turn writes a separator and a cell, so two free places are needed before it
            // starts.
            for (int32_t i = 0; i < p->count && filled + 1 < count; i++) {
                s[filled++] = p->size;
                s[filled++] = cell;
            }
        } else {
            s[filled++] = p->size;
        }
    }
    if (filled != count) {
        free(s);
        cell_die(1, "Internal error: description assertion failed...\n");
    }
    *sizes = s;
    return true;
}

// Turns element sizes into running edge offsets: widths 1, 5, 1 become 0, 1, 6, 7. Element i spans
// offsets i to i + 1, hence one more offset than elements. The leading 0 comes from calloc, and a
// negative size counts as 0.
CellArea *NewArea(int originX, int originY, const int32_t *widths, int32_t nx, const int32_t *heights,
                  int32_t ny) {
    if (nx < 0)
        nx = 0;
    if (ny < 0)
        ny = 0;
    size_t bytes = sizeof(CellArea) + ((size_t)nx + 1 + (size_t)ny + 1) * sizeof(int32_t);
    CellArea *a = static_cast<CellArea *>(calloc(1, bytes));
    if (!a)
        cell_die(1, "Out of memory...");
    a->rc.free_function = FreeArea;
    a->nx = nx;
    a->ny = ny;
    a->origin_x = (int16_t)originX;
    a->origin_y = (int16_t)originY;
    // Rows first: the column offsets end the allocation, so a read past
    // them is caught by the memory checkers.
    a->y_offsets = reinterpret_cast<int32_t *>(a + 1);
    a->x_offsets = a->y_offsets + ny + 1;
    // Saturating sums keep the offsets monotone whatever the sizes.
    for (int32_t i = 0; i < nx; i++)
        a->x_offsets[i + 1] = Saturate((int64_t)a->x_offsets[i] + std::max(widths[i], 0));
    for (int32_t i = 0; i < ny; i++)
        a->y_offsets[i + 1] = Saturate((int64_t)a->y_offsets[i] + std::max(heights[i], 0));
    return a;
}

// With origin 10 and offsets 0, 1, 6, 7, coordinate 12 is distance 2 and hits element 1.
// Coordinate 17 is distance 7, the far edge, which yields index 3 and is refused because n is 3.
int Lookup(int coord, int origin, const int32_t *offsets, int n, int *index) {
    int i = cell_area_offset_index(offsets, n, coord - origin);
    if (i < 0 || i >= n) {
        *index = -1;
        return 0;
    }
    *index = i;
    return 1;
}

}  // namespace

// With a name, value is a multiple of that text's width and padding is added; without one, value
// is the cell width itself, unpadded.
void cell_add_width_description(CellData *r, int count, int size, int value, const char *name) {
    if (r)
        AddPiece(r, &r->width_description, count, size, value, name);
}

// The value is a number of text lines, scaled by the line height when the area is built.
void cell_add_height_description(CellData *r, int count, int size, int value) {
    if (r)
        AddPiece(r, &r->height_description, count, size, value, nullptr);
}

CellData *cell_destroy_width_description(CellData *r) {
    if (r)
        r->width_description = static_cast<CellDescription *>(release_reference(r->width_description));
    return r;
}

CellData *cell_destroy_height_description(CellData *r) {
    if (r)
        r->height_description = static_cast<CellDescription *>(release_reference(r->height_description));
    return r;
}

// A null record means no padding. The size arrays are temporary, since NewArea keeps only the
// sums.
CellArea *cell_create_area_from_descriptions(WINDOW win, CellData *r, int lineHeight, int originX, int originY,
                                             CellDescription *widths, CellDescription *heights) {
    int padL = r ? r->pad_left : 0, padR = r ? r->pad_right : 0;
    int padT = r ? r->pad_top : 0, padB = r ? r->pad_bottom : 0;
    int32_t *ws = nullptr, *hs = nullptr;
    int32_t nx = 0, ny = 0;
    Sizes(widths, &ws, &nx, [&](const CellDescription *p) {
        if (!p->name)
            return p->value;
        // For value 10, a text width of 7 and padding of 2 on each side, the cell is 74 wide. The
        // 64-bit product cannot overflow, and negative padding cannot push the result below 0.
        int64_t w = (int64_t)p->value * xvt_dwin_get_text_width(win, p->name, -1) + padL + padR;
        return Saturate(std::max<int64_t>(w, 0));
    });
    Sizes(heights, &hs, &ny, [&](const CellDescription *p) {
        // Padding is added once per cell, not per line: 2 lines of 14 with padding 1 and 1 give
        // 30.
        int64_t h = (int64_t)p->value * lineHeight + padT + padB;
        return Saturate(std::max<int64_t>(h, 0));
    });
    CellArea *a = NewArea(originX, originY, ws, nx, hs, ny);
    free(ws);
    free(hs);
    return a;
}

CellArea *cell_create_area(int originX, int originY, const short *widths, int nx, const short *heights, int ny) {
    // A missing array makes its axis empty, whatever count was passed.
    nx = widths ? std::max(nx, 0) : 0;
    ny = heights ? std::max(ny, 0) : 0;
    // The extra element keeps the request above zero bytes, where malloc may return null without
    // having failed.
    int32_t *ws = static_cast<int32_t *>(malloc(((size_t)nx + 1) * sizeof *ws));
    int32_t *hs = static_cast<int32_t *>(malloc(((size_t)ny + 1) * sizeof *hs));
    if (!ws || !hs) {
        free(ws);
        free(hs);
        cell_die(1, "Out of memory...\n");
    }
    for (int i = 0; i < nx; i++)
        ws[i] = widths[i];
    for (int i = 0; i < ny; i++)
        hs[i] = heights[i];
    CellArea *a = NewArea(originX, originY, ws, nx, hs, ny);
    free(ws);
    free(hs);
    return a;
}

// Adds in 64 bits and stops at INT32_MAX, so an edge at a saturated offset does not wrap to a
// negative coordinate.
int cell_coord(int origin, int32_t offset) {
    int64_t v = (int64_t)origin + offset;
    return v > INT32_MAX ? INT32_MAX : (int)v;
}

// Expects count + 1 ascending offsets. Returns -1 before the first and count at or past the last,
// so callers must test both ends.
int cell_area_offset_index(const int32_t *offsets, int count, int d) {
    if (count < 0 || d < offsets[0])
        return -1;
    // The last of several elements that start at d wins: an empty element
    // is never hit.
    const int32_t *end = offsets + count + 1;
    // upper_bound finds the first offset greater than d, and the element starts one before it. For
    // offsets 0, 5, 5, 9 and d = 5 that is index 2, skipping the empty element 1.
    return (int)(std::upper_bound(offsets, end, d) - offsets) - 1;
}

int cell_get_area_x_index_from_x(CellArea *area, int x, int *index) {
    if (!area) {
        Warn("Warning: NULL area");
        *index = -1;
        return 0;
    }
    return Lookup(x, area->origin_x, area->x_offsets, area->nx, index);
}

int cell_get_area_y_index_from_y(CellArea *area, int y, int *index) {
    if (!area) {
        Warn("Warning: NULL area");
        *index = -1;
        return 0;
    }
    return Lookup(y, area->origin_y, area->y_offsets, area->ny, index);
}

// Both indices stay -1 unless both axes hit, so a caller never sees half an answer. A null point
// is looked up as 0, 0 after a warning.
int cell_get_area_indices_from_point(CellArea *area, const PNT *point, int *xIndex, int *yIndex) {
    *xIndex = -1;
    *yIndex = -1;
    if (!point)
        Warn("Warning: NULL point!");
    int x = -1;
    if (!cell_get_area_x_index_from_x(area, point ? point->h : 0, &x))
        return 0;
    if (!point)
        Warn("Warning: NULL point!");
    int y = -1;
    if (!cell_get_area_y_index_from_y(area, point ? point->v : 0, &y))
        return 0;
    *xIndex = x;
    *yIndex = y;
    return 1;
}

int cell_get_rectangle_from_area_indices(CellArea *area, RCT *rect, int xIndex, int yIndex) {
    if (!area || xIndex < 0 || xIndex >= area->nx || yIndex < 0 || yIndex >= area->ny) {
        // A refused index still fills the rectangle, with a small one at negative coordinates, so
        // the caller never reads stale values.
        cell_set_rectangle(rect, -100, -100, -90, -90);
        return 0;
    }
    // The right and bottom edges are the next element's left and top, so neighbours share an edge.
    // With origin 10 and offsets 0, 1, 6, 7, column 1 runs from 11 to 16.
    cell_set_rectangle(rect, cell_coord(area->origin_x, area->x_offsets[xIndex]),
                       cell_coord(area->origin_y, area->y_offsets[yIndex]),
                       cell_coord(area->origin_x, area->x_offsets[xIndex + 1]),
                       cell_coord(area->origin_y, area->y_offsets[yIndex + 1]));
    return 1;
}

// Accepting a null rectangle lets a caller use the index lookup above purely as a range check.
void cell_set_rectangle(RCT *rect, int left, int top, int right, int bottom) {
    if (rect)
        xvt_rect_set(rect, left, top, right, bottom);
}

void cell_set_point(PNT *point, int x, int y) {
    if (!point)
        return;
    point->h = xvt_coord(x);
    point->v = xvt_coord(y);
}
