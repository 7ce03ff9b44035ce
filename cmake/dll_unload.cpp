// What the DLLs that a host loads and frees again and again (the source, its
// imaging library and our DSM) need so that a load leaves nothing behind once
// the DLL is freed: each carries its own C++ runtime and threads library,
// statically linked, whose process-wide leftovers are made for every load.
//
// pthread_once. The threads library linked into each (winpthreads) runs the
// once's function under a cleanup handler, and for that it wants an object of
// its own for the calling thread. For a thread it did not start it makes one
// (an event and a duplicate of the thread's handle) and frees it only when
// that thread ends, which is after the DLL has been freed: every load left
// both behind. The C++ runtime is the first caller after each load (a
// function-local static's guard; on 32-bit Windows the unwind tables
// registered as the DLL loads). The linker sends every call to pthread_once
// here instead (-Wl,--wrap=pthread_once), and this once needs no thread
// object: none of its callers is ever cancelled.
//
// The C++ runtime's reserve for exceptions thrown when memory runs out
// (16 KiB and more on 32-bit Windows, 64 KiB and more on 64-bit), taken from
// the C runtime's heap as the DLL loads and never given back. The runtime
// frees it in __freeres, kept for memory checkers, which a static's
// destructor calls as the DLL is unloaded; an exception thrown after that
// still gets its memory from the heap.
#include <pthread.h>
#include <windows.h>

namespace {

// PTHREAD_ONCE_INIT, and the value the threads library's own once leaves
// when done, so that either reads the other's state alike.
constexpr pthread_once_t kNotRun = 0;
constexpr pthread_once_t kDone = 1;
constexpr pthread_once_t kRunning = 2;

}  // namespace

extern "C" int __wrap_pthread_once(pthread_once_t* once, void (*init)(void)) {
  if (__atomic_load_n(once, __ATOMIC_ACQUIRE) == kDone) return 0;
  pthread_once_t expected = kNotRun;
  if (__atomic_compare_exchange_n(once, &expected, kRunning, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    // A function that throws (std::call_once's may) has not run: the next
    // caller runs it again instead of waiting for ever.
    struct Settle {
      pthread_once_t* once;
      pthread_once_t state = kNotRun;
      ~Settle() { __atomic_store_n(once, state, __ATOMIC_RELEASE); }
    } settle{once};
    init();
    settle.state = kDone;
    return 0;
  }
  // Another thread is running it: only a static's first use or a DLL's load
  // gets here, so giving way until it is done costs nothing worth an event.
  while (__atomic_load_n(once, __ATOMIC_ACQUIRE) != kDone) Sleep(0);
  return 0;
}

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

struct ExceptionReserveRelease {
  ~ExceptionReserveRelease() { __gnu_cxx::__freeres(); }
} exception_reserve_release;

}  // namespace
