// Under node (the browser build's unit tests) the C library has no mount namespaces;
// the tests that use them run in a child process, which is skipped there, but they
// still link. These answer as a kernel without the feature would.
#ifdef __EMSCRIPTEN__
#include <cerrno>

extern "C" int unshare(int) {
  errno = ENOSYS;
  return -1;
}
extern "C" int mount(const char*, const char*, const char*, unsigned long, const void*) {
  errno = ENOSYS;
  return -1;
}
#endif
