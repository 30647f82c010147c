// Minimal body of the framework's request listener until it is built: no
// request is carried out.
#include "gui/framework/gs.h"
#include "support/compiler.h"

QPK_INTERIM void gr_listen_request(const char *, str_t *, void *) {}
