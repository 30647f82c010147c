// Images of the resource file converted for X: colour and image caches that
// live until the application quits.
#pragma once

// Empties the colour and image caches (at application quit).
void qpk_image_destroy_data(void);
