// The evaluation context of one plot-script run and its stack of frames.
//
// Frames are carved from chunks of at least 4096 bytes so that short calls
// reuse the newest chunk; the context bounds both the call depth and the sum
// of the chunk capacities.
#pragma once

enum { QEL_STACK_CHUNK_SIZE = 4096 };

struct qel_stack_frame {
    qel_stack_frame *previous;
    unsigned char *base; // the frame's storage
};

struct qel_stack_chunk {
    int capacity;
    int used;
    qel_stack_chunk *next; // the next older chunk
    unsigned char *storage;
};

struct qel_eval_context {
    int depth;       // frames allocated
    int max_depth;
    int stack_bytes; // capacities of the existing chunks
    int max_stack_bytes;
    qel_stack_chunk *chunks; // newest first
    qel_stack_frame *current_frame;
    void *client_data; // passed through to the system functions
};

void qel_init_eval_context(qel_eval_context *context, int max_depth, int max_stack_bytes,
                           void *client_data);

// Pushes a frame of size bytes, described by the caller's record that lives
// until the frame is released. 1, or 0 with a warning and nothing changed.
int qel_allocate_stack_frame(qel_eval_context *context, int size, qel_stack_frame *frame);

// Pops the innermost frame; size is the one given at allocation. A chunk
// left empty is freed.
void qel_deallocate_stack_frame(qel_eval_context *context, int size, qel_stack_frame *frame);
