// The sixty entry points of the simulator library: session, features, maps,
// memory and register access, breakpoints, and run control. A run started by
// DiExecContinue (or a step, or run-until) returns at once, after its first
// slice; the target then executes on the library's worker thread at full
// speed, whatever the debugger does between its status polls.
//
// The worker and the entry points hand the simulated state over through one
// mutex: the worker holds it while it executes and looks between slices of
// kSlice instructions whether an entry point asks for it; an entry point
// holds it while it works and lets the worker go on afterwards. Call-backs
// into the debugger are never made from the worker.
//
// Every entry catches all exceptions and answers with an error code whose
// text DiErrorGetMessage gives. DiExecStop and DiGdiCancel only set atomic
// flags, so signal handlers may call them while another entry runs.
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "target/di.h"
#include "platform/simulator/sim.h"
#include "platform/simulator/sim_tools.h"
#include "target/dsp563xx_regs.h"

namespace {

// Instructions the worker runs between looks at the requests: an entry
// point waits at most this long (a few tens of microseconds; a REP counts
// as one, all its repetitions) for the state, and the looks cost nothing
// measurable.
constexpr uint64_t kSlice = 4096;

enum SpaceRole : int { ROLE_NONE = -1, ROLE_P, ROLE_X, ROLE_Y, ROLE_L };
static_assert((int)ROLE_P == SIM_P && (int)ROLE_X == SIM_X && (int)ROLE_Y == SIM_Y,
              "a P, X or Y role is the simulator's space of that name");
enum RunMode { RUN_NONE, RUN_CONTINUE, RUN_STEP, RUN_UNTIL };

struct CodeBp {
  uint32_t addr, size;
};

struct DataBp {
  uint32_t id, kind;
  int role;
  uint32_t addr, size, value;
};

struct CountBp {
  uint32_t id, kind;  // DI_BP_CYCLES, DI_BP_TIME or DI_BP_INSTRUCTIONS
  uint64_t every, base;  // time in ticks of the clock, which is the cycle clock
};

// The session and the breakpoints. open, error, pump and callbacks belong
// to the debugger's thread; the rest is guarded by the hand-over mutex. The
// worker writes the run's fields between slices, away from the line of
// `open`, which every status poll reads.
struct alignas(SIM_CACHE_LINE) Session {
  bool open = false;
  char error[256] = "";
  DiProcessEventsT pump = nullptr;  // no entry works long enough to need it
  DiCallbackFnT callbacks[15] = {};
  int roles[16] = {};

  alignas(SIM_CACHE_LINE) RunMode mode = RUN_NONE;
  uint64_t steps_left = 0;
  uint32_t until = 0;
  bool until_set = false;

  DiUInt32T cause = DI_WAIT_UNKNOWN;
  DiUInt32T bp_id = 0;
  char reason[128] = "";

  uint32_t next_id = 1;
  std::map<uint32_t, CodeBp> code;                  // by id
  std::map<uint32_t, std::vector<uint32_t>> code_at;  // address -> ids
  std::vector<DataBp> data;
  std::vector<CountBp> counts;
};

Session g;

// Requests that signal handlers make: lock-free atomics, nothing else, on a
// line of their own (the worker reads them between slices, every status
// poll reads them, and only a request writes them).
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the flags of DiExecStop and DiGdiCancel are safe in signal handlers");
struct alignas(SIM_CACHE_LINE) Requests {
  std::atomic<int> stop{0};
  std::atomic<int> cancel{0};
};
Requests req;

// A cancel that came between entries is forgotten; the flag is written only
// when it is set, so that a status poll writes nothing.
void forget_cancel() {
  if (req.cancel.load()) req.cancel.store(0);
}

// Takes a cancel that came during an entry.
bool take_cancel() { return req.cancel.load() && req.cancel.exchange(0); }

// The worker thread and the hand-over. `running` mirrors g.mode != RUN_NONE
// for the status polls that do not take the state; `holders` counts the
// entry points that hold the state or wait for it (the worker looks at it
// between slices); `busy` tells that the debugger's thread holds it. The
// three share a line of their own that only the hand-over writes.
struct Worker {
  std::mutex mu;
  std::condition_variable cv;
  alignas(SIM_CACHE_LINE) std::atomic<bool> running{false};
  std::atomic<int> holders{0};
  std::atomic<bool> busy{false};
  alignas(SIM_CACHE_LINE) bool quit = false;  // under mu
  std::thread thread;  // started and joined by the debugger's thread
  ~Worker();
};

Worker w;  // after g: it is destroyed, and its thread joined, first

// Holds the simulated state for an entry point. An entry called from a
// signal handler inside another one would wait for itself: it is refused.
class Hold {
 public:
  Hold() {
    if (w.busy.load()) {
      nested_ = true;
      return;
    }
    w.holders.fetch_add(1);
    try {
      w.mu.lock();
    } catch (...) {
      w.holders.fetch_sub(1);
      throw;
    }
    w.busy.store(true);
  }
  ~Hold() {
    if (nested_) return;
    w.busy.store(false);
    w.holders.fetch_sub(1);  // under mu, so the worker cannot miss it
    bool wake = w.running.load();
    w.mu.unlock();
    if (wake) w.cv.notify_one();
  }
  Hold(const Hold &) = delete;
  Hold &operator=(const Hold &) = delete;
  bool nested() const { return nested_; }

 private:
  bool nested_ = false;
};

DiReturnT fail(DiReturnT code, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));

DiReturnT fail(DiReturnT code, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(g.error, sizeof g.error, fmt, ap);
  va_end(ap);
  return code;
}

// Runs an entry's body holding the state, with the exception boundary and
// the open check. An entry of the open session that a DiGdiCancel reached
// while it waited for the state returns DI_ERR_CANCEL and does nothing; a
// cancel between entries is forgotten.
template <class Body>
DiReturnT guarded(const char *name, bool need_open, Body body) {
  if (need_open) forget_cancel();
  try {
    Hold hold;
    if (hold.nested())
      return fail(DI_ERR_STATE, "%s: called while another entry point runs", name);
    if (need_open && !g.open)
      return fail(DI_ERR_STATE, "%s: the simulator session is not open", name);
    if (need_open && take_cancel())
      return fail(DI_ERR_CANCEL, "%s cancelled%s", name,
                  g.mode != RUN_NONE ? "; the target still runs" : "");
    return body();
  } catch (const std::bad_alloc &) {
    return fail(DI_ERR_FATAL, "%s: out of memory", name);
  } catch (...) {
    return fail(DI_ERR_FATAL, "%s: internal error", name);
  }
}

DiReturnT unsupported(const char *name) {
  return guarded(name, false, [&] {
    return fail(DI_ERR_NOTSUPPORTED, "%s is not supported by the simulator",
                name);
  });
}

// --- Values ------------------------------------------------------------------------

uint64_t val_get(const DiValueT &v) {
  uint64_t r = 0;
  for (int i = 0; i < 8; i++) r = (r << 8) | v.b[i];
  return r;
}

void val_set(DiValueT *v, uint64_t x) {
  for (int i = 7; i >= 0; i--, x >>= 8) v->b[i] = (DiUInt8T)(x & 0xFF);
}

bool role_of(const DiAddrT &a, int *role, uint32_t *off) {
  if (a.dnMemSpace >= 16 || g.roles[a.dnMemSpace] == ROLE_NONE) return false;
  uint64_t o = val_get(a.dvOffset);
  if (o > M24) return false;
  *role = g.roles[a.dnMemSpace];
  *off = (uint32_t)o;
  return true;
}

void default_roles() {
  for (int &r : g.roles) r = ROLE_NONE;
  g.roles[1] = ROLE_P;
  g.roles[2] = ROLE_X;
  g.roles[3] = ROLE_Y;
  g.roles[4] = ROLE_L;
}

// --- Breakpoint flags in the decoded pages ---------------------------------------------

void clear_until() {
  if (g.until_set) sim_dec_set_flag(g.until, SIM_DF_UNTIL, false);
  g.until_set = false;
}

void rewatch() {
  memset(sim.rwatch, 0, sizeof sim.rwatch);
  memset(sim.wwatch, 0, sizeof sim.wwatch);
  for (const DataBp &b : g.data) {
    bool rd = (b.kind & DI_BP_READ) || b.kind == DI_BP_VALUE;
    bool wr = (b.kind & DI_BP_WRITE) || b.kind == DI_BP_VALUE;
    for (int s = 0; s < 3; s++) {
      bool hit = b.role == ROLE_L ? s != SIM_P : b.role == s;
      if (!hit) continue;
      for (uint64_t a = b.addr; a < (uint64_t)b.addr + b.size; a += SIM_PAGE_WORDS) {
        uint32_t first = (uint32_t)(a & M24) >> SIM_PAGE_BITS;
        if (rd) sim.rwatch[s][first] = 1;
        if (wr) sim.wwatch[s][first] = 1;
      }
      uint32_t last = ((b.addr + b.size - 1) & M24) >> SIM_PAGE_BITS;
      if (rd) sim.rwatch[s][last] = 1;
      if (wr) sim.wwatch[s][last] = 1;
    }
  }
  sim_mem_rewatch();
}

void recount() {
  sim.ins_stop = sim.cyc_stop = UINT64_MAX;
  for (const CountBp &b : g.counts) {
    uint64_t at = b.base + b.every;
    if (b.kind == DI_BP_INSTRUCTIONS)
      sim.ins_stop = std::min(sim.ins_stop, at);
    else
      sim.cyc_stop = std::min(sim.cyc_stop, at);
  }
}

// --- Session state -------------------------------------------------------------------

void set_mode(RunMode m) {
  g.mode = m;
  w.running.store(m != RUN_NONE);
}

void fresh_state() {
  sim_hostio_drop();
  sim_mem_clear();
  memset(sim.rwatch, 0, sizeof sim.rwatch);
  memset(sim.wwatch, 0, sizeof sim.wwatch);
  sim_mem_rewatch();
  sim_reset_core();
  sim.icount = sim.cycles = 0;
  g.code.clear();
  g.code_at.clear();
  g.data.clear();
  g.counts.clear();
  recount();
  g.next_id = 1;
  set_mode(RUN_NONE);
  g.until_set = false;
  g.cause = DI_WAIT_UNKNOWN;
  g.bp_id = 0;
  g.reason[0] = 0;
  default_roles();
  for (auto &c : g.callbacks) c = nullptr;
  sim_tools_free();
}

void stop(DiUInt32T cause, DiUInt32T id, const char *reason) {
  set_mode(RUN_NONE);
  g.cause = cause;
  g.bp_id = id;
  snprintf(g.reason, sizeof g.reason, "%s", reason ? reason : "");
  clear_until();
}

// --- The worker ------------------------------------------------------------------------

// Executes one slice of a started run, stopping it when it ends.
void run_slice() {
  if (sim.first) {  // modes the simulator does not model stop at once
    if (sim.sr & (SR_SA | SR_SC | SR_DM)) sim_set_sr(sim.sr);
    if (sim.omr & OMR_SEN) sim_set_omr(sim.omr);
    if (sim.ev & SIM_EV_MISC) {
      sim.ev = 0;
      stop(DI_WAIT_MISCELLANEOUS, 0, sim.reason);
      return;
    }
  }
  if (g.mode == RUN_STEP && g.steps_left == 0) {
    stop(DI_WAIT_SINGLESTEP, 0, nullptr);
    return;
  }
  uint64_t budget = g.mode == RUN_STEP ? std::min(g.steps_left, kSlice) : kSlice;
  uint64_t before = budget;
  uint32_t id = 0;
  uint32_t cause = sim_run(&budget, &id);
  if (g.mode == RUN_STEP) g.steps_left -= before - budget;
  if (cause)
    stop(cause, id, cause == DI_WAIT_MISCELLANEOUS ? sim.reason : nullptr);
  else if (g.mode == RUN_STEP && g.steps_left == 0)
    stop(DI_WAIT_SINGLESTEP, 0, nullptr);
}

// Executes one slice unless a stop is asked for. The request is taken only
// after the stop is recorded, so a status poll that finds it gone finds the
// target stopped.
void run_checked_slice() {
  if (req.stop.load()) {
    stop(DI_WAIT_USER, 0, nullptr);
    req.stop.store(0);
    return;
  }
  try {
    run_slice();
  } catch (const std::bad_alloc &) {
    stop(DI_WAIT_MISCELLANEOUS, 0, "the simulator ran out of memory");
  } catch (...) {
    stop(DI_WAIT_MISCELLANEOUS, 0, "internal error of the simulator");
  }
}

// Runs the target until it stops or an entry point asks for the state.
void run_free() {
  while (g.mode != RUN_NONE && w.holders.load(std::memory_order_relaxed) == 0 &&
         !sim_hostio_waiting())
    run_checked_slice();
}

// The worker sleeps on the condition variable whenever the target is
// stopped or an entry point holds the state.
void worker_main() {
  std::unique_lock<std::mutex> lock(w.mu);
  for (;;) {
    w.cv.wait(lock, [] {
      return w.quit ||
             (g.mode != RUN_NONE && w.holders.load() == 0 && !sim_hostio_waiting());
    });
    if (w.quit) return;
    run_free();
  }
}

// Started with every signal blocked, so that signals meant for the
// debugger (SIGINT, its timers) always reach the debugger's thread.
void worker_start() {
  if (w.thread.joinable()) return;
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    w.thread = std::thread(worker_main);
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_setname_np(w.thread.native_handle(), "sim56300");  // for ps and debuggers
}

// Stops and joins the worker; called without the state held.
void worker_join() {
  if (!w.thread.joinable()) return;
  w.holders.fetch_add(1);
  {
    std::lock_guard<std::mutex> lock(w.mu);
    w.quit = true;
    w.holders.fetch_sub(1);
  }
  w.cv.notify_all();
  w.thread.join();
  w.quit = false;
}

// Starts a run (to the address *until for run-until); the first
// instruction never stops at a breakpoint. The first slice runs here, so a
// step or a short run has ended when the entry returns and costs no hand-over;
// the worker goes on with the rest once the entry lets the state go.
DiReturnT start(RunMode mode, uint64_t steps, const uint32_t *until = nullptr) {
  try {
    worker_start();
  } catch (const std::system_error &e) {
    return fail(DI_ERR_FATAL, "cannot start the simulator's thread: %s", e.what());
  }
  clear_until();
  req.stop.store(0);
  sim.ev = SIM_EV_FIRST;
  sim.first = true;
  g.steps_left = steps;
  g.cause = DI_WAIT_RUNNING;
  g.bp_id = 0;
  g.reason[0] = 0;
  if (until) {
    g.until = *until;
    g.until_set = true;
    sim_dec_set_flag(*until, SIM_DF_UNTIL, true);
  }
  set_mode(mode);
  run_checked_slice();
  return DI_OK;
}

// A request of the program at the host-I/O port, served by the status poll
// on the debugger's thread: the state is let go while the call-back runs,
// so that it may call entry points, and the worker stays parked at the
// request until its answer is stored.
void serve_hostio() {
  static bool serving = false;
  if (serving || !g.open || w.busy.load() || !sim_hostio_waiting()) return;
  static SimHostioCall call;
  DiCbAppliIoT fn = nullptr;
  guarded("DiExecGetStatus", false, [&] {
    if (!sim_hostio_take(&call)) return DI_OK;
    fn = reinterpret_cast<DiCbAppliIoT>(g.callbacks[__builtin_ctz(call.kind)]);
    if (!fn) {
      char reason[128];
      snprintf(reason, sizeof reason, "application I/O on stream %u: no call-back registered",
               call.stream);
      sim_hostio_drop();
      stop(DI_WAIT_MISCELLANEOUS, 0, reason);
    }
    return DI_OK;
  });
  if (!fn) return;
  serving = true;
  DiUInt32T count = call.count, error = 0;
  fn((DiCallbackT)call.kind, call.stream, &count, call.bytes, &error);
  serving = false;
  guarded("DiExecGetStatus", false, [&] {
    sim_hostio_finish(call, count, error);
    return DI_OK;
  });
}

// Unloading the library (or the end of the process) ends the worker, then
// frees the simulated memory that a session left open still holds.
Worker::~Worker() {
  // At an exit from inside an entry point (a fatal signal) the state is the
  // debugger's: the worker waits for it and is left to the end of the process.
  if (busy.load()) {
    if (thread.joinable()) thread.detach();
    return;
  }
  try {
    worker_join();
  } catch (...) {
    if (thread.joinable()) thread.detach();
    return;
  }
  sim_mem_free();
}

}  // namespace

// --- Hooks the engine calls ----------------------------------------------------------

uint32_t sim_code_bp_at(uint32_t pc) {
  auto it = g.code_at.find(pc);
  if (it == g.code_at.end() || it->second.empty()) return 0;
  return *std::min_element(it->second.begin(), it->second.end());
}

void sim_dec_page_flags(uint32_t page, SimDecPage *p) {
  uint32_t lo = page << SIM_PAGE_BITS;
  for (auto it = g.code_at.lower_bound(lo);
       it != g.code_at.end() && it->first < lo + SIM_PAGE_WORDS; ++it)
    p->e[it->first & SIM_PAGE_MASK].flags |= SIM_DF_BP;
  if (g.until_set && (g.until >> SIM_PAGE_BITS) == page)
    p->e[g.until & SIM_PAGE_MASK].flags |= SIM_DF_UNTIL;
}

void sim_watch_access(int s, uint32_t a, uint32_t v, bool write) {
  if (sim.ev & SIM_EV_DATABP) return;  // the first match of the instruction
  for (const DataBp &b : g.data) {
    bool space = b.role == ROLE_L ? s != SIM_P : b.role == s;
    if (!space || ((a - b.addr) & M24) >= b.size) continue;
    bool access = b.kind == DI_BP_VALUE ||
                  (write ? (b.kind & DI_BP_WRITE) : (b.kind & DI_BP_READ));
    if (!access) continue;
    if ((b.kind & DI_BP_VALUE) && v != b.value) continue;
    sim.ev |= SIM_EV_DATABP;
    sim.data_bp_id = b.id;
    return;
  }
}

uint32_t sim_count_bp_reached(uint32_t *bp_id) {
  uint32_t cause = 0;
  for (CountBp &b : g.counts) {
    uint64_t now = b.kind == DI_BP_INSTRUCTIONS ? sim.icount : sim.cycles;
    if (now < b.base + b.every) continue;
    b.base = now;  // fires again after as many more
    if (cause == 0) {
      cause = b.kind == DI_BP_INSTRUCTIONS ? DI_WAIT_INSTRUCTIONS
              : b.kind == DI_BP_TIME       ? DI_WAIT_TIME
                                           : DI_WAIT_CYCLES;
      *bp_id = b.id;
    }
  }
  recount();
  return cause;
}

// --- Services of the tools ------------------------------------------------------------

DiReturnT sim_di_fail(DiReturnT code, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(g.error, sizeof g.error, fmt, ap);
  va_end(ap);
  return code;
}

bool sim_di_p_offset(DiUInt32T space, const DiValueT &offset, uint32_t *a) {
  int role;
  DiAddrT d{space, offset};
  return role_of(d, &role, a) && role == ROLE_P;
}

DiUInt32T sim_di_p_space() {
  for (DiUInt32T s = 0; s < 16; s++)
    if (g.roles[s] == ROLE_P) return s;
  return 1;
}

DiCallbackFnT sim_di_callback(DiCallbackT kind) {
  if (kind == 0 || (kind & (kind - 1)) != 0 || kind > DI_CB_COMMAND) return nullptr;
  return g.callbacks[__builtin_ctz(kind)];
}

// --- Registers ---------------------------------------------------------------------

namespace {

bool reg_read(uint32_t n, uint64_t *v) {
  uint32_t p = sim.sp & 0xF;
  if (n >= DSP_R0 && n < DSP_R0 + 8) *v = sim.r[n - DSP_R0];
  else if (n >= DSP_N0 && n < DSP_N0 + 8) *v = sim.n[n - DSP_N0];
  else if (n >= DSP_M0 && n < DSP_M0 + 8) *v = sim.m[n - DSP_M0];
  else switch (n) {
    case DSP_PC: *v = sim.pc; break;
    case DSP_SR: *v = sim.sr; break;
    case DSP_MR: *v = (sim.sr >> 8) & 0xFF; break;
    case DSP_CCR: *v = sim.sr & 0xFF; break;
    case DSP_OMR: *v = sim.omr; break;
    case DSP_SP: *v = sim.sp; break;
    case DSP_LA: *v = sim.la; break;
    case DSP_LC: *v = sim.lc; break;
    case DSP_SSL: *v = sim.ssl[p]; break;
    case DSP_SSH: *v = sim.ssh[p]; break;
    case DSP_X: *v = ((uint64_t)sim.xr[1] << 24) | sim.xr[0]; break;
    case DSP_X0: *v = sim.xr[0]; break;
    case DSP_X1: *v = sim.xr[1]; break;
    case DSP_Y: *v = ((uint64_t)sim.xr[3] << 24) | sim.xr[2]; break;
    case DSP_Y0: *v = sim.xr[2]; break;
    case DSP_Y1: *v = sim.xr[3]; break;
    case DSP_A: case DSP_B: *v = (uint64_t)sim.acc[n == DSP_B] & M56; break;
    case DSP_A0: case DSP_B0: *v = acc_lo(sim.acc[n == DSP_B0]); break;
    case DSP_A1: case DSP_B1: *v = acc_hi(sim.acc[n == DSP_B1]); break;
    case DSP_A2: case DSP_B2: *v = acc_ext(sim.acc[n == DSP_B2]) & 0xFF; break;
    case DSP_EP: *v = sim.ep; break;
    case DSP_VBA: *v = sim.vba & 0xFFFF00; break;
    case DSP_SC: *v = sim.sc & 0x1F; break;
    case DSP_SZ: *v = sim.sz; break;
    case DSP_CYC: *v = sim.cycles & M48; break;
    default: return false;
  }
  return true;
}

bool reg_write(uint32_t n, uint64_t v) {
  uint32_t p = sim.sp & 0xF, w = (uint32_t)v & M24;
  if (n >= DSP_R0 && n < DSP_R0 + 8) sim.r[n - DSP_R0] = w;
  else if (n >= DSP_N0 && n < DSP_N0 + 8) sim.n[n - DSP_N0] = w;
  else if (n >= DSP_M0 && n < DSP_M0 + 8) sim_set_m(n - DSP_M0, w);
  else switch (n) {
    case DSP_PC: sim.pc = w; break;
    case DSP_SR: sim.sr = w; break;
    case DSP_MR: sim.sr = (sim.sr & ~0xFF00u) | ((w & 0xFF) << 8); break;
    case DSP_CCR: sim.sr = (sim.sr & ~0xFFu) | (w & 0xFF); break;
    case DSP_OMR: sim.omr = w; break;
    case DSP_SP: sim.sp = w; break;  // only SP: no push, no pop
    case DSP_LA: sim_set_la(w); break;
    case DSP_LC: sim.lc = w; break;
    case DSP_SSL: sim.ssl[p] = w; break;
    case DSP_SSH: sim.ssh[p] = w; break;
    case DSP_X: sim.xr[1] = (uint32_t)(v >> 24) & M24; sim.xr[0] = w; break;
    case DSP_X0: sim.xr[0] = w; break;
    case DSP_X1: sim.xr[1] = w; break;
    case DSP_Y: sim.xr[3] = (uint32_t)(v >> 24) & M24; sim.xr[2] = w; break;
    case DSP_Y0: sim.xr[2] = w; break;
    case DSP_Y1: sim.xr[3] = w; break;
    case DSP_A: case DSP_B: sim.acc[n == DSP_B] = sx56((int64_t)(v & M56)); break;
    case DSP_A0: case DSP_B0: sim_reg_wr(n == DSP_A0 ? 0x08 : 0x09, w); break;
    case DSP_A1: case DSP_B1: sim_reg_wr(n == DSP_A1 ? 0x0C : 0x0D, w); break;
    case DSP_A2: case DSP_B2: sim_reg_wr(n == DSP_A2 ? 0x0A : 0x0B, w); break;
    case DSP_EP: sim.ep = w; break;
    case DSP_VBA: sim.vba = w & 0xFFFF00; break;
    case DSP_SC: sim.sc = w & 0x1F; break;
    case DSP_SZ: sim.sz = w; break;
    case DSP_CYC: sim.cycles = v & M48; recount(); break;
    default: return false;
  }
  return true;
}

bool reg_modelled(uint32_t n) {
  uint64_t v;
  return reg_read(n, &v);
}

uint32_t reg_width(uint32_t n) {
  return n < DSP_NREGS ? dsp563xx_regs[n].width : 0;
}

// --- Memory ------------------------------------------------------------------------

uint64_t mem_get(int role, uint32_t a) {
  if (role == ROLE_L)
    return ((uint64_t)sim_peek(SIM_X, a) << 24) | sim_peek(SIM_Y, a);
  return sim_peek(role, a);
}

void mem_put(int role, uint32_t a, uint64_t v) {
  if (role == ROLE_L) {
    sim_poke(SIM_X, a, (uint32_t)(v >> 24) & M24);
    sim_poke(SIM_Y, a, (uint32_t)v & M24);
  } else {
    sim_poke(role, a, (uint32_t)v & M24);
  }
}

bool name_is(const char *s, char c) {
  return s && (s[0] == c || s[0] == c + ('a' - 'A')) && s[1] == 0;
}

}  // namespace

// ===== Entry points =====================================================================

extern "C" {

DiReturnT DiGdiVersion(DiUInt32T *dnGdiVersion) {
  return guarded("DiGdiVersion", false, [&] {
    if (!dnGdiVersion) return fail(DI_ERR_PARAM, "DiGdiVersion: no result place");
    *dnGdiVersion = DI_INTERFACE_VERSION;
    return DI_OK;
  });
}

DiReturnT DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL,
                    DiUInt32T, char **, DiProcessEventsT UdProcessEvents) {
  return guarded("DiGdiOpen", false, [&] {
    if (dnGdiVersionL > DI_INTERFACE_VERSION || dnGdiVersionH < DI_INTERFACE_VERSION)
      return fail(DI_ERR_PARAM,
                  "interface versions %u to %u asked for; the simulator has %u",
                  dnGdiVersionL, dnGdiVersionH, DI_INTERFACE_VERSION);
    fresh_state();
    g.open = true;
    g.pump = UdProcessEvents;
    return DI_OK;
  });
}

DiReturnT DiGdiClose(DiBoolT) {
  DiReturnT rc = guarded("DiGdiClose", false, [&] {
    fresh_state();
    g.open = false;
    return DI_OK;
  });
  if (!w.busy.load()) worker_join();  // nothing is left for it to run
  return rc;
}

DiReturnT DiGdiGetFeatures(DiFeaturesT *pdfFeatures) {
  return guarded("DiGdiGetFeatures", false, [&] {
    if (!pdfFeatures) return fail(DI_ERR_PARAM, "DiGdiGetFeatures: no record");
    DiFeaturesT &f = *pdfFeatures;
    memset(&f, 0, sizeof f);
    f.szIdentification = "DSP563xx simulator";
    f.szVersion = "294";
    f.fSingleStep = 1;
    f.fContinueUntil = 1;
    f.fBackground = 1;
    f.dnSoftwareBreakpoints = 64;
    f.dnDataBreakpoints = 16;
    f.fPassesOverBreakpoint = 1;
    f.dnNrCpus = 1;
    f.fTrace = 1;
    f.fTraceKind1 = 1;
    f.fCoverage = 1;
    f.fProfiling = 1;
    f.fDirectCommands = 1;
    f.fCycleCounter = 1;
    // The answers of direct commands, and the host-I/O port.
    f.dcCallbacks = DI_CB_MISCELLANEOUS | DI_CB_APPLI_INPUT | DI_CB_APPLI_OUTPUT;
    // The core clock, 100 MHz, whose ticks a time breakpoint counts.
    f.dnClockMantissa = 100;
    f.dnClockExponent = 6;
    return DI_OK;
  });
}

DiReturnT DiGdiSetConfig(const char *) { return unsupported("DiGdiSetConfig"); }

DiReturnT DiGdiInitIO(DiCommSetupT *pdcCommSetup) {
  return guarded("DiGdiInitIO", true, [&] {
    if (!pdcCommSetup) return fail(DI_ERR_PARAM, "DiGdiInitIO: no set-up record");
    if (pdcCommSetup->dccType != DI_COMM_NONE)
      return fail(DI_ERR_NOTSUPPORTED, "the simulator needs no communication link");
    return DI_OK;
  });
}

DiReturnT DiGdiInitRegisterMap(DiUInt32T dnEntries, GdiRegisterMapEntry *pdriRegister,
                               DiUInt32T) {
  return guarded("DiGdiInitRegisterMap", true, [&] {
    if (dnEntries && !pdriRegister)
      return fail(DI_ERR_PARAM, "DiGdiInitRegisterMap: no entries");
    for (DiUInt32T i = 0; i < dnEntries; i++)
      pdriRegister[i].fGdiSupport = reg_modelled(pdriRegister[i].dnRegNumber);
    return DI_OK;
  });
}

DiReturnT DiGdiInitMemorySpaceMap(DiUInt32T dnEntries, GdiMemorySpaceMapEntry *dmiMemSpace) {
  return guarded("DiGdiInitMemorySpaceMap", true, [&] {
    if (dnEntries && !dmiMemSpace)
      return fail(DI_ERR_PARAM, "DiGdiInitMemorySpaceMap: no entries");
    for (int &r : g.roles) r = ROLE_NONE;
    for (DiUInt32T i = 0; i < dnEntries; i++) {
      GdiMemorySpaceMapEntry &e = dmiMemSpace[i];
      const char *s = e.szMemSpaceName;
      int role = name_is(s, 'P') ? ROLE_P : name_is(s, 'X') ? ROLE_X
               : name_is(s, 'Y') ? ROLE_Y : name_is(s, 'L') ? ROLE_L : ROLE_NONE;
      e.fGdiSupport = role != ROLE_NONE && e.dnMemSpaceId < 16;
      if (e.fGdiSupport) g.roles[e.dnMemSpaceId] = role;
    }
    return DI_OK;
  });
}

DiReturnT DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback) {
  return guarded("DiGdiAddCallback", true, [&] {
    DiUInt32T k = dcCallbackType;
    if (k == 0 || (k & (k - 1)) != 0 || k > DI_CB_COMMAND)
      return fail(DI_ERR_PARAM, "call-back kind 0x%x is not one kind", k);
    g.callbacks[__builtin_ctz(k)] = Callback;
    return DI_OK;
  });
}

DiReturnT DiGdiCancel(void) {
  req.cancel.store(1);
  return DI_OK;
}

DiReturnT DiGdiSynchronize(DiBoolT *) { return unsupported("DiGdiSynchronize"); }

DiReturnT DiDirectAddMenuItem(DiUInt32T *pdnNrEntries, DiMenuItemT **pdmiMenuItem) {
  return guarded("DiDirectAddMenuItem", true, [&] {
    if (!pdnNrEntries || !pdmiMenuItem)
      return fail(DI_ERR_PARAM, "DiDirectAddMenuItem: no result places");
    // The simulator's own menu item: its counts, answered as a direct
    // command.
    static DiMenuItemT items[] = {{"View|+Simulator &Statistics", "statistics"}};
    *pdnNrEntries = 1;
    *pdmiMenuItem = items;
    return DI_OK;
  });
}

DiReturnT DiDirectCommand(const char *szCommand, DiUserInfoT *pduiUserInfo) {
  return guarded("DiDirectCommand", true,
                 [&] { return sim_tools_direct_command(szCommand, pduiUserInfo); });
}

DiReturnT DiDirectReadNoWait(DiUInt32T, char *, DiUInt32T *dnNrRead) {
  return guarded("DiDirectReadNoWait", true, [&] {
    if (!dnNrRead) return fail(DI_ERR_PARAM, "DiDirectReadNoWait: no count place");
    *dnNrRead = 0;
    return DI_OK;
  });
}

DiReturnT DiErrorGetMessage(const char **pszErrorMsg) {
  if (!pszErrorMsg) return DI_ERR_PARAM;
  *pszErrorMsg = g.error;
  return DI_OK;
}

DiReturnT DiMemorySetMap(DiMemoryMapT) { return unsupported("DiMemorySetMap"); }
DiReturnT DiMemoryGetMap(DiMemoryMapT *) { return unsupported("DiMemoryGetMap"); }
DiReturnT DiMemorySetCpuMap(DiMemoryCpuMapT) { return unsupported("DiMemorySetCpuMap"); }
DiReturnT DiMemoryGetCpuMap(DiMemoryCpuMapT *) { return unsupported("DiMemoryGetCpuMap"); }

DiReturnT DiMemoryDownload(DiBoolT, DiDownloadCommandT, DiDownloadFormatT, char *) {
  return unsupported("DiMemoryDownload");
}

DiReturnT DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
  return guarded("DiMemoryWrite", true, [&] {
    int role;
    uint32_t a;
    if (!role_of(daTarget, &role, &a))
      return fail(DI_ERR_PARAM, "no memory at space %u offset 0x%llx", daTarget.dnMemSpace,
                  (unsigned long long)val_get(daTarget.dvOffset));
    if (dnBufferItems && !pdmvBuffer) return fail(DI_ERR_PARAM, "DiMemoryWrite: no buffer");
    for (DiUInt32T i = 0; i < dnBufferItems; i++)
      mem_put(role, (a + i) & M24, val_get(pdmvBuffer[i].dvValue));
    return DI_OK;
  });
}

DiReturnT DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
  return guarded("DiMemoryRead", true, [&] {
    int role;
    uint32_t a;
    if (!role_of(daTarget, &role, &a))
      return fail(DI_ERR_PARAM, "no memory at space %u offset 0x%llx", daTarget.dnMemSpace,
                  (unsigned long long)val_get(daTarget.dvOffset));
    if (dnBufferItems && !pdmvBuffer) return fail(DI_ERR_PARAM, "DiMemoryRead: no buffer");
    for (DiUInt32T i = 0; i < dnBufferItems; i++) {
      val_set(&pdmvBuffer[i].dvValue, mem_get(role, (a + i) & M24));
      pdmvBuffer[i].dnStatus = DI_VS_DEFINED;
    }
    return DI_OK;
  });
}

DiReturnT DiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue) {
  return guarded("DiRegisterWrite", true, [&] {
    uint32_t wd = reg_width(dnRegNumber);
    uint64_t v = val_get(drvValue.dvValue);
    if (wd && wd < 64) v &= (1ull << wd) - 1;
    if (!reg_write(dnRegNumber, v))
      return fail(DI_ERR_PARAM, "register %u is not modelled by the simulator", dnRegNumber);
    return DI_OK;
  });
}

DiReturnT DiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue) {
  return guarded("DiRegisterRead", true, [&] {
    if (!drvValue) return fail(DI_ERR_PARAM, "DiRegisterRead: no result place");
    uint64_t v;
    if (!reg_read(dnRegNumber, &v))
      return fail(DI_ERR_PARAM, "register %u is not modelled by the simulator", dnRegNumber);
    val_set(&drvValue->dvValue, v);
    drvValue->dnStatus = DI_VS_DEFINED;
    return DI_OK;
  });
}

DiReturnT DiRegisterClassCreate(DiUInt32T *, DiUInt32T *, DiUInt32T) {
  return unsupported("DiRegisterClassCreate");
}
DiReturnT DiRegisterClassDelete(DiUInt32T) { return unsupported("DiRegisterClassDelete"); }
DiReturnT DiRegisterClassWrite(DiUInt32T, DiRegisterValueT *) {
  return unsupported("DiRegisterClassWrite");
}
DiReturnT DiRegisterClassRead(DiUInt32T, DiRegisterValueT *) {
  return unsupported("DiRegisterClassRead");
}

DiReturnT DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId, DiBreakpointT dbBreakpoint) {
  return guarded("DiBreakpointSet", true, [&] {
    if (!pdnBreakpointId) return fail(DI_ERR_PARAM, "DiBreakpointSet: no result place");
    DiBreakpointT placed = dbBreakpoint;
    DiUInt32T kind = dbBreakpoint.dbkKind;
    uint32_t id = g.next_id;
    if (kind == DI_BP_CODE) {
      const auto &c = dbBreakpoint.u.Code;
      int role;
      uint32_t a;
      if (!role_of(c.daBp, &role, &a) || role != ROLE_P)
        return fail(DI_ERR_PARAM, "code breakpoints need a P address");
      uint32_t size = c.dnSize ? c.dnSize : 1;
      if (size > 0x10000) return fail(DI_ERR_PARAM, "code breakpoint range too large");
      g.code[id] = CodeBp{a, size};
      for (uint32_t i = 0; i < size; i++) {
        uint32_t x = (a + i) & M24;
        g.code_at[x].push_back(id);
        sim_dec_set_flag(x, SIM_DF_BP, true);
      }
      if (c.dbmBpMethod != DI_BPM_HARDWARE && c.dbmBpMethod != DI_BPM_SOFTWARE)
        placed.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    } else if (kind >= DI_BP_READ && kind <= DI_BP_READWRITE_VALUE && !(kind & 1)) {
      const auto &c = dbBreakpoint.u.Data;
      int role;
      uint32_t a;
      if (!role_of(c.daBp, &role, &a))
        return fail(DI_ERR_PARAM, "data breakpoint at an unknown memory space");
      uint32_t size = c.dnSize ? c.dnSize : 1;
      if (size > 0x1000000) return fail(DI_ERR_PARAM, "data breakpoint range too large");
      g.data.push_back(DataBp{id, kind, role, a, size, (uint32_t)val_get(c.dnValue) & M24});
      rewatch();
    } else if (kind == DI_BP_CYCLES || kind == DI_BP_TIME || kind == DI_BP_INSTRUCTIONS) {
      // One clock tick is one cycle, so time runs on the cycle counter.
      uint64_t every = val_get(kind == DI_BP_CYCLES ? dbBreakpoint.u.Cycles.dvCycle
                               : kind == DI_BP_TIME ? dbBreakpoint.u.Time.dtTime
                                                    : dbBreakpoint.u.Instructions.dvInstr);
      if (every == 0) return fail(DI_ERR_PARAM, "a count breakpoint needs a count");
      g.counts.push_back(
          CountBp{id, kind, every, kind == DI_BP_INSTRUCTIONS ? sim.icount : sim.cycles});
      recount();
    } else if (kind == DI_BP_EXTERN) {
      return fail(DI_ERR_NOTSUPPORTED, "breakpoint kind %u is not supported", kind);
    } else {
      return fail(DI_ERR_PARAM, "unknown breakpoint kind %u", kind);
    }
    g.next_id++;
    pdnBreakpointId->dnBpId = id;
    pdnBreakpointId->dbBreakpoint = placed;
    return DI_OK;
  });
}

DiReturnT DiBreakpointClear(DiUInt32T dnBreakpointId) {
  return guarded("DiBreakpointClear", true, [&] {
    uint32_t id = dnBreakpointId;
    auto it = g.code.find(id);
    if (it != g.code.end()) {
      for (uint32_t i = 0; i < it->second.size; i++) {
        uint32_t x = (it->second.addr + i) & M24;
        auto &ids = g.code_at[x];
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty()) {
          g.code_at.erase(x);
          sim_dec_set_flag(x, SIM_DF_BP, false);
        }
      }
      g.code.erase(it);
      return DI_OK;
    }
    auto d = std::find_if(g.data.begin(), g.data.end(),
                          [&](const DataBp &b) { return b.id == id; });
    if (d != g.data.end()) {
      g.data.erase(d);
      rewatch();
      return DI_OK;
    }
    auto c = std::find_if(g.counts.begin(), g.counts.end(),
                          [&](const CountBp &b) { return b.id == id; });
    if (c != g.counts.end()) {
      g.counts.erase(c);
      recount();
      return DI_OK;
    }
    return fail(DI_ERR_PARAM, "no breakpoint with id %u", id);
  });
}

DiReturnT DiBreakpointClearAll(void) { return unsupported("DiBreakpointClearAll"); }

DiReturnT DiExecResetChild(void) {
  return guarded("DiExecResetChild", true, [&] {
    sim_hostio_drop();
    sim_reset_core();
    sim.icount = sim.cycles = 0;
    for (CountBp &b : g.counts) b.base = 0;
    recount();
    stop(DI_WAIT_UNKNOWN, 0, nullptr);
    return DI_OK;
  });
}

DiReturnT DiExecSingleStep(DiUInt32T dnNrInstructions) {
  return guarded("DiExecSingleStep", true,
                 [&] { return start(RUN_STEP, dnNrInstructions); });
}

DiReturnT DiExecContinueUntil(DiAddrT adrUntil) {
  return guarded("DiExecContinueUntil", true, [&] {
    int role;
    uint32_t a;
    if (!role_of(adrUntil, &role, &a) || role != ROLE_P)
      return fail(DI_ERR_PARAM, "run until needs a P address");
    return start(RUN_UNTIL, 0, &a);
  });
}

DiReturnT DiExecContinue(void) {
  return guarded("DiExecContinue", true, [&] { return start(RUN_CONTINUE, 0); });
}

DiReturnT DiExecContinueBackground(void) {
  return guarded("DiExecContinueBackground", true, [&] { return start(RUN_CONTINUE, 0); });
}

// While the target runs and no stop is asked for, the answer needs none of
// the state: such a poll does not pause the worker, so polling without
// pause costs the run nothing. The request is looked at before the running
// flag: the worker records its stop before it takes the request.
DiReturnT DiExecGetStatus(DiExitStatusT *pdesExitStatus) {
  serve_hostio();
  if (pdesExitStatus && g.open && !w.busy.load()) {
    forget_cancel();
    if (!req.stop.load() && w.running.load() && !sim_hostio_waiting()) {
      pdesExitStatus->dnCause = DI_WAIT_RUNNING;
      pdesExitStatus->dnBpId = 0;
      pdesExitStatus->szReason = nullptr;
      if (take_cancel())
        return fail(DI_ERR_CANCEL, "DiExecGetStatus cancelled; the target still runs");
      return DI_OK;
    }
  }
  return guarded("DiExecGetStatus", true, [&] {
    if (!pdesExitStatus) return fail(DI_ERR_PARAM, "DiExecGetStatus: no result place");
    if (g.mode != RUN_NONE && req.stop.load()) {
      stop(DI_WAIT_USER, 0, nullptr);
      req.stop.store(0);
    }
    pdesExitStatus->dnCause = g.mode != RUN_NONE ? (DiUInt32T)DI_WAIT_RUNNING : g.cause;
    pdesExitStatus->dnBpId = g.mode != RUN_NONE ? 0 : g.bp_id;
    pdesExitStatus->szReason = g.mode == RUN_NONE && g.reason[0] ? g.reason : nullptr;
    return DI_OK;
  });
}

DiReturnT DiExecStop(void) {
  req.stop.store(1);
  return DI_OK;
}

DiReturnT DiCommGetAcceptableSettings(DiCommT, const char *, char ***, void *) {
  return unsupported("DiCommGetAcceptableSettings");
}

DiReturnT DiTraceSwitchOn(DiBoolT fOn) {
  return guarded("DiTraceSwitchOn", true, [&] { return sim_tools_trace_switch(fOn); });
}
DiReturnT DiTraceGetInstructions(DiUInt32T dnNrInstr, DiInstrTraceT *pditInstrTrace) {
  return guarded("DiTraceGetInstructions", true,
                 [&] { return sim_tools_trace_get(dnNrInstr, pditInstrTrace); });
}
DiReturnT DiTracePrintRawInfo(DiUInt32T dnNrFrames, DiTraceTypeT, DiPrintRawTraceT PrintRawTrace) {
  return guarded("DiTracePrintRawInfo", true,
                 [&] { return sim_tools_trace_print(dnNrFrames, PrintRawTrace); });
}
DiReturnT DiTraceGetNrOfNewFrames(DiTraceTypeT, DiUInt32T dnNrMaxFrames,
                                  DiTraceNewFramesT *pdnfNewFrames) {
  return guarded("DiTraceGetNrOfNewFrames", true,
                 [&] { return sim_tools_trace_new(dnNrMaxFrames, pdnfNewFrames); });
}
DiReturnT DiCoverageSwitchOn(DiBoolT fOn) {
  return guarded("DiCoverageSwitchOn", true, [&] { return sim_tools_coverage_switch(fOn); });
}
DiReturnT DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize, DiUInt32T *pdcCoverage) {
  return guarded("DiCoverageGetInfo", true,
                 [&] { return sim_tools_coverage_get(daStart, dnSize, pdcCoverage); });
}
DiReturnT DiProfilingSwitchOn(DiBoolT fOn) {
  return guarded("DiProfilingSwitchOn", true, [&] { return sim_tools_profiling_switch(fOn); });
}
DiReturnT DiProfileGetInfo(DiProfileT *dpProfile) {
  return guarded("DiProfileGetInfo", true, [&] { return sim_tools_profile_get(dpProfile); });
}
DiReturnT DiStateOpen(DiUInt32T *, const char *) { return unsupported("DiStateOpen"); }
DiReturnT DiStateSave(DiUInt32T, DiUInt32T) { return unsupported("DiStateSave"); }
DiReturnT DiStateRestore(DiUInt32T, DiUInt32T) { return unsupported("DiStateRestore"); }
DiReturnT DiStateClose(DiUInt32T, DiBoolT) { return unsupported("DiStateClose"); }
DiReturnT DiMeeEnumExecEnv(DiExecEnvListT *) { return unsupported("DiMeeEnumExecEnv"); }
DiReturnT DiMeeConnect(DiUInt32T) { return unsupported("DiMeeConnect"); }
DiReturnT DiMeeGetFeatures(DiUInt32T, DiFeaturesT *) { return unsupported("DiMeeGetFeatures"); }
DiReturnT DiMeeInitIO(DiUInt32T, DiCommSetupT *) { return unsupported("DiMeeInitIO"); }
DiReturnT DiMeeSelect(DiUInt32T) { return unsupported("DiMeeSelect"); }
DiReturnT DiMeeDisconnect(DiUInt32T, DiBoolT) { return unsupported("DiMeeDisconnect"); }
DiReturnT DiCpuSelect(DiUInt32T) { return unsupported("DiCpuSelect"); }
DiReturnT DiCpuCurrent(DiUInt32T *) { return unsupported("DiCpuCurrent"); }
DiReturnT DiProcess(void *) { return unsupported("DiProcess"); }

}  // extern "C"
