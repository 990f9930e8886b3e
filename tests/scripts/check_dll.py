#!/usr/bin/env python3
"""Checks the built plug-in DLL as the host will meet it: its exports, its
imports (nothing that Windows XP SP3 lacks), the absence of static
initialisers of its own, the templates of the copy dialog and of the several-parts dialog (read byte for byte from the
compiled resource) and the version resource.

Usage: check_dll.py <OstrelCopyPartLayout.dll> <scratch folder> <version> <LICENSE>
"""
import os
import re
import struct
import subprocess
import sys

OBJDUMP = "i686-w64-mingw32-objdump"
NM = "i686-w64-mingw32-nm"
WINDRES = "i686-w64-mingw32-windres"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def check_exports(headers):
    table = re.search(r"\[Ordinal/Name Pointer\] Table\n((?:\s+\[\s*\d+\] \S+\n)+)", headers)
    names = sorted(re.findall(r"\] (\S+)", table.group(1))) if table else []
    expected = sorted([
        "FinaleExtensionVersion", "FinaleExtensionInit", "FinaleExtensionEnumerate",
        "FinaleExtensionEnumerate_UTF16", "FinaleExtensionInvoke",
        "FinaleExtensionGetMenuStatus", "FinaleExtensionTerminate"])
    if names != expected:
        fail("exports are not the seven plain entry points: %s" % names)


# Functions that the system DLLs of Windows XP SP3 (32-bit) export, kept
# here for the plug-in's imports: what it calls, what the mingw-w64 and GCC
# runtimes bring with the win32 thread model, and their close relatives. A
# name that is not here fails the check until someone has confirmed that XP
# SP3 exports it (and added it); functions from Windows Vista on, such as
# GetTickCount64, FlsAlloc, InitializeConditionVariable, AcquireSRWLockShared
# or InitOnceExecuteOnce, are not and must not be added.
XP_SP3_EXPORTS = {
    "KERNEL32.DLL": set("""
        AddVectoredExceptionHandler CloseHandle CompareStringA CompareStringW CreateDirectoryA
        CreateDirectoryW CreateEventA CreateEventW CreateFileA CreateFileW CreateMutexA
        CreateMutexW CreateSemaphoreA CreateSemaphoreW CreateThread DeleteCriticalSection
        DeleteFileA DeleteFileW DisableThreadLibraryCalls DuplicateHandle EnterCriticalSection
        ExitProcess ExitThread FindClose FindFirstFileA FindFirstFileW FindNextFileA FindNextFileW
        FormatMessageA FormatMessageW FreeLibrary GetACP GetCurrentProcess GetCurrentProcessId
        GetCurrentThread GetCurrentThreadId GetEnvironmentVariableA GetEnvironmentVariableW
        GetFileAttributesA GetFileAttributesW GetHandleInformation GetLastError GetModuleFileNameA
        GetModuleFileNameW GetModuleHandleA GetModuleHandleW GetPrivateProfileIntA
        GetPrivateProfileIntW GetPrivateProfileStringA GetPrivateProfileStringW GetProcAddress
        GetProcessAffinityMask GetProcessHeap GetStartupInfoA GetStdHandle GetSystemInfo
        GetSystemTimeAsFileTime GetThreadContext GetThreadPriority GetTickCount GetVersion
        GetVersionExA GetVersionExW HeapAlloc HeapFree HeapReAlloc InitializeCriticalSection
        InitializeCriticalSectionAndSpinCount InterlockedCompareExchange InterlockedDecrement
        InterlockedExchange InterlockedExchangeAdd InterlockedIncrement IsDBCSLeadByte
        IsDBCSLeadByteEx IsDebuggerPresent LeaveCriticalSection LoadLibraryA LoadLibraryW
        LocalAlloc LocalFree MoveFileA MoveFileW MultiByteToWideChar OpenProcess
        OutputDebugStringA OutputDebugStringW QueryPerformanceCounter QueryPerformanceFrequency
        RaiseException ReadFile ReleaseMutex ReleaseSemaphore RemoveVectoredExceptionHandler
        ResetEvent ResumeThread RtlUnwind SetEvent SetLastError SetProcessAffinityMask
        SetThreadContext SetThreadPriority SetUnhandledExceptionFilter Sleep SuspendThread
        TerminateProcess TlsAlloc TlsFree TlsGetValue TlsSetValue TryEnterCriticalSection
        UnhandledExceptionFilter VirtualAlloc VirtualFree VirtualProtect VirtualQuery
        WaitForMultipleObjects WaitForSingleObject WideCharToMultiByte WriteFile
        WritePrivateProfileStringA WritePrivateProfileStringW lstrlenA lstrlenW
        GetLocalTime GetTempPathW
        """.split()),
    "USER32.DLL": set("""
        BeginDeferWindowPos DeferWindowPos EnableWindow EndDeferWindowPos GetClientRect
        GetDesktopWindow GetDlgItem GetMonitorInfoA GetMonitorInfoW GetParent GetSystemMetrics
        GetWindowPlacement GetWindowRect IntersectRect InvalidateRect IsWindow IsWindowEnabled
        IsWindowVisible
        KillTimer MessageBeep MessageBoxA MessageBoxW MonitorFromPoint MonitorFromRect
        MonitorFromWindow MoveWindow ScreenToClient SendDlgItemMessageA SendDlgItemMessageW
        SendMessageA SendMessageW SetActiveWindow SetTimer SetWindowPlacement SetWindowPos
        ShowWindow SystemParametersInfoA SystemParametersInfoW GetActiveWindow GetFocus SetFocus
        IsChild GetNextDlgTabItem GetDlgCtrlID GetWindow GetForegroundWindow PostMessageA
        PostMessageW GetWindowLongA GetWindowLongW SetWindowLongA SetWindowLongW ClientToScreen
        MapWindowPoints UpdateWindow RedrawWindow GetDC ReleaseDC
        GetAsyncKeyState GetWindowThreadProcessId LoadCursorA SetCursor
        AdjustWindowRectEx DialogBoxParamW DrawTextW EndDialog LoadIconW MapDialogRect
        SetWindowTextW GetKeyState GetQueueStatus
        """.split()),
    # The lists measure the text of their rows for their scroll range.
    "GDI32.DLL": set("""
        GetTextExtentPoint32W SelectObject
        """.split()),
    "MSVCRT.DLL": set("""
        __dllonexit __mb_cur_max _amsg_exit _beginthreadex _close _endthreadex _errno _initterm
        _iob _lock _onexit _read _setjmp3 _strdup _ultoa _unlock _vsnprintf _vsnwprintf abort atoi
        calloc exit fflush fprintf fputc fputs free fwrite localeconv longjmp malloc memchr memcmp
        memcpy memmove memset printf realloc setlocale signal sprintf strchr strcmp strcpy
        strerror strlen strncmp strncpy strtol strtoul vfprintf wcscmp wcscpy wcslen wcsncmp
        """.split()),
}


def imports_of(headers):
    """{DLL name in capitals: [function names]} from objdump -p."""
    imported, current = {}, None
    for line in headers.splitlines():
        dll = re.match(r"\s*DLL Name: (\S+)", line)
        if dll:
            current = dll.group(1).upper()
            imported.setdefault(current, [])
            continue
        function = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\S+)$", line)
        if current and function:
            imported[current].append(function.group(1))
    return imported


def newer_than_xp(imported):
    """The imports that Windows XP SP3 does not export, as "DLL!Function"."""
    return sorted("%s!%s" % (dll, name) for dll, names in imported.items() for name in names
                  if name not in XP_SP3_EXPORTS.get(dll, ()))


def check_imports(headers):
    imported = imports_of(headers)
    for name in sorted(imported):
        if name not in XP_SP3_EXPORTS:
            fail("imports a DLL that is not a system DLL: " + name)
    if "KERNEL32.DLL" not in imported:
        fail("does not import KERNEL32.DLL")
    # The check itself must catch what the posix thread library brought.
    if newer_than_xp({"KERNEL32.DLL": ["GetTickCount64"]}) != ["KERNEL32.DLL!GetTickCount64"]:
        fail("the import check lets GetTickCount64 through")
    newer = newer_than_xp({dll: names for dll, names in imported.items() if dll in XP_SP3_EXPORTS})
    if newer:
        fail("imports functions that Windows XP SP3 does not export: " + ", ".join(newer))
    if re.search(r"winpthread|pthread_", headers):
        fail("links the POSIX thread library")
    return sorted(imported)


def check_static_initialisers(symbols):
    # libstdc++ brings one initialiser of its own (the emergency exception
    # pool, next to __gnu_cxx::__freeres); it runs no code of the plug-in's.
    own = [line for line in symbols.splitlines()
           if "_GLOBAL__sub_I_" in line and "__gnu_cxx9__freeres" not in line
           and "eh_alloc" not in line]
    if own:
        fail("static initialisers found:\n  " + "\n  ".join(own))


def resources(res_path):
    """Yields (type, name, data) for each entry of a compiled .res file."""
    data = open(res_path, "rb").read()
    offset = 0

    def name_or_id(position):
        if struct.unpack_from("<H", data, position)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, position + 2)[0], position + 4
        end = position
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[position:end].decode("utf-16-le"), end + 2

    while offset + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        kind, position = name_or_id(offset + 8)
        name, position = name_or_id(position)
        body = data[offset + header_size: offset + header_size + data_size]
        yield kind, name, body
        offset += header_size + data_size
        offset = (offset + 3) & ~3


class Reader:
    def __init__(self, data):
        self.data, self.position = data, 0

    def unpack(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.position)
        self.position += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def sz_or_ord(self):
        first = self.unpack("H")
        if first == 0xFFFF:
            return self.unpack("H")
        text = []
        while first != 0:
            text.append(chr(first))
            first = self.unpack("H")
        return "".join(text)

    def align(self):
        self.position = (self.position + 3) & ~3


CLASS_ATOMS = {0x80: "BUTTON", 0x81: "EDIT", 0x82: "STATIC", 0x83: "LISTBOX"}


COPY_DIALOG = (
    (0, 0x90CC0048, 8, 20, 40, 230, 120, "", "", "Ostrel Copy Part Layout",
     8, 0, 0, 1, "MS Sans Serif"),
    [
        (103, "STATIC", "Text", 0x50020000, 10, 5, 210, 8),
        (101, "STATIC", "Copy page layout from &part:", 0x50020000, 10, 20, 120, 8),
        # WS_HSCROLL: long names scroll sideways.
        (102, "LISTBOX", "", 0x50B10141, 10, 30, 120, 60),
        (104, "BUTTON", "&Multi-measure Rests", 0x50010003, 140, 30, 85, 10),
        (1, "BUTTON", "&Copy Layout", 0x50010001, 145, 60, 70, 14),
        (2, "BUTTON", "C&lose", 0x50010000, 160, 80, 40, 14),
        (105, "BUTTON", "&View Selected", 0x50010000, 35, 100, 70, 14),
        (106, "BUTTON", "Copy to &Several Parts...", 0x50010000, 135, 100, 90, 14),
    ])

COPY_TO_PARTS_DIALOG = (
    (0, 0x90CC0048, 10, 30, 50, 360, 170, "", "", "Copy Layout to Several Parts",
     8, 0, 0, 1, "MS Sans Serif"),
    [
        # In the order the eye reads them, which is the Tab order.
        (201, "STATIC", "Copy the layout &of:", 0x50020000, 10, 5, 120, 8),
        (202, "LISTBOX", "", 0x50B10141, 10, 15, 150, 60),
        (206, "BUTTON", "&Multi-measure Rests", 0x50010003, 170, 15, 85, 10),
        (1, "BUTTON", "&Copy Layout", 0x50010001, 290, 15, 60, 14),
        (2, "BUTTON", "C&lose", 0x50010000, 290, 33, 60, 14),
        (203, "STATIC", "&To these parts:", 0x50020000, 10, 80, 120, 8),
        # LBS_EXTENDEDSEL: several parts at once.
        (204, "LISTBOX", "", 0x50B10941, 10, 90, 270, 60),
        (207, "BUTTON", "Select &All", 0x50010000, 290, 90, 60, 14),
        (208, "BUTTON", "Select &None", 0x50010000, 290, 108, 60, 14),
        (205, "STATIC", "Text", 0x50020000, 10, 156, 340, 8),
    ])


def check_dialog(resource_id, template, expected_template):
    expected, expected_controls = expected_template
    r = Reader(template)
    version, signature = r.unpack("HH")
    if (version, signature) != (1, 0xFFFF):
        fail("dialog %d is not an extended dialog template" % resource_id)
        return
    help_id, ex_style, style, count, x, y, cx, cy = r.unpack("IIIHhhhh")
    menu, window_class, caption = r.sz_or_ord(), r.sz_or_ord(), r.sz_or_ord()
    point_size, weight, italic, charset = r.unpack("HHBB")
    typeface = r.sz_or_ord()
    header = (ex_style, style, count, x, y, cx, cy, menu, window_class, caption,
              point_size, weight, italic, charset, typeface)
    if header != expected:
        fail("dialog %d header differs:\n  got      %r\n  expected %r"
             % (resource_id, header, expected))

    controls = []
    for _ in range(count):
        r.align()
        _help, control_ex_style, control_style, cx_, cy_, cw, ch, control_id = r.unpack("IIIhhhhI")
        control_class = r.sz_or_ord()
        if isinstance(control_class, int):
            control_class = CLASS_ATOMS.get(control_class, control_class)
        text = r.sz_or_ord()
        extra = r.unpack("H")
        r.position += extra
        if control_ex_style != 0:
            fail("control %d has an extended style 0x%X" % (control_id, control_ex_style))
        controls.append((control_id, str(control_class).upper(), text, control_style,
                         cx_, cy_, cw, ch))
    if controls != expected_controls:
        fail("dialog %d controls differ:\n  got      %r\n  expected %r"
             % (resource_id, controls, expected_controls))
    for control in controls:
        if control[1] == "LISTBOX" and control[3] & 0x0002:
            fail("list %d of dialog %d sorts" % (control[0], resource_id))


def check_version(block, version, licence):
    fixed = block.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        fail("no fixed file information in the version resource")
        return
    _sig, _struct_version, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", block, fixed)
    major, minor, patch = (int(part) for part in version.split("."))
    numbers = ((major << 16) | minor, patch << 16)
    if (file_ms, file_ls) != numbers or (product_ms, product_ls) != numbers:
        fail("version numbers are not %d,%d,%d,0" % (major, minor, patch))
    # The publisher and copyright are the licence's copyright line.
    copyright = re.search(r"^Copyright \(c\) \d+ (.+)$", open(licence).read(), re.M)
    text = block.decode("utf-16-le", errors="ignore")
    for key, value in (("FileDescription", "Ostrel Copy Part Layout plug-in for Finale(R)"),
                       ("ProductName", "Ostrel Copy Part Layout"),
                       # The file ships under its host name.
                       ("OriginalFilename", "OstrelCopyPartLayout.fxt"),
                       ("FileVersion", version + ".0"), ("ProductVersion", version + ".0"),
                       ("CompanyName", copyright.group(1)),
                       ("LegalCopyright", copyright.group(0))):
        if not re.search(key + r"\x00+" + re.escape(value) + r"\x00", text):
            fail("version resource lacks %s \"%s\"" % (key, value))


def main():
    dll, scratch, version, licence = sys.argv[1:5]
    os.makedirs(scratch, exist_ok=True)
    headers = run(OBJDUMP, "-p", dll)
    check_exports(headers)
    imported = check_imports(headers)
    check_static_initialisers(run(NM, dll))

    res_path = os.path.join(scratch, "resources.res")
    subprocess.run([WINDRES, "-i", dll, "-O", "res", "-o", res_path], check=True)
    found = {(kind, name): body for kind, name, body in resources(res_path)}
    RT_DIALOG, RT_VERSION = 5, 16
    for resource_id, expected_template in ((20128, COPY_DIALOG), (20129, COPY_TO_PARTS_DIALOG)):
        if (RT_DIALOG, resource_id) in found:
            check_dialog(resource_id, found[(RT_DIALOG, resource_id)], expected_template)
        else:
            fail("no dialog resource %d" % resource_id)
    version_blocks = [body for (kind, _), body in found.items() if kind == RT_VERSION]
    if version_blocks:
        check_version(version_blocks[0], version, licence)
    else:
        fail("no version resource")

    if failures:
        return 1
    print("DLL contract holds: 7 plain exports; imports %s; no static initialisers; "
          "dialogs 20128 and 20129 and version %s.0 as specified" % (", ".join(imported), version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
