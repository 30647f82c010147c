// The simulator's host-I/O port: five words of Y I/O space through which a
// DSP program hands console input and output to the debugger's application
// I/O call-backs (platform/simulator/HOSTIO.md describes it for the
// program's author).
//
// A program write of a request word parks the request: the run loop stops
// after that instruction and the worker waits, while the next status poll
// of the debugger (sim_di.cpp) takes the request, calls the call-back on
// the debugger's thread and hands the results back with sim_hostio_finish.
#include <atomic>

#include "target/di.h"
#include "platform/simulator/sim.h"

namespace {

enum : uint32_t {
  PORT_STREAM = SIM_HOSTIO_BASE,
  PORT_BUFFER = SIM_HOSTIO_BASE + 1,
  PORT_COUNT = SIM_HOSTIO_BASE + 2,
  PORT_ERROR = SIM_HOSTIO_BASE + 3,
  PORT_REQUEST = SIM_HOSTIO_BASE + 4,
};
enum : uint32_t { REQ_OUTPUT = 1, REQ_INPUT = 2, REQ_PACKED = 0x10 };
constexpr uint32_t kEinval = 22;

// Set by the worker (under the hand-over mutex), read by the status polls
// that do not take the state: on a line of its own, away from the state the
// worker writes.
struct alignas(SIM_CACHE_LINE) Waiting {
  std::atomic<bool> flag{false};
};
Waiting waiting;

// The results of a request: count and error, and the request word cleared.
void answer(uint32_t moved, uint32_t error) {
  sim_poke(SIM_Y, PORT_COUNT, moved & M24);
  sim_poke(SIM_Y, PORT_ERROR, error & M24);
  sim_poke(SIM_Y, PORT_REQUEST, 0);
}

}  // namespace

void sim_hostio_write(uint32_t a, uint32_t v) {
  if (a != PORT_REQUEST) return;
  v &= M24;
  uint32_t dir = v & ~REQ_PACKED;
  if ((dir != REQ_OUTPUT && dir != REQ_INPUT) || waiting.flag.load()) return;
  if (sim_peek(SIM_Y, PORT_COUNT) > SIM_HOSTIO_MAX) {
    answer(0, kEinval);
    return;
  }
  waiting.flag.store(true);
  sim.ev |= SIM_EV_HOSTIO;
}

bool sim_hostio_waiting() { return waiting.flag.load(); }

bool sim_hostio_take(SimHostioCall *call) {
  if (!waiting.flag.load()) return false;
  uint32_t req = sim_peek(SIM_Y, PORT_REQUEST);
  call->kind = (req & ~REQ_PACKED) == REQ_OUTPUT ? DI_CB_APPLI_OUTPUT : DI_CB_APPLI_INPUT;
  call->packed = (req & REQ_PACKED) != 0;
  call->stream = sim_peek(SIM_Y, PORT_STREAM);
  call->address = sim_peek(SIM_Y, PORT_BUFFER);
  call->count = sim_peek(SIM_Y, PORT_COUNT);
  if (call->count > SIM_HOSTIO_MAX) call->count = SIM_HOSTIO_MAX;
  for (uint32_t i = 0; i < call->count; i++) {
    uint32_t b;
    if (call->packed)
      b = sim_peek(SIM_X, call->address + i / 3) >> (8 * (i % 3));
    else
      b = sim_peek(SIM_X, call->address + i);
    call->bytes[i] = (char)(b & 0xFF);
  }
  return true;
}

void sim_hostio_finish(const SimHostioCall &call, uint32_t moved, uint32_t error) {
  if (!waiting.flag.load()) return;
  // A call-back that claims more than was asked moved nothing sure.
  if (moved > call.count) moved = 0;
  if (call.kind == DI_CB_APPLI_INPUT) {
    uint32_t words = call.packed ? (moved + 2) / 3 : moved;
    for (uint32_t w = 0; w < words; w++) {
      uint32_t word = 0;
      if (call.packed) {
        for (uint32_t k = 0; k < 3 && w * 3 + k < moved; k++)
          word |= (uint32_t)(unsigned char)call.bytes[w * 3 + k] << (8 * k);
      } else {
        word = (unsigned char)call.bytes[w];
      }
      sim_poke(SIM_X, call.address + w, word);
    }
  }
  answer(moved, error);
  waiting.flag.store(false);
}

void sim_hostio_drop() { waiting.flag.store(false); }
