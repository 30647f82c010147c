// Until the source window's drawing routines are built: the coloured line
// the cell window's toolbar strip needs.
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM void DrawColoredLine(WINDOW win, int x1, int y1, int x2, int y2, COLOR color) {
    DRAW_CTOOLS saved, tools;
    xvt_dwin_get_draw_ctools(win, &saved);
    xvt_app_get_default_ctools(&tools);
    tools.pen.color = color;
    tools.pen.pat = PAT_SOLID;
    tools.pen.width = 1;
    xvt_dwin_set_draw_ctools(win, &tools);
    xvt_dwin_draw_set_pos(win, PNT{xvt_coord(y1), xvt_coord(x1)});
    xvt_dwin_draw_line(win, PNT{xvt_coord(y2), xvt_coord(x2)});
    xvt_dwin_set_draw_ctools(win, &saved);
}
