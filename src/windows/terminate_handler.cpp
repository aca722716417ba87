// The program's terminate handler, in place of libstdc++'s verbose one.
//
// libstdc++ starts out with __gnu_cxx::__verbose_terminate_handler, which
// names the uncaught exception's type through the C++ demangler: about 46 KB
// of the statically linked program, for a message that a GUI program with no
// console seldom shows. The handler in force at start is the variable
// defined below; libstdc++ keeps its own definition in an object file of its
// own (eh_term_handler.o) so that a build can choose the initial handler.
// Defined here, in an object linked straight into the program, it keeps that
// object, the verbose handler and the demangler out of the link; were both
// ever linked, the link would fail on the duplicate rather than pass.
// std::set_terminate would not do: it refers to the verbose handler itself
// (its default for a null argument), so the demangler would stay.
//
// The message keeps libstdc++'s wording, less the exception's type name.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void report_and_abort() noexcept {
  static std::atomic_flag terminating = ATOMIC_FLAG_INIT;
  if (terminating.test_and_set()) {
    std::fputs("terminate called recursively\n", stderr);
    std::abort();
  }
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      std::fputs("terminate called after throwing an exception\n  what():  ", stderr);
      std::fputs(error.what(), stderr);
      std::fputs("\n", stderr);
    } catch (...) {
      std::fputs("terminate called after throwing an exception of unknown type\n", stderr);
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}

}  // namespace

namespace __cxxabiv1 {
// Declared by libstdc++'s internal unwind-cxx.h, which is not installed.
extern std::terminate_handler __terminate_handler;
std::terminate_handler __terminate_handler = report_and_abort;
}  // namespace __cxxabiv1
