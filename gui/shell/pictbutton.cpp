// The registry of picture-button images by button id and of the help texts
// of user picture buttons. Both only grow during a run; a re-registered id
// gives up its old image.
#include "gui/shell/pictbutton.h"

#include <string>
#include <vector>

namespace {

// Slot per button id; images owned by the registry, destroyed with it at
// the end of the run.
struct ImageSlots : std::vector<XVT_IMAGE> {
    ~ImageSlots() {
        for (XVT_IMAGE image : *this)
            xvt_image_destroy(image);
    }
};
ImageSlots vImages;
// Slot per user id (id minus 1000); empty: none.
std::vector<std::string> vHelpTexts;

}  // namespace

int pictbutton_register_image(XVT_IMAGE image, int id) {
    if (!image || id < 0 || id > PICTBUTTON_MAX_ID)
        return 0;
    if (vImages.empty())
        vImages.assign(PICTBUTTON_MAX_ID + 1, nullptr);
    if (vImages[(size_t)id] != image)
        xvt_image_destroy(vImages[(size_t)id]);
    vImages[(size_t)id] = image;
    return 1;
}

void pictbutton_register_help_text(const char *text, int id) {
    if (!text || !*text || id < PICTBUTTON_FIRST_USER_ID || id > PICTBUTTON_MAX_ID)
        return;
    size_t slot = (size_t)(id - PICTBUTTON_FIRST_USER_ID);
    if (vHelpTexts.size() <= slot)
        vHelpTexts.resize(slot + 1 < 25 ? 25 : slot + 1);
    vHelpTexts[slot] = text;
}

XVT_IMAGE pictbutton_image(int id) {
    if (id < 0 || (size_t)id >= vImages.size())
        return nullptr;
    return vImages[(size_t)id];
}

const char *pictbutton_help_text(int id) {
    if (id < PICTBUTTON_FIRST_USER_ID)
        return nullptr;
    size_t slot = (size_t)(id - PICTBUTTON_FIRST_USER_ID);
    if (slot >= vHelpTexts.size() || vHelpTexts[slot].empty())
        return nullptr;
    return vHelpTexts[slot].c_str();
}
