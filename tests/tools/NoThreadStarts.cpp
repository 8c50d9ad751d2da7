// Preloaded into velmora-run by its tests: no thread starts, as when the
// system has no room left for another thread's stack.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return EAGAIN;
}
