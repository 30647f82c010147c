// The GUI's answers to the kernel awareness's calls up (rtos/hooks.h): a
// library's command lines as a window's, the busy pointer, memory windows,
// the windows' controls, the kernel menu items, the kernel windows and the
// picture buttons of the toolbars.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs, so every program gets
// the windows' bodies; what -nw answers stays in the defaults
// (rtos/hooks.cpp).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gui/datawin/datawin.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/pictbutton.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_ppm.h"
#include "rtos/hooks.h"
#include "rtos/kdi.h"
#include "support/files.h"

static_assert(int(KDI_PICTURE_FIRST_ID) == int(PICTBUTTON_FIRST_USER_ID) &&
              int(KDI_PICTURE_LAST_ID) == int(PICTBUTTON_MAX_ID));

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

int gui_run_line(const char *text) { return HandleWinCmdInput(nullptr, text); }

void gui_update_controls(void) { UpdateControls(nullptr); }

void gui_remove_menu_items(void) { RemoveMenuItems(MENU_ITEMS_KERNEL); }

// A close event to one kernel window that still has its record and is
// alive; anything else, and a refused dispatch, is reported and the walk
// goes on.
void close_window(WINDOW win, void *) {
    CellData *cd = win ? cell_data_of_window(win) : nullptr;
    if (!cd || !window_is_alive(cd->window_id) || alive_window_from_window_id(cd->window_id) != win) {
        kdi_report(KDI_LEVEL_ERROR, "Internal error");
        return;
    }
    EVENT ev{};
    ev.type = E_CLOSE;
    if (xvt_win_dispatch_event(win, &ev) == -1)
        kdi_report(KDI_LEVEL_ERROR, "Internal error");
}

void gui_close_windows(void) { cell_for_all_class_windows("KDI_window", close_window, nullptr); }

// An image columns wide and rows high from pixel text: groups of six hex
// digits (0xRRGGBB), row by row; a group that does not parse is black.
// Groups beyond rows × columns are ignored. Null when it cannot be made.
XVT_IMAGE image_from_pixels(int rows, int columns, const char *pixels, size_t length) {
    XVT_IMAGE image = xvt_image_create(XVT_IMAGE_RGB, (short)columns, (short)rows, 0);
    if (!image)
        return nullptr;
    size_t count = (size_t)rows * (size_t)columns;
    for (size_t k = 0; k < count && length > 0; k++) {
        char group[7] = {};
        size_t n = length < 6 ? length : 6;
        std::memcpy(group, pixels, n);
        pixels += n;
        length -= n;
        unsigned long rgb = 0;
        COLOR colour = std::sscanf(group, "%lx", &rgb) == 1 ? (COLOR)(rgb & 0xFFFFFFUL) : COLOR_BLACK;
        xvt_image_set_pixel(image, PNT{(short)(k / (size_t)columns), (short)(k % (size_t)columns)}, colour);
    }
    return image;
}

// The image of a file named by the path, else by the same name in the
// program's directory; null when neither can be read as an image.
XVT_IMAGE image_from_file(const char *path) {
    if (silent_exists(path))
        return xvt_image_read_ppm(path);
    std::unique_ptr<char, FreeDeleter> beside(BinAbsPathName(path));
    if (beside && silent_exists(beside.get()))
        return xvt_image_read_ppm(beside.get());
    return nullptr;
}

// The image under the id with its help text; a refused image is destroyed.
int register_image(XVT_IMAGE image, int id, const char *help) {
    if (!image)
        return 0;
    if (!pictbutton_register_image(image, id)) {
        xvt_image_destroy(image);
        return 0;
    }
    if (help)
        pictbutton_register_help_text(help, id);
    return 1;
}

int gui_picture_from_pixels(int id, int rows, int columns, const char *pixels, size_t length,
                            const char *help) {
    return register_image(image_from_pixels(rows, columns, pixels, length), id, help);
}

int gui_picture_from_file(int id, const char *path, const char *help) {
    return register_image(image_from_file(path), id, help);
}

struct Install {
    Install() {
        rtos_hooks.run_line = gui_run_line;
        rtos_hooks.pointer_busy = mouse_pointer_suspended;
        rtos_hooks.pointer_normal = mouse_pointer_activated;
        rtos_hooks.memory_window = handle_launch_memory_window_by_command;
        rtos_hooks.update_controls = gui_update_controls;
        rtos_hooks.add_menu_items = AddKdiMenuItems;
        rtos_hooks.remove_menu_items = gui_remove_menu_items;
        rtos_hooks.close_windows = gui_close_windows;
        rtos_hooks.picture_from_pixels = gui_picture_from_pixels;
        rtos_hooks.picture_from_file = gui_picture_from_file;
    }
} install;

}  // namespace
