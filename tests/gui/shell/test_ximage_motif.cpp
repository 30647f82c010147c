// X image conversion under Xvfb, on the tests' server (depth 24) and on a
// private server of depth 16: converted pixels, the colours of a 16-bit
// display (black and white without allocation, a failed allocation caching
// nothing), a drawn image read back from the server, and the image cache
// (one load per resource, none for an id without image, emptied at quit).
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/Shell.h>
#include <X11/Xlib.h>
#include <Xm/Xm.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "gui/shell/ximage.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

using xvfb_testing::Ms;

// A private Xvfb of another depth: started with -displayfd, so the display
// is known as soon as the server is ready for connections.
struct PrivateXvfb {
    pid_t pid = -1;
    std::string display;
    bool Start(int depth) {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 3);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::string screen = "320x240x" + std::to_string(depth);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-ac",
                   (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        long until = Ms() + 10000;
        while (Ms() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return false;
        display = ":" + number;
        return true;
    }
    ~PrivateXvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Test images by resource id, and how often each was loaded.
std::map<long, int> vLoads;
XVT_IMAGE LoadTestImage(long rid) {
    vLoads[rid]++;
    if (rid >= 900)
        return nullptr;
    XVT_IMAGE im = xvt_image_create(XVT_IMAGE_RGB, 4, 3, 0);
    for (short x = 0; x < 4; x++)
        for (short y = 0; y < 3; y++)
            xvt_image_set_pixel(im, PNT{y, x}, XVT_MAKE_COLOR(x * 60, y * 100, 200));
    return im;
}

int cXErrors;
int CountXError(Display *, XErrorEvent *) {
    cXErrors++;
    return 0;
}

class XImageMotif : public ::testing::Test {
protected:
    Display *dpy = nullptr;
    XtAppContext app = nullptr;
    Widget shell = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        dpy = static_cast<Display *>(xvt_motif_display());
        app = static_cast<XtAppContext>(xvt_motif_app_context());
        shell = Shell(dpy);
        vLoads.clear();
        qpk_image_load_res = LoadTestImage;
    }
    void TearDown() override {
        qpk_image_destroy_data();
        qpk_image_load_res = xvt_res_get_image;
        if (shell)
            XtDestroyWidget(shell);
        xvt_test_run_for(5);
    }
    Widget Shell(Display *d) {
        Widget s = XtVaAppCreateShell("ximage", "QpkXImageTest", topLevelShellWidgetClass, d, XmNwidth, 64,
                                      XmNheight, 64, XmNx, 0, XmNy, 0, nullptr);
        XtRealizeWidget(s);
        return s;
    }
    static XVT_IMAGE Image(const std::vector<COLOR> &colours) {
        XVT_IMAGE im = xvt_image_create(XVT_IMAGE_RGB, (short)colours.size(), 2, 0);
        for (short x = 0; x < (short)colours.size(); x++)
            for (short y = 0; y < 2; y++)
                xvt_image_set_pixel(im, PNT{y, x}, colours[(size_t)x]);
        return im;
    }
    bool Viewable(Widget w) {
        long until = Ms() + 3000;
        while (Ms() < until) {
            XWindowAttributes a;
            if (XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) && a.map_state == IsViewable)
                return true;
            xvt_test_run_for(5);
        }
        return false;
    }
};

const std::vector<COLOR> kColours = {0x000000, 0xffffff, 0xff0000, 0x00ff00, 0x0000ff, 0x123456, COLOR_GRAY};

TEST_F(XImageMotif, OnTwentyFourBitsAPixelIsItsColour) {
    ASSERT_EQ(DefaultDepth(dpy, DefaultScreen(dpy)), 24);
    XVT_IMAGE im = Image(kColours);
    XImage *xi = qpk_image_create_x_image_from_xvt_image(shell, im);
    ASSERT_NE(xi, nullptr);
    EXPECT_EQ(xi->depth, 24);
    EXPECT_EQ(xi->width, (int)kColours.size());
    EXPECT_EQ(xi->height, 2);
    for (size_t x = 0; x < kColours.size(); x++)
        for (int y = 0; y < 2; y++)
            EXPECT_EQ(XGetPixel(xi, (int)x, y), XVT_COLOR_RGB(kColours[x])) << x << "," << y;
    qpk_image_destroy_ximage(xi);
    EXPECT_EQ(qpk_image_create_x_image_from_xvt_image(nullptr, im), nullptr);
    EXPECT_EQ(qpk_image_create_x_image_from_xvt_image(shell, nullptr), nullptr);
    xvt_image_destroy(im);
}

TEST_F(XImageMotif, ADrawnImageReadsBackItsColours) {
    XtVaSetValues(shell, XmNbackground, BlackPixelOfScreen(XtScreen(shell)), nullptr);
    XtMapWidget(shell);
    ASSERT_TRUE(Viewable(shell));
    XVT_IMAGE im = Image(kColours);
    qpk_image_draw_x_image(shell, im, 0, 0, 10, 20);
    XSync(dpy, False);
    XImage *back = XGetImage(dpy, XtWindow(shell), 10, 20, (unsigned)kColours.size(), 2, AllPlanes, ZPixmap);
    ASSERT_NE(back, nullptr);
    for (size_t x = 0; x < kColours.size(); x++)
        EXPECT_EQ(XGetPixel(back, (int)x, 1) & 0xffffff, XVT_COLOR_RGB(kColours[x])) << x;
    XDestroyImage(back);
    qpk_image_draw_x_image(nullptr, im, 0, 0, 0, 0);
    qpk_image_draw_x_image(shell, nullptr, 0, 0, 0, 0);
    xvt_image_destroy(im);
}

TEST_F(XImageMotif, AResourceImageIsLoadedOnceAndCachedUntilQuit) {
    XImage *first = qpk_image_get_res(shell, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qpk_image_create_x_image_from_xvt_res(shell, 7), first);
    EXPECT_EQ(vLoads[7], 1);
    EXPECT_EQ(XGetPixel(first, 3, 2), XVT_COLOR_RGB(XVT_MAKE_COLOR(180, 200, 200)));
    // Installed under its id: Motif makes the pixmap of that name.
    Pixmap pm = qpk_image_create_x_pixmap_from_xvt_res(shell, 7);
    EXPECT_NE(pm, (Pixmap)QPK_IMAGE_NO_PIXMAP);
    EXPECT_EQ(qpk_image_pixmap_of_id(shell, 7), pm);
    XmDestroyPixmap(XtScreen(shell), pm);
    XmDestroyPixmap(XtScreen(shell), pm);
    EXPECT_EQ(vLoads[7], 1);
    // No image: null, nothing cached, so the next request asks again.
    EXPECT_EQ(qpk_image_get_res(shell, 904), nullptr);
    EXPECT_EQ(qpk_image_get_res(shell, 904), nullptr);
    EXPECT_EQ(vLoads[904], 2);
    EXPECT_EQ(qpk_image_create_x_pixmap_from_xvt_res(shell, 904), (Pixmap)QPK_IMAGE_NO_PIXMAP);
    EXPECT_EQ(qpk_image_create_x_pixmap_from_xvt_res(nullptr, 7), (Pixmap)QPK_IMAGE_NO_PIXMAP);
    EXPECT_EQ(qpk_image_pixmap_of_id(nullptr, 7), (Pixmap)QPK_IMAGE_NO_PIXMAP);
    // Quit empties the cache: the image is loaded anew.
    qpk_image_destroy_data();
    ASSERT_NE(qpk_image_get_res(shell, 7), nullptr);
    EXPECT_EQ(vLoads[7], 2);
}

TEST_F(XImageMotif, OnSixteenBitsColoursAreAllocatedAndCached) {
    PrivateXvfb server;
    ASSERT_TRUE(server.Start(16));
    int argc = 0;
    Display *d16 = nullptr;
    long until = Ms() + 5000;
    while (!d16 && Ms() < until) {
        d16 = XtOpenDisplay(app, server.display.c_str(), "ximage16", "QpkXImageTest", nullptr, 0, &argc, nullptr);
        if (!d16)
            xvt_test_run_for(10);
    }
    ASSERT_NE(d16, nullptr) << server.display;
    // Closed before the server ends, whatever the test's outcome.
    struct Closer {
        Display *d;
        Widget s = nullptr;
        ~Closer() {
            if (s)
                XtDestroyWidget(s);
            XtCloseDisplay(d);
        }
    } closer{d16};
    ASSERT_EQ(DefaultDepth(d16, DefaultScreen(d16)), 16);
    Widget s16 = Shell(d16);
    closer.s = s16;
    Colormap cmap = DefaultColormap(d16, DefaultScreen(d16));

    // Black and white never reach the server: a colormap that is not there
    // raises no error.
    XErrorHandler saved = XSetErrorHandler(CountXError);
    cXErrors = 0;
    EXPECT_EQ(qpk_image_alloc_color(d16, 0x7fffffff, 0x000000), 0u);
    EXPECT_EQ(qpk_image_alloc_color(d16, 0x7fffffff, 0xffffff), 0xffffu);
    XSync(d16, False);
    EXPECT_EQ(cXErrors, 0);
    // A failed allocation gives 0 and caches nothing.
    EXPECT_EQ(qpk_image_alloc_color(d16, 0x7fffffff, 0xff0000), 0u);
    XSync(d16, False);
    XSetErrorHandler(saved);
    unsigned long red = qpk_image_alloc_color(d16, cmap, 0xff0000);
    EXPECT_EQ(red, 0xf800u);
    EXPECT_EQ(qpk_image_alloc_color(d16, 0x7fffffff, 0xff0000), red);  // from the cache now

    XVT_IMAGE im = Image(kColours);
    XImage *xi = qpk_image_create_x_image_from_xvt_image(s16, im);
    if (!xi)
        xvt_image_destroy(im);
    ASSERT_NE(xi, nullptr);
    EXPECT_EQ(xi->depth, 16);
    EXPECT_EQ(xi->bytes_per_line, 16);  // 7 pixels of 2 bytes, padded to 32 bits
    for (size_t x = 0; x < kColours.size(); x++) {
        XColor want{};
        want.red = (unsigned short)(((kColours[x] >> 16) & 0xff) * 257);
        want.green = (unsigned short)(((kColours[x] >> 8) & 0xff) * 257);
        want.blue = (unsigned short)((kColours[x] & 0xff) * 257);
        unsigned long pixel = XGetPixel(xi, (int)x, 0);
        if (XVT_COLOR_RGB(kColours[x]) == 0)
            EXPECT_EQ(pixel, 0u);
        else if (XVT_COLOR_RGB(kColours[x]) == 0xffffff)
            EXPECT_EQ(pixel, 0xffffu);
        else {
            ASSERT_TRUE(XAllocColor(d16, cmap, &want));
            EXPECT_EQ(pixel, want.pixel) << x;
        }
    }
    qpk_image_destroy_ximage(xi);
    xvt_image_destroy(im);
    // The colour cache goes at quit; the server's pixels stay what they are.
    qpk_image_destroy_data();
    EXPECT_EQ(qpk_image_alloc_color(d16, cmap, 0xff0000), red);
}

}  // namespace
