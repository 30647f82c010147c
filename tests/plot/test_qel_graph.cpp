// Graph-window data: the growth of a run's point arrays, applying messages
// to a window's record, transform and screen runs posting through the
// window's event queue (applied only at the next pump, in posting order),
// their failures, window placement, the debug flags and the expression
// check; and a property test over random command sequences on three windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graph_testing.h"
#include "plot/qel_buffer.h"
#include "plot/qel_frame.h"
#include "plot/qel_vstr.h"

namespace {

// Adds n points as a run would, and tells the capacity they needed.
unsigned CapacityFor(int n)
{
    // Zeroed memory gives a count of 0 and null arrays, the state the growth starts from. The
    // capacity is kept in the run and not in the list, so it can still be read after the list is
    // freed.
    graph_points *points = static_cast<graph_points *>(calloc(1, sizeof(graph_points)));
    transform_run_data run = {QEL_RUN_TRANSFORM, 0, points, nullptr};
    qel_eval_context context;
    qel_init_eval_context(&context, 16, 4096, &run);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(qel_add_data_pair(&context, i, 2.0 * i), 1);
    EXPECT_EQ(run.points->count, n);
    if (n > 0) {
        EXPECT_EQ(run.points->x[n - 1], n - 1);
        EXPECT_EQ(run.points->y[n - 1], 2.0 * (n - 1));
    }
    qel_free_graph_points(run.points);
    return run.capacity;
}

TEST(GraphData, PointArraysGrowBy16ThenByHalfPlus16)
{
    // The capacity c grows to c + c/2 + 16 when a point no longer fits: 0, 16, 40, 76, 130. The
    // counts 17, 41 and 77 are the first that need the next step.
    EXPECT_EQ(CapacityFor(0), 0u);
    EXPECT_EQ(CapacityFor(1), 16u);
    EXPECT_EQ(CapacityFor(16), 16u);
    EXPECT_EQ(CapacityFor(17), 40u);
    EXPECT_EQ(CapacityFor(41), 76u);
    EXPECT_EQ(CapacityFor(77), 130u);
}

TEST(GraphData, ServicesRefuseTheWrongKindOfRun)
{
    qel_var_sized_string text;
    qel_init_var_sized_string(&text, 8);
    screen_run_data screen = {QEL_RUN_SCREEN, nullptr, &text, nullptr};
    qel_eval_context context;
    qel_init_eval_context(&context, 16, 4096, &screen);
    // The services read the kind of run from client_data, so a screen run cannot add points, and a
    // transform run cannot append text.
    EXPECT_EQ(qel_add_data_pair(&context, 1, 2), 0);
    EXPECT_EQ(qel_script_append(&context, "ab"), 1);
    EXPECT_EQ(qel_script_append(&context, nullptr), 0);
    long value = 0;
    EXPECT_EQ(qel_get_attribute(&context, "draw-area-x-size", &value), 0);  // no window
    transform_run_data transform = {QEL_RUN_TRANSFORM, 0, nullptr, nullptr};
    // Changing client_data is enough to switch the kind of run; the context itself need not be set
    // up again.
    context.client_data = &transform;
    EXPECT_EQ(qel_script_append(&context, "cd"), 0);
    EXPECT_EQ(qel_add_data_pair(&context, 1, 2), 0);  // no point list
    context.client_data = nullptr;
    EXPECT_EQ(qel_add_data_pair(&context, 1, 2), 0);
    EXPECT_EQ(qel_get_text_attribute(&context, "ascent", "x", &value), 0);
    // The two characters are from the one accepted append; the refused calls added nothing.
    EXPECT_EQ(text.length, 2);
    qel_free_var_sized_string(&text);
}

graph_win_user_data *Message(int kind)
{
    // The zeroed fields leave the pointers of the other message kinds null, so a test sets just
    // what its kind carries.
    auto *m = static_cast<graph_win_user_data *>(calloc(1, sizeof(graph_win_user_data)));
    m->kind = kind;
    return m;
}

TEST(GraphData, ApplyingAMessageTellsWhatTheWindowDoes)
{
    graph_win_data *record = sgw_new_graph_win_data("w");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name, "w");

    graph_win_user_data *m = Message(GRAPH_MSG_POINTS);
    m->points = static_cast<graph_points *>(calloc(1, sizeof(graph_points)));
    graph_points *points = m->points;
    EXPECT_EQ(sgw_add_user_data_to_graph_win_data(record, m), GRAPH_APPLY_RECOMPUTE);
    // The record takes over the list itself, not a copy. The message belongs to the call as well,
    // so the test frees neither.
    EXPECT_EQ(record->points, points);

    // The second message replaces the path and arguments of the first. Both are stored whatever
    // the flag is, and the flag decides whether a recompute is asked for.
    for (int flag : {1, 0}) {
        m = Message(GRAPH_MSG_SCREEN_SCRIPT);
        // The path is a heap copy because the record takes it over and releases it later.
        m->screen_script_path = strdup("s.qel");
        const char *texts[] = {"\"t"};
        m->screen_script_args = qel_make_script_arg_list(texts, 1);
        m->recompute = flag;
        EXPECT_EQ(sgw_add_user_data_to_graph_win_data(record, m),
                  flag ? GRAPH_APPLY_RECOMPUTE : GRAPH_APPLY_NOTHING);
        EXPECT_STREQ(record->screen_script_path, "s.qel");
    }

    m = Message(GRAPH_MSG_DRAWING_TEXT);
    m->drawing_text = strdup("line 0 0 1 1\n");
    EXPECT_EQ(sgw_add_user_data_to_graph_win_data(record, m), GRAPH_APPLY_REDRAW);
    EXPECT_STREQ(record->drawing_text, "line 0 0 1 1\n");

    // A message of unknown kind changes nothing, but it is handed over like the others and not
    // freed here.
    EXPECT_EQ(sgw_add_user_data_to_graph_win_data(record, Message(7)), GRAPH_APPLY_NOTHING);
    EXPECT_EQ(sgw_add_user_data_to_graph_win_data(record, nullptr), GRAPH_APPLY_NOTHING);
    // Without a record the message and what it carries are released.
    m = Message(GRAPH_MSG_DRAWING_TEXT);
    m->drawing_text = strdup("lost");
    EXPECT_EQ(sgw_add_user_data_to_graph_win_data(nullptr, m), GRAPH_APPLY_NOTHING);
    sgw_destroy_graph_win_data(record);
    sgw_destroy_graph_win_data(nullptr);
}

// A transform script: it sums the buffer in arg1, prints the sum under the label in arg2 and adds
// one point at x = 0. It thus shows both immediate output and posted data.
const char *const kSum =
    "{ int i; double s; s = 0;"
    "  for (i = 0; i < upperbound(arg1); i++) { s += arg1[i]; }"
    "  printf(\"%s %d values, sum %f\\n\", arg2, upperbound(arg1), s);"
    "  add_point(0, s); }";
// A screen script: it reads y[0], so it needs at least one point, and it asks the window for its
// drawing area.
const char *const kShow =
    "{ printf(\"%d points, y0 %f, area %d x %d\\n\", upperbound(y), y[0],"
    "  get_attr(\"draw-area-x-size\"), get_attr(\"draw-area-y-size\")); }";

// The fixture writes the scripts to files and makes the buffer $u, whose values add up to 30 + 55
// + 91 = 176. The base is set up first and torn down last, because Write and the buffers rely on
// it.
class GraphRun : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        Write("sum.qel", kSum);
        Write("show.qel", kShow);
        Write("none.qel", "{ }");
        // This script parses and fails when it is evaluated, so the error shows up at the run and
        // not when the file is loaded.
        Write("bad.qel", "{ outd(1 / 0); }");
        qel_buffer *b = qel_buffer_set_size("$u", 3);
        b->values[0] = 30;
        b->values[1] = 55;
        b->values[2] = 91;
    }
    void TearDown() override
    {
        qel_buffer_delete("$u");
        GraphTest::TearDown();
    }
};

TEST_F(GraphRun, TheTransformRunsNowAndItsPointsArriveAtThePump)
{
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"total"}), 1);
    // The output is there before a pump, so the transform runs inside the command; its points are
    // what waits in the queue.
    EXPECT_EQ(out, "total 3 values, sum 176.000000\n");
    graph_win_data *record = Open("g");
    ASSERT_NE(record, nullptr);  // the graph command opened the window
    EXPECT_EQ(record->points, nullptr);
    Pump();
    ASSERT_NE(record->points, nullptr);
    ASSERT_EQ(record->points->count, 1);
    EXPECT_EQ(record->points->y[0], 176.0);
    // No screen script yet: nothing is drawn.
    EXPECT_EQ(record->drawing_text, nullptr);
}

TEST_F(GraphRun, TheScreenScriptDrawsOnlyIntoTheDrawingText)
{
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"total"}), 1);
    // Both messages are now queued, points first. The pump applies them in that order, so the
    // script finds its data.
    ASSERT_EQ(GraphM("g", "show.qel", 1), 1);
    // This drops what the transform printed, so that the next check concerns the screen script
    // alone.
    out.clear();
    Pump();
    EXPECT_EQ(out, "");
    graph_win_data *record = Open("g");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->drawing_text, nullptr);
    EXPECT_STREQ(record->drawing_text, "1 points, y0 176.000000, area 400 x 300\n");

    // With echoing the text is shown as well; a new transform recomputes.
    qel_graph_window_set_debug_mode("1");
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"again"}), 1);
    // Debug mode also prints lines during the command itself. They are cleared here to leave the
    // echoed script text.
    out.clear();
    Pump();
    EXPECT_EQ(out, "<script> 1 points, y0 176.000000, area 400 x 300\n");
}

TEST_F(GraphRun, AScreenScriptWithoutRecomputeWaitsForTheNextOne)
{
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"t"}), 1);
    Pump();
    // With the flag 0 the script is stored and not run, although points are already there. The
    // next points message runs it.
    ASSERT_EQ(GraphM("g", "show.qel", 0), 1);
    Pump();
    graph_win_data *record = Open("g");
    EXPECT_STREQ(record->screen_script_path, "show.qel");
    EXPECT_EQ(record->drawing_text, nullptr);
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"t"}), 1);
    Pump();
    EXPECT_NE(record->drawing_text, nullptr);
}

TEST_F(GraphRun, ATransformWithoutPointsPostsAnEmptyList)
{
    ASSERT_EQ(Graph("g", "none.qel"), 1);
    Pump();
    graph_win_data *record = Open("g");
    // A list with count 0 says that a transform ran and found nothing; null says that none has
    // arrived yet.
    ASSERT_NE(record->points, nullptr);
    EXPECT_EQ(record->points->count, 0);
    EXPECT_EQ(record->x_virtual_size, SGW_VIRTUAL_SIZE);
    EXPECT_EQ(record->x_zoom, 1.0);
}

TEST_F(GraphRun, AFailingScreenScriptLeavesNoDrawingText)
{
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"t"}), 1);
    ASSERT_EQ(GraphM("g", "show.qel", 1), 1);
    Pump();
    graph_win_data *record = Open("g");
    ASSERT_NE(record->drawing_text, nullptr);
    // The command succeeds because the file can be opened. The division fails at the pump, when
    // the script is run.
    ASSERT_EQ(GraphM("g", "bad.qel", 1), 1);
    out.clear();
    Pump();
    // The text of the earlier good run is removed too, so the window does not go on showing a
    // stale drawing.
    EXPECT_EQ(record->drawing_text, nullptr);
    EXPECT_NE(out.find("eval statements failed"), std::string::npos) << out;
}

TEST_F(GraphRun, Failures)
{
    EXPECT_EQ(Graph("g", "nosuch.qel"), 0);
    EXPECT_EQ(out, "Couldn't open nosuch.qel\n");
    out.clear();
    EXPECT_EQ(GraphM("g", "nosuch.qel", 1), 0);
    EXPECT_EQ(out, "Can't open nosuch.qel\n");
    // The scripts are opened before the window is made, so a wrong file name leaves no empty
    // window behind.
    EXPECT_EQ(xvt_test_find_window("g"), nullptr);  // nothing opened

    out.clear();
    // Only $u exists here, so the name is looked up and refused before the script runs.
    EXPECT_EQ(Graph("g", "sum.qel", {"$b"}), 0);
    EXPECT_NE(out.find("<WARN> No such buffer - $b"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Graph("g", "sum.qel", {"1 +"}), 0);
    EXPECT_NE(out.find("<WARN> Failed to parse \"1 +\""), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(GraphM("g", "show.qel", 1, {"$u"}), 0);
    EXPECT_EQ(out, "No buffers allowed\n");
    // The commands print their warnings and clear them, so none is left to turn up in a later
    // command.
    EXPECT_EQ(qel_get_n_warnings(), 0);

    // The run has one slot per argument: more are refused.
    std::vector<std::string> many(QEL_MAX_TRANSFORM_ARGS + 1, "1");
    EXPECT_EQ(Graph("g", "none.qel", many), 0);
    many.pop_back();
    EXPECT_EQ(Graph("g", "none.qel", many), 1);
}

TEST_F(GraphRun, AMessageForAWindowClosedBeforeThePumpIsReleased)
{
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"t"}), 1);
    // This message carries a path, a string argument and a number, so its release covers the
    // nested storage too.
    ASSERT_EQ(GraphM("g", "show.qel", 1, {"\"label", "2.5"}), 1);
    sgw_close_window("g");
    EXPECT_EQ(xvt_test_find_window("g"), nullptr);
    Pump();  // the sanitizer tells a leak or a use after the close
    EXPECT_EQ(xvt_test_find_window("g"), nullptr);
    // Closing a name that has no window is accepted.
    sgw_close_window("g");
}

TEST_F(GraphRun, DebugModeFlags)
{
    // An empty text switches the mode on with the value 1. Other texts are evaluated as
    // expressions, so 1 + 2 gives 3.
    EXPECT_EQ(qel_graph_window_set_debug_mode(""), 1);
    EXPECT_EQ(qel_get_graph_window_debug_mode(), 1);
    EXPECT_EQ(qel_graph_window_set_debug_mode("0"), 1);
    EXPECT_EQ(qel_get_graph_window_debug_mode(), 0);
    EXPECT_EQ(qel_graph_window_set_debug_mode("1 + 2"), 1);
    EXPECT_EQ(qel_get_graph_window_debug_mode(), 3);
    EXPECT_EQ(qel_graph_window_set_debug_mode("zz"), 0);
    EXPECT_EQ(out, "Can't parse expression\n");
    // A text that cannot be parsed leaves the previous value in force.
    EXPECT_EQ(qel_get_graph_window_debug_mode(), 3);
    qel_graph_window_set_debug_mode("1");
    out.clear();
    ASSERT_EQ(Graph("g", "sum.qel", {"$u", "\"t"}), 1);
    // The lines come in the order of the work: the command, then the script's own print, then the
    // point it adds.
    EXPECT_EQ(out, "window set \"g\", \"sum.qel\"\n"
                   "t 3 values, sum 176.000000\n"
                   "Add point: (0.000000, 176.000000)\n");
}

TEST_F(GraphRun, PositionMovesOnlyWithASize)
{
    ASSERT_EQ(qel_graph_window_position_window("g", "10", "20", "300", "200"), 1);
    WINDOW win = xvt_test_find_window("g");
    ASSERT_NE(win, nullptr);
    RCT r;
    xvt_vobj_get_client_rect(win, &r);
    EXPECT_EQ(xvt_rect_get_width(&r), 300);
    EXPECT_EQ(xvt_rect_get_height(&r), 200);
    RCT before;
    xvt_vobj_get_outer_rect(win, &before);
    // One zero dimension is enough to leave an existing window untouched, position included, and
    // the call still reports success.
    ASSERT_EQ(qel_graph_window_position_window("g", "50", "60", "0", "100"), 1);
    RCT after;
    xvt_vobj_get_outer_rect(win, &after);
    EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
    // A new window of width 0 is made all the same.
    ASSERT_EQ(qel_graph_window_position_window("a", "1", "2", "0", "0"), 1);
    EXPECT_NE(xvt_test_find_window("a"), nullptr);
    // The four texts are evaluated before a window is made, so a bad one leaves nothing behind.
    EXPECT_EQ(qel_graph_window_position_window("b", "1", "zz +", "3", "4"), 0);
    EXPECT_EQ(xvt_test_find_window("b"), nullptr);
}

TEST_F(GraphRun, ExpressionCheck)
{
    // The check parses without evaluating: x and y are not defined anywhere, and the text still
    // passes.
    EXPECT_EQ(qel_is_valid_expression("(int *) &x->y", 0), 1);
    EXPECT_EQ(out, "");
    // The second argument 1 keeps the check silent. With or without the message, no warning stays
    // pending afterwards.
    EXPECT_EQ(qel_is_valid_expression("a ?", 1), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(qel_get_n_warnings(), 0);
    EXPECT_EQ(qel_is_valid_expression("a ?", 0), 0);
    EXPECT_NE(out.find("<WARN> "), std::string::npos);
    EXPECT_EQ(qel_get_n_warnings(), 0);
}

// Random "graph", "graphm", "graphmn", "graph_close" and pumps on three
// windows, against a model that applies each window's messages in posting
// order. Each transform adds one point whose value is its sequence number
// and the screen script writes that number, so a message applied out of
// order, twice or not at all shows in the points or the drawing text.
struct WindowModel {
    struct Op {
        int screen; // 0 points, 1 screen script
        int value;  // the point, or the recompute flag
    };
    // Operations wait here as messages wait in the queue, so the model changes at a pump and not
    // at a command.
    std::vector<Op> pending;
    bool open = false, has_points = false, has_script = false;
    int point = 0;
    std::string text; // empty: none
    void apply()
    {
        for (const Op &op : pending) {
            if (!op.screen) {
                has_points = true;
                point = op.value;
            } else {
                has_script = true;
            }
            // Points always ask for a recompute, a script only with its flag set. The text then
            // changes if both are present, and otherwise the old text stays. A script followed by
            // point 5 gives "5"; a later script with flag 0 keeps it.
            bool recompute = !op.screen || op.value;
            if (recompute && has_points && has_script)
                text = std::to_string(point);
        }
        pending.clear();
    }
};

TEST_F(GraphRun, RandomSequencesApplyInPostingOrder)
{
    Write("seq.qel", "{ add_point(0, arg1); }");
    Write("draw.qel", "{ printf(\"%d\", y[0]); }");
    const char *names[] = {"a", "b", "c"};
    // The fixed seed repeats the same sequences in every run, so a failure can be reproduced.
    std::mt19937 random(55);
    for (int round = 0; round < 40; round++) {
        WindowModel model[3];
        for (int step = 0; step < 30; step++) {
            int w = (int)(random() % 3);
            // A round has 30 steps, so these values never repeat: round 3, step 7 gives 307. A
            // value left from an earlier round therefore cannot pass for a new one.
            int value = round * 100 + step;
            switch (random() % 6) {
            case 0:
            case 1:
                ASSERT_EQ(Graph(names[w], "seq.qel", {std::to_string(value)}), 1);
                model[w].open = true;
                model[w].pending.push_back({0, value});
                break;
            case 2:
            case 3: {
                int flag = (int)(random() % 2);
                ASSERT_EQ(GraphM(names[w], "draw.qel", flag), 1);
                model[w].open = true;
                model[w].pending.push_back({1, flag});
                break;
            }
            case 4:
                sgw_close_window(names[w]);
                // Closing also drops the pending operations. If the same name is opened again
                // before the pump, the messages of the closed window must not reach the new one.
                model[w] = WindowModel{};
                break;
            default:
                Pump();
                // One pump delivers to all three windows, so each model is applied and compared,
                // not just that of window w.
                for (int k = 0; k < 3; k++) {
                    model[k].apply();
                    graph_win_data *r = Open(names[k]);
                    ASSERT_EQ(r != nullptr, model[k].open) << names[k];
                    if (!r)
                        continue;
                    ASSERT_EQ(r->points != nullptr, model[k].has_points);
                    if (r->points) {
                        // A new list replaces the old one and is not added to it, so the count
                        // stays 1 after any number of transforms.
                        ASSERT_EQ(r->points->count, 1);
                        EXPECT_EQ(r->points->y[0], model[k].point);
                    }
                    // A missing drawing text is compared as the empty string, which is how the
                    // model writes it.
                    EXPECT_EQ(r->drawing_text ? std::string(r->drawing_text) : "", model[k].text);
                }
                break;
            }
        }
        for (const char *n : names)
            sgw_close_window(n);
        // Messages may still be queued for the windows just closed. This pump clears them, so the
        // next round starts with an empty queue to match its fresh models.
        Pump();
    }
    // Debug mode is off and the screen script prints into the drawing text, so the whole sequence
    // leaves the output empty.
    EXPECT_EQ(out, "");
}

} // namespace
