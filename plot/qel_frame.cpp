// Stack frames of plot-script runs.
#include "plot/qel_frame.h"

#include <cstdint>
#include <cstdlib>

#include "plot/qel_warn.h"

void qel_init_eval_context(qel_eval_context *context, int max_depth, int max_stack_bytes,
                           void *client_data)
{
    *context = {};
    context->max_depth = max_depth;
    context->max_stack_bytes = max_stack_bytes;
    context->client_data = client_data;
}

int qel_allocate_stack_frame(qel_eval_context *context, int size, qel_stack_frame *frame)
{
    if (context->depth >= context->max_depth) {
        warn("Maximum call depth exceeded");
        return 0;
    }
    if (size < 0) {
        warn("Maximum stack usage exceeded");
        return 0;
    }
    qel_stack_chunk *chunk = context->chunks;
    if (!chunk || (int64_t)chunk->capacity < (int64_t)chunk->used + size) {
        int capacity = size > QEL_STACK_CHUNK_SIZE ? size : QEL_STACK_CHUNK_SIZE;
        if ((int64_t)context->stack_bytes + capacity > context->max_stack_bytes) {
            warn("Maximum stack usage exceeded");
            return 0;
        }
        // Header and storage in one block; the storage follows the header at
        // an 8-byte boundary, as malloc aligns the block itself.
        void *block = malloc(sizeof(qel_stack_chunk) + (size_t)capacity);
        if (!block) {
            warn("Out of memory");
            return 0;
        }
        chunk = static_cast<qel_stack_chunk *>(block);
        chunk->capacity = capacity;
        chunk->used = 0;
        chunk->next = context->chunks;
        chunk->storage = static_cast<unsigned char *>(block) + sizeof(qel_stack_chunk);
        context->chunks = chunk;
        context->stack_bytes += capacity;
    }
    frame->previous = context->current_frame;
    frame->base = chunk->storage + chunk->used;
    chunk->used += size;
    context->depth++;
    context->current_frame = frame;
    return 1;
}

void qel_deallocate_stack_frame(qel_eval_context *context, int size, qel_stack_frame *frame)
{
    context->current_frame = frame->previous;
    if (context->depth > 0)
        context->depth--;
    qel_stack_chunk *chunk = context->chunks;
    // A frame of size 0 may outlive the chunk it was carved from (a later
    // frame emptied and freed it); it then has no chunk to give back to.
    if (!chunk)
        return;
    chunk->used -= size < chunk->used ? size : chunk->used;
    if (chunk->used == 0) {
        context->chunks = chunk->next;
        context->stack_bytes -= chunk->capacity;
        free(chunk);
    }
}
