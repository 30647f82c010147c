// The framework's built-in test: two popup menus, a button, a frame of radio
// buttons and the window "test-win" that uses them, each text defined on
// its own, then the window opened.
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"

namespace {

// Each entry is one complete definition in the form name = kind [ attributes ] [ members ], and
// the entries refer to each other by name, so renaming one means changing its uses too: test-win
// takes ok-button and radio_frame as members and names popup and popup2 as context-id. Variable
// names tie controls together in the same way: the checkbox with var 'check' pairs with
// radio_frame's visible 'check', 'check2' pairs with the enable of both radio buttons, and these
// share var 'radio' with the values #t and #f.
const char *const kTexts[] = {
    "popup  = menu [ title 'Popup Menu' ] [ ('Item #1', 1), (), ('Item #2', 2) ]",
    "popup2 = menu [ title 'Popup Menu' ] [ ('Hello World', 1), ('How Are You?', 2), ('Thank You!', 3), (),('Way too Cool', 4),('(Shut Up', 5) ]",
    "ok-button = button [ title 'OK', var 'ok', value '1' ]",
    "radio_frame = frame [ title 'Select a button', relief 'groove', visible 'check' ] [                     ([top,expand-x,fill], checkbox [title 'Enable the radiobuttons', var 'check2']),                     ([top,expand-x,fill,anchor-w], radiobutton [title 'This is a radiobutton',                                                        var 'radio', value '#t',enable 'check2']),                     ([top,expand-x,fill,anchor-w], radiobutton [title 'This is also a radiobutton',                                                        var 'radio', value '#f',enable 'check2']) ]",
    "test-win  = window [ min-x 40,min-y 50,max-x 500,max-y 400,resize,iconize, title 'Test window', context-id 'popup' ]\n                   [ ([left,expand-y,fill], vscroll),\t\t      ([expand-x,bottom,anchor-se,pad-x 2, pad-y 2], toggle-button                           [ title 'A Very Long Toggle Button Name', context-id 'popup2' ]),                     ([expand-y,left,fill,anchor-center], ok-button),                     ([top,expand-x,fill], checkbox [title 'Show the radiobuttons', var 'check']),                     ([top,expand-x,fill], radio_frame),                     ([top,expand-x,fill], text [title 'Hello World!']),                     ([top,expand-x,fill], entry),                     ([bottom,expand-x,fill], progress-bar [title 'Progress']),                     ([bottom,expand,anchor-center], button [up-image '#2101', down-image '#2111', flat, var 'on-off' ]) ]",
};

}  // namespace

// Uses the same two calls that the requests "define" and "open" end in, but directly, without
// setting a request variable.
WINDOW gui_test(void) {
    // Goes in table order, so the menus, the button and the frame are handed over before test-win,
    // which names them.
    for (const char *text : kTexts)
        wd_define(text);
    // The name must match the one at the start of the last text. The result goes to the caller
    // unchecked; OpenRequest treats a zero window from this call as nothing opened.
    return wf_new("test-win", nullptr, nullptr, nullptr, 0);
}
