// Whether a window's toolbar buttons draw their pictures, on the recording
// back end: a button left without the picture buttons' handler draws a
// blank face, which only its drawing log shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "gui/shell/pictbutton.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"

namespace toolbar_testing {

// Gives each id an image for its button to draw.
inline void RegisterPictures(std::initializer_list<int> ids) {
    for (int id : ids)
        pictbutton_register_image(xvt_image_create(XVT_IMAGE_RGB, 20, 20, 0), id);
}

// Each button's repaint draws an image.
inline void ExpectButtonsDrawPictures(WINDOW toolbar, std::initializer_list<int> ids) {
    for (int id : ids) {
        WINDOW button = toolbar_get_ctl_window(toolbar, id);
        ASSERT_NE(button, nullptr) << id;
        xvt_test_log_take();
        xvt_dwin_invalidate_rect(button, nullptr);
        xvt_dwin_update(button);
        std::vector<std::string> log = xvt_test_log_take();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string &l) { return l.rfind("image ", 0) == 0; }))
            << "button " << id << " drew no picture";
    }
}

}  // namespace toolbar_testing
