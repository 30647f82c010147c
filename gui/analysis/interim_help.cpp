// Until the graph windows are built no title names one.
#include "gui/analysis/sgw.h"
#include "support/compiler.h"

QPK_INTERIM graph_win_data *sgw_search_win_by_name(const char *) { return nullptr; }
