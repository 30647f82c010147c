// The registry of user picture-button images and help texts: ids 1000 to
// 1999 are defined at run time (by a kernel-awareness library) and shown by
// the toolbars of windows that carry such buttons.
#pragma once

#include "platform/xvt/xvt.h"

enum { PICTBUTTON_MAX_ID = 1999, PICTBUTTON_FIRST_USER_ID = 1000 };

// Stores the image under the id (0 to 1999), taking it over; an image
// registered under the id before is destroyed. 1 when stored; 0 for a null
// image or an id out of range (the caller keeps the image then).
int pictbutton_register_image(XVT_IMAGE image, int id);
// Stores a copy of a non-empty text as the help text of user id (1000 to
// 1999), replacing one stored before; an empty or null text stores nothing.
void pictbutton_register_help_text(const char *text, int id);
// What is stored under the id; null when nothing is.
XVT_IMAGE pictbutton_image(int id);
const char *pictbutton_help_text(int id);
