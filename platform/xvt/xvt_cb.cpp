// The clipboard: the X CLIPBOARD selection under Motif, a private buffer in
// the recording back end. The toolkit keeps the buffer a put hands over and
// the copy a get returns, until the next put, free or close.
#include <cstdlib>
#include <cstring>

#include "platform/xvt/xvt_be.h"

namespace {
bool cbOpen = false;
bool cbWriting = false;
char *allocated = nullptr;  // from xvt_cb_alloc_data, not yet put
char *fetched = nullptr;    // the last get's copy
}  // namespace

bool xvt_cb_open(bool writing) {
    if (cbOpen)
        return false;
    cbOpen = true;
    cbWriting = writing;
    return true;
}

void xvt_cb_free_data(void) {
    free(allocated);
    allocated = nullptr;
    free(fetched);
    fetched = nullptr;
}

bool xvt_cb_close(void) {
    if (!cbOpen)
        return false;
    xvt_cb_free_data();
    cbOpen = false;
    return true;
}

char *xvt_cb_alloc_data(long size) {
    if (!cbOpen || !cbWriting || size < 0)
        return nullptr;
    free(allocated);
    allocated = static_cast<char *>(calloc((size_t)size + 1, 1));
    return allocated;
}

bool xvt_cb_put_data(int format, const char *, long size, char *data) {
    if (!cbOpen || !cbWriting || format != CB_TEXT || !data || size < 0)
        return false;
    bool ok = xvtBe->cb_put(data, size);
    if (data == allocated) {
        free(allocated);
        allocated = nullptr;
    }
    return ok;
}

char *xvt_cb_get_data(int format, const char *, long *size) {
    if (size)
        *size = 0;
    if (!cbOpen || format != CB_TEXT)
        return nullptr;
    free(fetched);
    long n = 0;
    fetched = xvtBe->cb_get(&n);
    if (fetched && size)
        *size = n;
    return fetched;
}
