/* rtk.c: a small real-time kernel and three tasks, for kernel awareness.
   The kernel keeps its state in records in X memory at fixed places; the
   services are entered by the software interrupt (k_call in rtk.asm: x0 =
   the service, r1 = its argument), and every entry counts one tick, so the
   run is the same on every target. The kernel itself is in rtk.asm. */

#define RTK_MAGIC 0x52544B /* "RTK" */
#define RTK_VERSION 1

/* Task states. */
#define K_READY 0
#define K_RUNNING 1
#define K_WAITING 2
#define K_DELAYED 3

/* Services (x0 at the software interrupt). */
#define K_YIELD 0  /* let the next ready task run */
#define K_DELAY 1  /* sleep for r1 ticks */
#define K_WAIT 2   /* take semaphore r1, or wait until it is signalled */
#define K_SIGNAL 3 /* give semaphore r1: to its first waiter, else count it */

#define K_MAX_WORKERS 128

/* Names are packed three characters a word, high byte first, NUL-ended. */
struct tcb {
    struct tcb *next;
    int id;
    int *name;
    int state;
    int arg; /* the semaphore waited on, or the tick to wake at */
    int *stack;
    /* The context saved at the last kernel entry. */
    int sr, pc, r6, r0, a2, a1, a0, x0, x1, r1;
};

struct sem {
    struct sem *next;
    int *name;
    int count;
    int id;
};

struct kernel {
    int magic;
    int version;
    struct tcb *first;
    struct tcb *running;
    int tick;
    struct sem *sems;
    int count;
    struct tcb *tail;
};

struct kernel k_kernel;   /* X:$0200 */
int k_extra = 0;          /* X:$0208: how many "worker" tasks to add */
struct sem k_items;       /* X:$0210 */

int n_producer[3] = {0x70726F, 0x647563, 0x657200}; /* "producer" */
int n_consumer[3] = {0x636F6E, 0x73756D, 0x657200}; /* "consumer" */
int n_idle[2] = {0x69646C, 0x650000};               /* "idle" */
int n_worker[3] = {0x776F72, 0x6B6572, 0x000000};   /* "worker" */
int n_items[2] = {0x697465, 0x6D7300};              /* "items" */

struct tcb t_producer; /* X:$0300 */
struct tcb t_consumer; /* X:$0310 */
struct tcb t_idle;     /* X:$0320 */
struct tcb t_worker[K_MAX_WORKERS]; /* X:$0800 */

int s_producer[256]; /* X:$0400 */
int s_consumer[256]; /* X:$0500 */
int s_idle[256];     /* X:$0600 */
int s_worker[K_MAX_WORKERS][4]; /* X:$1000 */

int g_produced;
int g_psq;
int g_consumed;
int g_last;
int g_idle;

/* In rtk.asm. */
extern void k_call(int service, int arg);
extern void k_init(void);
extern void k_create(struct tcb *t, int id, int *name, void (*entry)(void), int *stack);
extern void k_start(void); /* never returns */

int square(int v)
{
    return v * v;
}

void producer(void)
{
    int n = 0;
    int sq;

    for (;;) {
        n++;
        g_produced = n;
        sq = square(n);
        g_psq = sq;
        k_call(K_SIGNAL, (int)&k_items);
    p_sig:
        k_call(K_DELAY, 2);
    p_back:;
    }
}

void consumer(void)
{
    int v;

    for (;;) {
        k_call(K_WAIT, (int)&k_items);
    c_got:
        g_consumed++;
        v = square(g_consumed);
        g_last = v;
    }
}

void idle(void)
{
    for (;;) {
        g_idle++;
        k_call(K_YIELD, 0);
    i_back:;
    }
}

int main(void)
{
    int i;
    int n = k_extra;

    k_init();
    k_create(&t_producer, 1, n_producer, producer, s_producer);
    k_create(&t_consumer, 2, n_consumer, consumer, s_consumer);
    k_create(&t_idle, 3, n_idle, idle, s_idle);
    if (n > K_MAX_WORKERS)
        n = K_MAX_WORKERS;
    for (i = 0; i < n; i++)
        k_create(&t_worker[i], 4 + i, n_worker, idle, s_worker[i]);
k_started:
    k_start();
    return 0;
}
