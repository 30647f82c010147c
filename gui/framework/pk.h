// The packer: the geometry manager of frames. An ordered list of parcels,
// each with a requested size and placement flags, is laid out in a
// rectangle: every parcel takes a strip from one side of the free space
// (the cavity); consecutive top/bottom parcels form a vertical run,
// consecutive left/right parcels a horizontal one, and a change of side
// nests the new run inside the strip of the parcel that made it. Space left
// at the end of a run goes to the run's parcels by their expand weights,
// within their maximum sizes. The packer only computes; it moves nothing.
//
// Coordinates are ints inside; a rectangle written out is clamped into the
// toolkit's 16-bit range.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/xvt/xvt.h"

// Placement flags: the bit values of the placement options of window
// definitions.
enum : uint32_t {
    PK_ANCHOR_W = 0x1,
    PK_ANCHOR_E = 0x2,
    PK_ANCHOR_N = 0x4,
    PK_ANCHOR_S = 0x8,
    PK_ANCHOR_NW = 0x10,
    PK_ANCHOR_NE = 0x20,
    PK_ANCHOR_SW = 0x40,
    PK_ANCHOR_SE = 0x80,
    PK_ANCHOR_CENTER = 0x100,
    PK_FILL_X = 0x200,
    PK_FILL_Y = 0x400,
    PK_FILL = PK_FILL_X | PK_FILL_Y,
    PK_LEFT = 0x800,
    PK_RIGHT = 0x1000,
    PK_TOP = 0x2000,
    PK_BOTTOM = 0x4000,
    PK_HIDDEN = 0x8000,
    PK_EXPAND_X = 0x10000,
    PK_EXPAND_Y = 0x20000,
    PK_EXPAND = PK_EXPAND_X | PK_EXPAND_Y,
};

// What pk_parcel_rect gives: the cell less the internal pads, the anchored
// rectangle with them, the cell itself.
enum { PK_RECT_INNER = 0, PK_RECT_ANCHORED = 1, PK_RECT_CELL = 2 };

// One parcel. A maximum of 0 is none.
struct pk_parcel_t {
    int id;  // the owner's (frames: the member number)
    uint32_t flags;
    int cellY, cellX, cellWidth, cellHeight;  // set by pk_pack
    int reqWidth, reqHeight;
    int maxWidth, maxHeight;
    int ipadX, ipadY;  // added on both sides inside the cell
    int padX, padY;    // kept free on both sides outside it
    int weightX, weightY;
};

struct pk_t {
    int top, left, width, height;       // the packed area, set by pk_pack
    std::vector<pk_parcel_t *> parcels;  // in packing order; null: an empty slot
};

// An empty packer (area 0, 0, 0, 0); null without memory.
pk_t *pk_new(void);
void pk_delete(pk_t *pk);
// Adds a parcel at the end: cell (0, 0) of the requested size, no maximum,
// no pads, weight 100 in each direction that the flags expand. The position
// (the slot count before), -1 for a null packer or without memory.
int pk_append(pk_t *pk, int id, int width, int height, uint32_t flags);
// The new parcel at the position: later slots move up when it is inside the
// list; past the end it is stored there, with empty slots in between. The
// position, -1 for a null packer, a negative position or without memory.
int pk_insert(pk_t *pk, int pos, int id, int width, int height, uint32_t flags);
// Removes the slot; later ones move down.
void pk_remove(pk_t *pk, int pos);
void pk_hide(pk_t *pk, int pos);
void pk_show(pk_t *pk, int pos);
// 1 when a parcel is there and not hidden.
int pk_visible(pk_t *pk, int pos);
void pk_pad(pk_t *pk, int pos, int ipadX, int ipadY, int padX, int padY);
// Sets both weights; a non-zero weight also sets its expand flag, a zero one
// leaves the flag.
void pk_expand(pk_t *pk, int pos, int weightX, int weightY);
void pk_size(pk_t *pk, int pos, int width, int height);
void pk_maxsize(pk_t *pk, int pos, int maxWidth, int maxHeight);
// The position of the first parcel with the id; -1 when none.
int pk_index(pk_t *pk, int id);
// The id of the parcel there; -1 when none.
int pk_id(pk_t *pk, int pos);
pk_parcel_t *pk_get_parcel(pk_t *pk, int pos);
// The packed area; 1 when it is not empty. 0 without writing for null
// arguments.
int pk_rect(pk_t *pk, RCT *rct);
// The parcel's rectangle in the mode (PK_RECT_*); 1 when usable. A hidden
// parcel is at -10000, -10000 with its requested size (0).
int pk_parcel_rect(pk_t *pk, int pos, RCT *rct, int mode);
// Places every parcel in the area. Without an area (or with the grow flag)
// the area grows until everything fits: 1 when it did not have to, 0 when
// it grew or could not grow enough; 0 for a null packer.
int pk_pack(pk_t *pk, const RCT *area, int grow);
