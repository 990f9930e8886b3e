#!/usr/bin/env python3
"""Runs the installer under Wine as an administrator's script would, against
fake host folders in both Program Files folders (the 64-bit one is faked as
%ProgramW6432%, which a 32-bit program sees on a 64-bit Windows), as a table
of cases. Each case lays out hosts (32-bit or 64-bit), optionally an earlier
installation (one made by this setup, one exactly as 1.1.0's setup left it,
or a newer version), runs setup silently and checks:

- the exit code, and with a refusal (exit 2) that nothing at all was written;
- which folders hold the plug-in (byte for byte the stripped build), that
  every other file in the host folders is as it was, and that no uninstaller
  of 1.1.0 is left beside a plug-in;
- the one entry in the list of installed programs: name, version,
  publisher, icon, size, uninstall commands and the folders in the order
  shown (newest host first);
- for the cases that say so, the uninstall command of the entry: the plug-in
  gone from every folder, the uninstaller, its folder and the entry gone,
  the host folders exactly as before the install.

The interactive cases run setup's pages through SETUPDRIVER.EXE, which
clicks as a person would: the folders page must list the expected folders
(newest first, all ticked), Install must be unavailable while nothing is
ticked, and the rows the case names are unticked before Install.

Once, the stand-in host loads the installed file from a Plug-ins folder and
copies a layout with it.

Usage: check_installer.py <wine> <setup.exe> <stripped .fxt> <FINALE.EXE>
                          <sample document> <version> <LICENSE> <SETUPDRIVER.EXE>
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
UNINSTALLER_FOLDER = r"C:\Program Files\Ostrel Copy Part Layout"
# The two Program Files folders: the prefix is a 32-bit one, so the 64-bit
# folder is an ordinary folder that %ProgramW6432% names.
PROGRAM_FILES = {"pf": r"C:\Program Files", "pf64": r"C:\Program Files (64-bit)"}
# Each Wine command and each wait ends well inside the test's own limit, with
# a message that says what did not finish.
COMMAND_LIMIT = 20
UNINSTALL_LIMIT = 20

I386, AMD64 = 0x14C, 0x8664

failures = []


def fail(case, message):
    failures.append(message)
    print("FAIL [%s]: %s" % (case, message))


def pe_header(machine):
    """The first bytes of a program for the given machine type."""
    header = bytearray(0x80)
    header[0:2] = b"MZ"
    struct.pack_into("<I", header, 0x3C, 0x40)
    header[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<H", header, 0x44, machine)
    return bytes(header)


class Prefix:
    def __init__(self, wine):
        self.wine = wine
        self.root = os.environ.get("WINEPREFIX")
        if not self.root:
            raise SystemExit("WINEPREFIX is not set: run under scripts/wine-env.sh")
        self.env = dict(os.environ, ProgramW6432=PROGRAM_FILES["pf64"])

    def run(self, *args, what):
        try:
            return subprocess.run([self.wine, *args], capture_output=True, text=True,
                                  timeout=COMMAND_LIMIT, stdin=subprocess.DEVNULL, env=self.env)
        except subprocess.TimeoutExpired:
            raise SystemExit("FAIL: %s did not finish within %d s" % (what, COMMAND_LIMIT))

    def run_setup(self, setup, options):
        # NSIS reads /D= unquoted from the raw command line, which cmd passes on as written.
        command = subprocess.run(["winepath", "-w", setup], capture_output=True, text=True,
                                 check=True).stdout.strip()
        return self.run("cmd", "/c", command + " " + options, what="setup " + options).returncode

    def drive_setup(self, driver, setup, untick):
        """Setup's pages clicked through; (exit code, rows shown, whether
        Install was grey with nothing ticked)."""
        command = subprocess.run(["winepath", "-w", setup], capture_output=True, text=True,
                                 check=True).stdout.strip()
        done = self.run(driver, command, *[str(row) for row in untick], what="setup's pages")
        rows = re.findall(r"^row \d+: (.*) \[(x| )\]\r?$", done.stdout, re.M)
        grey = re.search(r"^nothing ticked: Install grey\r?$", done.stdout, re.M) is not None
        if done.returncode != 0:
            print(done.stdout)
        return done.returncode, rows, grey

    def entry(self):
        """The uninstall entry's values, or None when there is none."""
        done = self.run("reg", "query", UNINSTALL_KEY, what="reg query")
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            match = re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*)$", line)
            if match:
                name, kind, value = match.groups()
                values[name] = int(value, 16) if kind == "REG_DWORD" else value
        return values

    def write_entry(self, values):
        for name, value in values.items():
            kind = "REG_DWORD" if isinstance(value, int) else "REG_SZ"
            self.run("reg", "add", UNINSTALL_KEY, "/v", name, "/t", kind, "/d", str(value), "/f",
                     what="reg add")

    def remove_entry(self):
        self.run("reg", "delete", UNINSTALL_KEY, "/f", what="reg delete")

    def unix(self, windows_path):
        assert windows_path[1:3] == ":\\"
        return os.path.join(self.root, "drive_c", *windows_path[3:].split("\\"))

    def wait_for_uninstall(self):
        """The uninstaller runs on from a copy of itself in the temp folder:
        waits until it has removed itself and the entry."""
        deadline = time.monotonic() + UNINSTALL_LIMIT
        uninstaller = self.unix(UNINSTALLER_FOLDER + "\\" + UNINSTALLER)
        while time.monotonic() < deadline:
            if not os.path.exists(uninstaller) and self.entry() is None:
                return True
            time.sleep(0.2)
        return False


def snapshot(folder):
    """Every file under the folder with its bytes, and every subfolder."""
    found = {}
    for base, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(base, name), folder) + "/"] = None
        for name in files:
            path = os.path.join(base, name)
            with open(path, "rb") as stream:
                found[os.path.relpath(path, folder)] = stream.read()
    return found


def world(prefix):
    """What setup may touch: both Program Files folders."""
    return {key: snapshot(prefix.unix(path)) for key, path in PROGRAM_FILES.items()}


def clean(prefix):
    for path in PROGRAM_FILES.values():
        shutil.rmtree(prefix.unix(path), ignore_errors=True)
        os.makedirs(prefix.unix(path))
    prefix.remove_entry()


# --- The cases -----------------------------------------------------------------
#
# A host is (Program Files key, folder name, machine of Finale.exe or None for
# a folder without a host program, whether it has a Plug-ins folder). A
# folder is written "<key>:<host folder>[\\<below>]" and stands for
# "<Program Files>\\<host folder>\\Plug-ins[\\<below>]".

def H(key, name, machine=I386, plugins=True):
    return (key, name, machine, plugins)


def folder(place):
    key, _, rest = place.partition(":")
    host, _, below = rest.partition("\\")
    return PROGRAM_FILES[key] + "\\" + host + "\\Plug-ins" + ("\\" + below if below else "")


TWO_HOSTS = [H("pf", "Finale 2012"), H("pf", "Finale 2014.5")]
THREE_HOSTS = [H("pf", "Finale 2011"), H("pf64", "Finale 2014.5"), H("pf64", "Finale 27", AMD64)]
MIXED_HOSTS = [H("pf", "Finale 2010"), H("pf", "Finale 2011", plugins=False),
               H("pf", "Finale 2012"), H("pf", "Finale 2014.5"), H("pf64", "Finale 25", AMD64),
               H("pf", "Finale Notes", None)]

# Earlier installations. "setup OPTIONS": this setup run with those options
# (after the hosts of "before" are laid out). "1.1.0 FOLDER": the plug-in,
# the uninstaller beside it and the entry exactly as 1.1.0's setup leaves
# them. "newer FOLDER": a later version's entry and file.
CASES = [
    dict(name="two hosts: both, newest first", hosts=TWO_HOSTS, options="/S",
         installed=["pf:Finale 2014.5", "pf:Finale 2012"], uninstall=True),
    dict(name="three hosts in both Program Files, one 64-bit", hosts=THREE_HOSTS, options="/S",
         installed=["pf64:Finale 2014.5", "pf:Finale 2011"], uninstall=True),
    dict(name="only hosts with a program and Plug-ins, no 64-bit one", hosts=MIXED_HOSTS,
         options="/S", installed=["pf:Finale 2014.5", "pf:Finale 2012", "pf:Finale 2010"]),
    dict(name="/D into one of two hosts", hosts=TWO_HOSTS,
         options="/S /D=" + folder("pf:Finale 2012"), installed=["pf:Finale 2012"],
         uninstall=True),
    dict(name="/D into a folder inside Plug-ins, with a trailing backslash",
         hosts=TWO_HOSTS, subfolders=["pf:Finale 2012\\Ostrel"],
         options="/S /D=" + folder("pf:Finale 2012\\Ostrel") + "\\",
         installed=["pf:Finale 2012\\Ostrel"]),
    dict(name="/D added to an existing install", hosts=TWO_HOSTS,
         earlier="setup /S /D=" + folder("pf:Finale 2014.5"),
         options="/S /D=" + folder("pf:Finale 2012"),
         installed=["pf:Finale 2014.5", "pf:Finale 2012"], untouched=["pf:Finale 2014.5"],
         uninstall=True),
    dict(name="a host added since: /S installs into it too", hosts=TWO_HOSTS,
         earlier="setup /S /D=" + folder("pf:Finale 2012"), options="/S",
         installed=["pf:Finale 2014.5", "pf:Finale 2012"]),
    dict(name="same version again: repaired, one entry", hosts=TWO_HOSTS, earlier="setup /S",
         options="/S", installed=["pf:Finale 2014.5", "pf:Finale 2012"], uninstall=True),
    dict(name="upgrade from 1.1.0: every folder, one entry", hosts=TWO_HOSTS,
         earlier="1.1.0 pf:Finale 2014.5", options="/S",
         installed=["pf:Finale 2014.5", "pf:Finale 2012"], uninstall=True),
    dict(name="upgrade from 1.1.0 in a folder the search does not find", hosts=TWO_HOSTS,
         subfolders=["pf:Finale 2014.5\\Ostrel"], earlier="1.1.0 pf:Finale 2014.5\\Ostrel",
         options="/S", installed=["pf:Finale 2014.5\\Ostrel", "pf:Finale 2012"]),
    dict(name="upgrade from 1.1.0 with /D elsewhere: the earlier folder too", hosts=TWO_HOSTS,
         earlier="1.1.0 pf:Finale 2014.5", options="/S /D=" + folder("pf:Finale 2012"),
         installed=["pf:Finale 2014.5", "pf:Finale 2012"]),
    dict(name="a copy of 1.1.0 found with its uninstaller but no entry", hosts=TWO_HOSTS,
         earlier="1.1.0-without-entry pf:Finale 2012", options="/S",
         installed=["pf:Finale 2014.5", "pf:Finale 2012"]),
    dict(name="pages: three hosts, the older 32-bit one unticked", hosts=THREE_HOSTS,
         untick=[1], rows=["pf64:Finale 2014.5", "pf:Finale 2011"],
         installed=["pf64:Finale 2014.5"], uninstall=True),
    dict(name="pages: upgrade from 1.1.0 with its folder unticked", hosts=TWO_HOSTS,
         earlier="1.1.0 pf:Finale 2014.5", untick=[0],
         rows=["pf:Finale 2014.5", "pf:Finale 2012"], installed=["pf:Finale 2012"],
         uninstall=True),
    dict(name="pages: a folder of this version's install unticked", hosts=TWO_HOSTS,
         earlier="setup /S", untick=[1], rows=["pf:Finale 2014.5", "pf:Finale 2012"],
         installed=["pf:Finale 2014.5"]),
    dict(name="older over newer: refused", hosts=TWO_HOSTS, earlier="newer pf:Finale 2014.5",
         options="/S", refused=True),
    dict(name="/D into the same host as an installed folder: refused", hosts=TWO_HOSTS,
         subfolders=["pf:Finale 2014.5\\Ostrel"], earlier="setup /S",
         options="/S /D=" + folder("pf:Finale 2014.5\\Ostrel"), refused=True),
    dict(name="no host found and no /D: refused", hosts=[H("pf", "Finale 2011", plugins=False)],
         options="/S", refused=True),
]

# Folders that setup refuses with /D (exit 2, nothing written).
WRONG_FOLDERS = [
    ("a folder that is no host's", r"C:\users"),
    ("the host's program folder", PROGRAM_FILES["pf"] + r"\Finale 2014.5"),
    ("a Plug-ins folder with no host program beside it", folder("pf:Finale Notes")),
    ("a 64-bit host's Plug-ins folder", folder("pf64:Finale 27")),
    ("a folder that does not exist", folder("pf:Finale 2014.5\\Missing")),
]
for what, path in WRONG_FOLDERS:
    CASES.append(dict(name="/D " + what + ": refused",
                      hosts=TWO_HOSTS + [H("pf", "Finale Notes", None), H("pf64", "Finale 27", AMD64)],
                      options="/S /D=" + path, refused=True))


def lay_out(prefix, case):
    for key, name, machine, plugins in case["hosts"]:
        host = prefix.unix(PROGRAM_FILES[key] + "\\" + name)
        os.makedirs(host, exist_ok=True)
        if machine is not None:
            with open(os.path.join(host, "Finale.exe"), "wb") as stream:
                stream.write(pe_header(machine))
        if plugins:
            os.makedirs(os.path.join(host, "Plug-ins"), exist_ok=True)
            # Another plug-in, which nothing may touch.
            with open(os.path.join(host, "Plug-ins", "Other Plug-in.fxt"), "wb") as stream:
                stream.write(b"another plug-in in " + name.encode())
    for place in case.get("subfolders", []):
        os.makedirs(prefix.unix(folder(place)), exist_ok=True)


def legacy_entry(folder_windows, holder, version="1.1.0"):
    """The entry as the setup of 1.1.0 wrote it."""
    return {
        "DisplayName": "Ostrel Copy Part Layout",
        "DisplayVersion": version,
        "Publisher": holder,
        "EstimatedSize": 433,
        "InstallLocation": folder_windows,
        "UninstallString": '"%s\\%s"' % (folder_windows, UNINSTALLER),
        "QuietUninstallString": '"%s\\%s" /S' % (folder_windows, UNINSTALLER),
        "NoModify": 1,
        "NoRepair": 1,
    }


def make_earlier(prefix, case, setup, holder):
    earlier = case.get("earlier")
    if not earlier:
        return
    kind, _, argument = earlier.partition(" ")
    if kind == "setup":
        code = prefix.run_setup(setup, argument)
        if code != 0:
            fail(case["name"], "the earlier install (%s) ended with %d" % (argument, code))
        return
    target = prefix.unix(folder(argument))
    with open(os.path.join(target, PLUGIN), "wb") as stream:
        stream.write(b"the plug-in of version " + kind.encode())
    if kind == "newer":
        prefix.write_entry(dict(legacy_entry(UNINSTALLER_FOLDER, holder, "9.0.0"),
                                PluginFolder1=folder(argument)))
        return
    with open(os.path.join(target, UNINSTALLER), "wb") as stream:
        stream.write(b"MZ the uninstaller of 1.1.0")
    if kind == "1.1.0":
        prefix.write_entry(legacy_entry(folder(argument), holder))


def plugin_folders(prefix):
    """The folders below either Program Files folder that hold the plug-in."""
    found = set()
    for path in PROGRAM_FILES.values():
        for base, _, files in os.walk(prefix.unix(path)):
            if PLUGIN in files:
                found.add(base)
    return found


def check_refused(prefix, case, before, entry_before):
    if world(prefix) != before:
        fail(case["name"], "the refused install changed the Program Files folders")
    if prefix.entry() != entry_before:
        fail(case["name"], "the refused install changed the entry: %r" % prefix.entry())


def check_installed(prefix, case, before, built, version, holder):
    name = case["name"]
    expected = [folder(place) for place in case["installed"]]
    found = plugin_folders(prefix)
    if found != {prefix.unix(path) for path in expected}:
        fail(name, "the plug-in is in %s, expected %s"
             % (sorted(found), sorted(prefix.unix(path) for path in expected)))
    for path in expected:
        plugin = os.path.join(prefix.unix(path), PLUGIN)
        if os.path.exists(plugin) and open(plugin, "rb").read() != built:
            fail(name, "the plug-in in %s is not byte for byte the stripped build" % path)
    for key, path in PROGRAM_FILES.items():
        for base, _, files in os.walk(prefix.unix(path)):
            if UNINSTALLER in files and base != prefix.unix(UNINSTALLER_FOLDER):
                fail(name, "an uninstaller is left in %s" % base)
    for place in case.get("untouched", []):
        key = place.split(":")[0]
        relative = os.path.relpath(prefix.unix(folder(place)), prefix.unix(PROGRAM_FILES[key]))
        if before[key].get(os.path.join(relative, PLUGIN)) != snapshot(
                prefix.unix(PROGRAM_FILES[key])).get(os.path.join(relative, PLUGIN)):
            fail(name, "the install changed the plug-in in %s" % folder(place))
    # Nothing else in the host folders changed.
    after = world(prefix)
    for key in PROGRAM_FILES:
        for path, data in before[key].items():
            if path.endswith(PLUGIN) or path.endswith(UNINSTALLER):
                continue
            if after[key].get(path, "gone") != data:
                fail(name, "the install changed %s" % path)

    entry = prefix.entry()
    if entry is None:
        fail(name, "no entry in the list of installed programs")
        return
    uninstaller = UNINSTALLER_FOLDER + "\\" + UNINSTALLER
    wanted = {
        "DisplayName": "Ostrel Copy Part Layout",
        "DisplayVersion": version,
        "Publisher": holder,
        "DisplayIcon": uninstaller + ",0",
        "InstallLocation": UNINSTALLER_FOLDER,
        "UninstallString": '"%s"' % uninstaller,
        "QuietUninstallString": '"%s" /S' % uninstaller,
        "NoModify": 1,
        "NoRepair": 1,
    }
    for key, value in wanted.items():
        if entry.get(key) != value:
            fail(name, "entry %s is %r, expected %r" % (key, entry.get(key), value))
    recorded = [entry[key] for key in sorted(
        (key for key in entry if re.fullmatch(r"PluginFolder\d+", key)),
        key=lambda key: int(key[len("PluginFolder"):]))]
    if recorded != expected:
        fail(name, "the entry names the folders %s, expected %s" % (recorded, expected))
    if os.path.exists(prefix.unix(uninstaller)):
        kilobytes = ((len(built) + 1023) // 1024 * len(expected)
                     + (os.path.getsize(prefix.unix(uninstaller)) + 1023) // 1024)
        if entry.get("EstimatedSize") != kilobytes:
            fail(name, "entry EstimatedSize is %r KB, expected %d"
                 % (entry.get("EstimatedSize"), kilobytes))
    else:
        fail(name, "no uninstaller at %s" % uninstaller)


def check_uninstall(prefix, case, before):
    name = case["name"]
    entry = prefix.entry() or {}
    quiet = re.fullmatch(r'"([^"]+)" (/S)', entry.get("QuietUninstallString", ""))
    if not quiet:
        fail(name, "no quiet uninstall command to run")
        return
    prefix.run(quiet.group(1), quiet.group(2), what="the uninstaller")
    if not prefix.wait_for_uninstall():
        uninstaller = prefix.unix(UNINSTALLER_FOLDER + "\\" + UNINSTALLER)
        left = [what for what, there in (("the uninstaller", os.path.exists(uninstaller)),
                                          ("the entry", prefix.entry() is not None)) if there]
        fail(name, "after %d s the uninstall had left %s" % (UNINSTALL_LIMIT, " and ".join(left)))
    if os.path.exists(prefix.unix(UNINSTALLER_FOLDER)):
        fail(name, "the uninstaller's folder is left")
    after = world(prefix)
    # A 1.1.0 install's files are gone too: the upgrade took them over.
    expected = {key: {path: data for path, data in snapshot_.items()
                      if not path.endswith((PLUGIN, UNINSTALLER))}
                for key, snapshot_ in before.items()}
    if after != expected:
        for key in PROGRAM_FILES:
            extra = sorted(set(after[key]) - set(expected[key]))
            missing = sorted(set(expected[key]) - set(after[key]))
            if extra or missing:
                fail(name, "after the uninstall %s holds also %s and lacks %s"
                     % (PROGRAM_FILES[key], extra, missing))


def check_host_loads(prefix, finale, sample, installed_windows):
    done = subprocess.run([prefix.wine, finale, "--demo", "--document", sample, "--plugin",
                           installed_windows], capture_output=True, text=True, timeout=120,
                          stdin=subprocess.DEVNULL, env=prefix.env)
    if done.returncode != 0:
        fail("host", "the stand-in host with the installed plug-in ended with %d: %s"
             % (done.returncode, done.stderr.strip()[-500:]))
    for text in ("Plug-ins > Ostrel Copy Part Layout...", "the dialog opens",
                 'done: the host\'s edit "Copy Layout ( from ', "Layout after"):
        if text not in done.stdout:
            fail("host", "the stand-in host with the installed plug-in did not show \"%s\"" % text)


def main():
    wine, setup, fxt, finale, sample, version, licence, driver = sys.argv[1:9]
    holder = re.search(r"^Copyright \(c\) \d+ (.+)$", open(licence).read(), re.M).group(1)
    built = open(fxt, "rb").read()
    prefix = Prefix(wine)
    started = time.monotonic()
    try:
        for case in CASES:
            clean(prefix)
            lay_out(prefix, case)
            # What the hosts held before any install of the plug-in.
            pristine = world(prefix)
            make_earlier(prefix, case, setup, holder)
            before, entry_before = world(prefix), prefix.entry()
            if "untick" in case:
                code, rows, grey = prefix.drive_setup(driver, setup, case["untick"])
                expected_rows = [(folder(place), "x") for place in case["rows"]]
                if rows != expected_rows:
                    fail(case["name"], "the folders page shows %s, expected %s"
                         % (rows, expected_rows))
                if not grey:
                    fail(case["name"], "Install was available with no folder ticked")
                case = dict(case, options="(pages)")
            else:
                code = prefix.run_setup(setup, case["options"])
            if case.get("refused"):
                if code != 2:
                    fail(case["name"], "setup %s ended with %d, expected 2"
                         % (case["options"], code))
                check_refused(prefix, case, before, entry_before)
                continue
            if code != 0:
                fail(case["name"], "setup %s ended with %d" % (case["options"], code))
            check_installed(prefix, case, before, built, version, holder)
            if case is CASES[0]:
                check_host_loads(prefix, finale, sample,
                                 folder(case["installed"][0]) + "\\" + PLUGIN)
            if case.get("uninstall"):
                check_uninstall(prefix, case, pristine)
    finally:
        clean(prefix)

    if failures:
        return 1
    print("installer %s: %d cases (installs, upgrades, repairs, refusals, uninstalls) as "
          "expected, in %.1f s; the stand-in host copies with the installed file"
          % (os.path.basename(setup), len(CASES), time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
