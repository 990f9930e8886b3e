#include "framework/ui/FCTraceFile.h"

#include <cstring>

namespace {

constexpr char16_t kFileName[] = u"Ostrel Copy Part Layout trace.txt";
constexpr char kLineEnd[] = "\r\n";
constexpr size_t kLineEndLength = 2;

}  // namespace

FCTraceFile::~FCTraceFile() { Close(); }

// The version of Windows as Windows itself gives it: RtlGetVersion, which
// no compatibility setting of the host program changes, where there is one.
void FCTraceFile::DescribeSystem(hosttrace::Header& header) {
  typedef LONG(WINAPI * RtlGetVersionFunction)(OSVERSIONINFOEXW*);
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  HMODULE system = GetModuleHandleW(L"ntdll.dll");
  const FARPROC found = system != nullptr ? GetProcAddress(system, "RtlGetVersion") : nullptr;
  const RtlGetVersionFunction getVersion =
      reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void (*)()>(found));
  bool known = getVersion != nullptr && getVersion(&version) == 0;
  if (!known) {
    version = OSVERSIONINFOEXW();
    version.dwOSVersionInfoSize = sizeof(version);
    known = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)) != 0;
  }
  if (known) {
    header.windowsMajor = version.dwMajorVersion;
    header.windowsMinor = version.dwMinorVersion;
    header.windowsBuild = version.dwBuildNumber;
    header.windowsServicePack = version.wServicePackMajor;
  }
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  header.year = now.wYear;
  header.month = now.wMonth;
  header.day = now.wDay;
  header.hour = now.wHour;
  header.minute = now.wMinute;
  header.second = now.wSecond;
}

const char* FCTraceFile::ClassName() const { return "FCTraceFile"; }

bool FCTraceFile::PathOf(char16_t (&path)[MAX_PATH]) {
  path[0] = 0;
  // The folder's name ends in a backslash.
  const DWORD length = GetTempPathW(MAX_PATH, reinterpret_cast<wchar_t*>(path));
  constexpr size_t kNameLength = sizeof(kFileName) / sizeof(kFileName[0]);
  if (length == 0 || length + kNameLength > MAX_PATH) {
    path[0] = 0;
    return false;
  }
  std::memcpy(path + length, kFileName, sizeof(kFileName));
  return true;
}

bool FCTraceFile::Open() {
  Close();
  char16_t path[MAX_PATH];
  if (!PathOf(path)) return false;
  // Begun anew; others may read it while it is written.
  file = CreateFileW(reinterpret_cast<const wchar_t*>(path), GENERIC_WRITE, FILE_SHARE_READ,
                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  written = 0;
  return IsOpen();
}

void FCTraceFile::Close() {
  if (!IsOpen()) return;
  CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
}

bool FCTraceFile::WriteBytes(const char* bytes, size_t length) {
  DWORD done = 0;
  if (!WriteFile(file, bytes, static_cast<DWORD>(length), &done, nullptr) || done != length)
    return false;
  written += static_cast<uint32_t>(length);
  return true;
}

// Each line is handed to Windows at once: what the host calls did before a
// crash is in the file, whatever the crash takes with it.
bool FCTraceFile::WriteLine(const char* line, size_t length) {
  if (!IsOpen()) return false;
  const size_t last = std::strlen(hosttrace::kEndedForRoom) + kLineEndLength;
  // The line and, after it, room for the one that would end the trace.
  if (length + kLineEndLength + last > maxBytes - written) {
    if (last <= maxBytes - written) {
      WriteBytes(hosttrace::kEndedForRoom, last - kLineEndLength);
      WriteBytes(kLineEnd, kLineEndLength);
    }
    Close();
    return false;
  }
  if (!WriteBytes(line, length) || !WriteBytes(kLineEnd, kLineEndLength)) {
    Close();
    return false;
  }
  return true;
}
