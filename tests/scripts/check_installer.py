#!/usr/bin/env python3
"""Runs the installer under Wine as a user or an administrator's script would,
against fake host folders under C:\\Program Files:

- a silent install with /D into an empty "Finale 2014.5\\Plug-ins": the
  installed .fxt is byte for byte the stripped build, the uninstaller lies
  beside it, the entry in the list of installed programs has the name,
  version, publisher, size and uninstall command;
- the stand-in host loads the installed file and copies a layout with it;
- the silent uninstall leaves the folder as it was (there, and empty) and the
  entry is gone;
- without /D the installer finds the newest 32-bit host's Plug-ins folder
  (not an older one, not a 64-bit host's even with a higher number, not a
  Finale folder without Plug-ins), and other plug-ins and a .dll twin there
  are kept in silent use; the uninstall command from the entry removes only
  what was installed;
- a /D folder that does not exist is refused, and so is a silent install
  that finds no host folder, with nothing written.

Usage: check_installer.py <wine> <setup.exe> <stripped .fxt> <FINALE.EXE>
                          <sample document> <version> <LICENSE>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import time

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OstrelCopyPartLayout"
PLUGIN = "OstrelCopyPartLayout.fxt"
UNINSTALLER = "Uninstall OstrelCopyPartLayout.exe"
HOST_FOLDERS = ("Finale 2011", "Finale 2012", "Finale 2014.5", "Finale 2017")
TIME_LIMIT = 60

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


class Prefix:
    def __init__(self, wine):
        self.wine = wine
        self.root = os.environ.get("WINEPREFIX")
        if not self.root:
            raise SystemExit("WINEPREFIX is not set: run under scripts/wine-env.sh")
        self.program_files = os.path.join(self.root, "drive_c", "Program Files")

    def run(self, *args, timeout=TIME_LIMIT):
        return subprocess.run([self.wine, *args], capture_output=True, text=True,
                              timeout=timeout, stdin=subprocess.DEVNULL)

    def run_setup(self, setup, options):
        # NSIS reads /D= unquoted from the raw command line, which cmd passes on as written.
        command = subprocess.run(["winepath", "-w", setup], capture_output=True, text=True,
                                 check=True).stdout.strip()
        return self.run("cmd", "/c", command + " " + options)

    def entry(self):
        """The uninstall entry's values, or None when there is none."""
        done = self.run("reg", "query", UNINSTALL_KEY)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            match = re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*)$", line)
            if match:
                name, kind, value = match.groups()
                values[name] = int(value, 16) if kind == "REG_DWORD" else value
        return values

    def remove_entry(self):
        self.run("reg", "delete", UNINSTALL_KEY, "/f")

    def unix_path(self, windows_path):
        assert windows_path.startswith("C:\\")
        return os.path.join(self.root, "drive_c", *windows_path[3:].split("\\"))


def snapshot(folder):
    """Every file under the folder with its bytes, and every subfolder."""
    found = {}
    for base, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(base, name), folder) + "/"] = None
        for name in files:
            path = os.path.join(base, name)
            found[os.path.relpath(path, folder)] = open(path, "rb").read()
    return found


def hosts_snapshot(prefix):
    return {name: snapshot(os.path.join(prefix.program_files, name)) for name in HOST_FOLDERS}


def pe_header(machine):
    """The first bytes of a program for the given machine type."""
    header = bytearray(0x80)
    header[0:2] = b"MZ"
    struct.pack_into("<I", header, 0x3C, 0x40)
    header[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<H", header, 0x44, machine)
    return bytes(header)


def make_host(prefix, name, plugins=True, machine=None, extra=None):
    folder = os.path.join(prefix.program_files, name)
    os.makedirs(folder, exist_ok=True)
    if machine is not None:
        open(os.path.join(folder, "Finale.exe"), "wb").write(pe_header(machine))
    if not plugins:
        return None
    plugins_folder = os.path.join(folder, "Plug-ins")
    os.makedirs(plugins_folder, exist_ok=True)
    for relative, data in (extra or {}).items():
        path = os.path.join(plugins_folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").write(data)
    return plugins_folder


def clean(prefix):
    for name in HOST_FOLDERS + ("Finale Missing",):
        shutil.rmtree(os.path.join(prefix.program_files, name), ignore_errors=True)
    prefix.remove_entry()


def wait_for_uninstall(prefix, folder):
    """The uninstaller runs on from a copy of itself in the temp folder: waits
    until it has removed itself and the entry."""
    deadline = time.monotonic() + TIME_LIMIT
    while time.monotonic() < deadline:
        if not os.path.exists(os.path.join(folder, UNINSTALLER)) and prefix.entry() is None:
            return True
        time.sleep(0.2)
    return False


def check_entry(prefix, version, publisher, folder_windows, fxt_size):
    entry = prefix.entry()
    if entry is None:
        fail("no entry in the list of installed programs")
        return None
    expected = {
        "DisplayName": "Ostrel Copy Part Layout",
        "DisplayVersion": version,
        "Publisher": publisher,
        "InstallLocation": folder_windows,
        "UninstallString": '"%s\\%s"' % (folder_windows, UNINSTALLER),
        "QuietUninstallString": '"%s\\%s" /S' % (folder_windows, UNINSTALLER),
    }
    for name, value in expected.items():
        if entry.get(name) != value:
            fail("entry %s is %r, expected %r" % (name, entry.get(name), value))
    uninstaller = prefix.unix_path(folder_windows + "\\" + UNINSTALLER)
    if os.path.exists(uninstaller):
        kilobytes = (fxt_size + 1023) // 1024 + (os.path.getsize(uninstaller) + 1023) // 1024
        if entry.get("EstimatedSize") != kilobytes:
            fail("entry EstimatedSize is %r KB, expected %d" % (entry.get("EstimatedSize"), kilobytes))
    return entry


def check_host_loads(prefix, finale, sample, installed_windows):
    done = prefix.run(finale, "--demo", "--document", sample, "--plugin", installed_windows,
                      timeout=120)
    if done.returncode != 0:
        fail("the stand-in host with the installed plug-in ended with %d: %s"
             % (done.returncode, done.stderr.strip()[-500:]))
    for text in ("Plug-ins > Ostrel Copy Part Layout...", "the dialog opens",
                 'done: the host\'s edit "Copy Layout ( from ', "Layout after"):
        if text not in done.stdout:
            fail("the stand-in host with the installed plug-in did not show \"%s\"" % text)


def main():
    wine, setup, fxt, finale, sample, version, licence = sys.argv[1:8]
    holder = re.search(r"^Copyright \(c\) \d+ (.+)$", open(licence).read(), re.M).group(1)
    built = open(fxt, "rb").read()
    prefix = Prefix(wine)
    clean(prefix)
    try:
        # 1. Silent install with /D into an empty Plug-ins folder.
        folder_windows = r"C:\Program Files\Finale 2014.5\Plug-ins"
        folder = make_host(prefix, "Finale 2014.5")
        host = os.path.dirname(folder)
        before = snapshot(host)
        done = prefix.run_setup(setup, "/S /D=" + folder_windows)
        if done.returncode != 0:
            fail("silent install ended with %d" % done.returncode)
        after = snapshot(host)
        added = sorted(set(after) - set(before))
        if added != sorted(["Plug-ins/" + PLUGIN, "Plug-ins/" + UNINSTALLER]):
            fail("the install added %s, expected the plug-in and the uninstaller" % added)
        if after.get("Plug-ins/" + PLUGIN) != built:
            fail("the installed %s is not byte for byte the stripped build" % PLUGIN)
        check_entry(prefix, version, holder, folder_windows, len(built))

        # 2. The stand-in host loads the installed file and copies a layout.
        check_host_loads(prefix, finale, sample, folder_windows + "\\" + PLUGIN)

        # 3. Silent uninstall: the folder as it was, the entry gone.
        prefix.run(folder_windows + "\\" + UNINSTALLER, "/S")
        if not wait_for_uninstall(prefix, folder):
            fail("the silent uninstall did not finish within %d s" % TIME_LIMIT)
        if snapshot(host) != before:
            fail("after the uninstall the host folder holds %s, expected %s"
                 % (sorted(snapshot(host)), sorted(before)))
        if prefix.entry() is not None:
            fail("the entry is still in the list of installed programs")

        # 4. Without /D: the newest 32-bit host's folder, which holds other
        # plug-ins and a .dll twin; the twin is kept in silent use.
        make_host(prefix, "Finale 2011", plugins=False, machine=0x14C)
        make_host(prefix, "Finale 2012", machine=0x14C)
        make_host(prefix, "Finale 2017", machine=0x8664)
        twin = os.path.join(folder, "OstrelCopyPartLayout.dll")
        make_host(prefix, "Finale 2014.5", extra={
            "Other Plug-in.fxt": b"another plug-in",
            "TGTools/TGTools.fxt": b"a plug-in in a folder of its own",
            "OstrelCopyPartLayout.dll": b"the plug-in copied by hand"})
        open(os.path.join(prefix.program_files, "Finale 2014.5", "Finale.exe"), "wb").write(
            pe_header(0x14C))
        hosts_before = hosts_snapshot(prefix)
        done = prefix.run_setup(setup, "/S")
        if done.returncode != 0:
            fail("silent install without /D ended with %d" % done.returncode)
        for name in ("Finale 2011", "Finale 2012", "Finale 2017"):
            if any(path.endswith(PLUGIN) for path in
                   snapshot(os.path.join(prefix.program_files, name))):
                fail("without /D the plug-in went to %s" % name)
        if not os.path.exists(os.path.join(folder, PLUGIN)):
            fail("without /D the plug-in is not in Finale 2014.5\\Plug-ins")
        if not os.path.exists(twin):
            fail("the silent install removed the .dll twin that it did not write")
        entry = check_entry(prefix, version, holder, folder_windows, len(built))
        if entry and "QuietUninstallString" in entry:
            quiet = re.fullmatch(r'"([^"]+)" (/S)', entry["QuietUninstallString"])
            prefix.run(quiet.group(1), quiet.group(2))
            if not wait_for_uninstall(prefix, folder):
                fail("the uninstall command of the entry did not finish within %d s" % TIME_LIMIT)
        if hosts_snapshot(prefix) != hosts_before:
            fail("after the uninstall the host folders are not as they were")

        # 5. A folder that does not exist is refused.
        done = prefix.run_setup(setup, r"/S /D=C:\Program Files\Finale Missing\Plug-ins")
        if done.returncode == 0:
            fail("the install into a folder that does not exist succeeded")
        if os.path.exists(os.path.join(prefix.program_files, "Finale Missing")):
            fail("the refused install created the folder")
        if prefix.entry() is not None:
            fail("the refused install wrote an entry")

        # 6. No host folder found and no /D: refused, nothing written.
        clean(prefix)
        done = prefix.run_setup(setup, "/S")
        if done.returncode == 0:
            fail("the silent install without a host folder and without /D succeeded")
        if prefix.entry() is not None:
            fail("the install without a host folder wrote an entry")
        strays = [os.path.join(base, name)
                  for base, _, files in os.walk(os.path.join(prefix.root, "drive_c"))
                  for name in files if name in (PLUGIN, UNINSTALLER)]
        if strays:
            fail("the install without a host folder wrote %s" % strays)
    finally:
        clean(prefix)

    if failures:
        return 1
    print("installer %s: silent install into Finale 2014.5\\Plug-ins, entry %s, the stand-in "
          "host copies with the installed file, uninstall leaves the folder as it was; the newest "
          "32-bit host's folder found; a missing folder refused" % (os.path.basename(setup), version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
