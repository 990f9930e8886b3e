// Windows test programs fail fast on a crash instead of waiting in Wine's
// crash dialog for a person.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LONG WINAPI ReportAndExit(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "unhandled exception 0x%08lX at %p\n",
               static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
               info->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  ExitProcess(3);
  return EXCEPTION_EXECUTE_HANDLER;
}

struct InstallCrashFilter {
  InstallCrashFilter() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportAndExit);
  }
} installCrashFilter;

}  // namespace
