// Graph-window data: what a transform run leaves (points) and what a screen
// run leaves (drawing text), and the window measures a screen run may read.
#pragma once

#include "plot/qel_frame.h"

// 1 when the point was appended to the run's points, else 0.
int qel_add_data_pair(qel_eval_context *context, double x, double y);
// 1 when the text was appended to the run's drawing text; 0 for no text or no
// client data.
int qel_script_append(qel_eval_context *context, const char *text);
// An integer attribute of the running screen script's window.
int qel_get_attribute(qel_eval_context *context, const char *name, long *value);
// A font measure of text in that window; 0 when the name or the text is missing.
int qel_get_text_attribute(qel_eval_context *context, const char *name, const char *text,
                           long *value);
