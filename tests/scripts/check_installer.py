#!/usr/bin/env python3
"""Runs the installer under Wine as an administrator's script would, against
fake host folders in both Program Files folders (the 64-bit one is faked as
%ProgramW6432%, which a 32-bit program sees on a 64-bit Windows), as a table
of cases in groups, one CTest test per group. Each case lays out hosts
(32-bit or 64-bit, Finale.exe or Findemo.exe), optionally earlier steps (an
installation by this setup, silent or through its pages; one exactly as
1.1.0's setup left it; the real 1.1.0 setup, kept as a fixture, run over
this one; a newer version), runs setup silently (the command line exactly
as written, quoted /D= forms too) or through its pages and checks:

- the exit code, and with a refusal (exit 2) that nothing at all was written;
- which folders hold the plug-in (byte for byte the stripped build), that
  every other file in the host folders is as it was, and that no uninstaller
  of 1.1.0 is left beside a plug-in;
- the uninstaller's folder: the uninstaller and the texts (the guide, the
  changelog, the licence and the notices, as in the zip), nothing else;
- the one entry in the list of installed programs: name, version,
  publisher, icon, size, uninstall commands, HelpLink (only where the
  project's address is set: once, a setup built again with a stand-in
  address), the folders in the order shown (newest host
  first) and the folders the user left out;
- for the cases that say so, the uninstall: the entry's quiet command
  (exit code 0, or 2 with a copy held open, the entry then kept), its
  pages, or the uninstaller started by hand without _?=; then the plug-in
  gone from every folder, the uninstaller, its texts, its folder and the
  entry gone, the host folders exactly as before.

The pages run through SETUPDRIVER.EXE, which clicks as a person would: the
folders page must list the expected folders with their ticks and marks,
Install must be unavailable while nothing is ticked, every text of every
page must fit its label with no path broken across lines, and the finish
page offers "Open the user guide". The uninstaller's pages must list every
folder and end under its own headings.

Once, the stand-in host loads the installed file from a Plug-ins folder and
copies a layout with it. The group "script" reads the installer's script:
every Windows function it calls must be one that Windows XP SP3 exports.

Usage: check_installer.py <group> <wine> <setup.exe> <stripped .fxt> <FINALE.EXE>
                          <sample document> <version> <LICENSE> <SETUPDRIVER.EXE>
                          <1.1.0 setup.exe> <texts folder> <template> <help link>
                          <setup.exe with an address> <that address>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_dll import XP_SP3_EXPORTS  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OstrelCopyPartLayout"
PLUGIN = "OstrelCopyPartLayout.fxt"
UNINSTALLER = "Uninstall OstrelCopyPartLayout.exe"
UNINSTALLER_FOLDER = r"C:\Program Files\Ostrel Copy Part Layout"
TEXTS = ["UserGuide.txt", "CHANGELOG.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"]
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
    def __init__(self, wine, driver):
        self.wine = wine
        self.driver = driver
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

    def windows(self, path):
        return subprocess.run(["winepath", "-w", path], capture_output=True, text=True,
                              check=True).stdout.strip()

    def run_command(self, command, hold=None):
        """The command line run exactly as written (SETUPDRIVER.EXE run), while
        the file `hold` is held open if given; its exit code."""
        args = ["hold", hold, command] if hold else ["run", command]
        done = self.run(self.driver, *args, what=command)
        if not re.search(r"^ended with \d+\r?$", done.stdout, re.M):
            print(done.stdout)
            return 100
        return done.returncode

    def run_setup(self, setup, options):
        return self.run_command('"%s" %s' % (self.windows(setup), options))

    def drive(self, *args, what):
        """SETUPDRIVER.EXE through pages; (exit code, its output)."""
        done = self.run(self.driver, *args, what=what)
        return done.returncode, done.stdout.replace("\r\n", "\n")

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
        """The uninstaller's file goes a moment after it has ended (its
        helper removes it): waits until it and the entry are gone."""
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
# A host is (Program Files key, folder name, machine of its program or None
# for a folder without a host program, whether it has a Plug-ins folder, the
# program's name). A folder is written "<key>:<host folder>[\\<below>]" and
# stands for "<Program Files>\\<host folder>\\Plug-ins[\\<below>]" (a host
# folder inside another is written with "/").

def H(key, name, machine=I386, plugins=True, program="Finale.exe"):
    return (key, name, machine, plugins, program)


def folder(place):
    key, _, rest = place.partition(":")
    host, _, below = rest.partition("\\")
    host = host.replace("/", "\\")
    return PROGRAM_FILES[key] + "\\" + host + "\\Plug-ins" + ("\\" + below if below else "")


def host_folder(key, name):
    return PROGRAM_FILES[key] + "\\" + name


TWO_HOSTS = [H("pf", "Finale 2012"), H("pf", "Finale 2014.5")]
THREE_HOSTS = [H("pf", "Finale 2011"), H("pf64", "Finale 2014.5"), H("pf64", "Finale 27", AMD64)]
MIXED_HOSTS = [H("pf", "Finale 2010"), H("pf", "Finale 2011", plugins=False),
               H("pf", "Finale 2012"), H("pf", "Finale 2014.5"), H("pf64", "Finale 25", AMD64),
               H("pf", "Finale Notes", None)]
BOTH = ["pf:Finale 2014.5", "pf:Finale 2012"]

# Earlier steps, in order. "setup OPTIONS": this setup run with those
# options. "pages CLICKS": this setup through its pages, the rows given
# clicked. "1.1.0 FOLDER": the plug-in, the uninstaller beside it and the
# entry exactly as 1.1.0's setup leaves them. "setup-1.1.0 OPTIONS": the real
# 1.1.0 setup run. "newer FOLDER": a later version's entry and file.
CASES = [
    # --- silent installs
    dict(group="silent", name="two hosts: both, newest first", hosts=TWO_HOSTS, options="/S",
         installed=BOTH, uninstall="quiet", host_loads=True),
    dict(group="silent", name="three hosts in both Program Files, one 64-bit", hosts=THREE_HOSTS,
         options="/S", installed=["pf64:Finale 2014.5", "pf:Finale 2011"], uninstall="quiet"),
    dict(group="silent", name="only hosts with a program and Plug-ins, no 64-bit one",
         hosts=MIXED_HOSTS, options="/S",
         installed=["pf:Finale 2014.5", "pf:Finale 2012", "pf:Finale 2010"]),
    dict(group="silent", name="with the project's address set: the entry's HelpLink",
         hosts=TWO_HOSTS, options="/S /D=" + folder("pf:Finale 2012"),
         installed=["pf:Finale 2012"], with_address=True),
    dict(group="silent", name="a host beside Findemo.exe, the demo edition",
         hosts=[H("pf", "Finale 2014.5"), H("pf", "Finale 2012", program="Findemo.exe")],
         options="/S", installed=BOTH),
    dict(group="silent", name="/D into one of two hosts", hosts=TWO_HOSTS,
         options="/S /D=" + folder("pf:Finale 2012"), installed=["pf:Finale 2012"],
         uninstall="quiet"),
    dict(group="silent", name="/D=\"...\" quoted", hosts=TWO_HOSTS,
         options='/S /D="%s"' % folder("pf:Finale 2012"), installed=["pf:Finale 2012"]),
    dict(group="silent", name="\"/D=...\" quoted whole", hosts=TWO_HOSTS,
         options='/S "/D=%s"' % folder("pf:Finale 2012"), installed=["pf:Finale 2012"]),
    dict(group="silent", name="/D into a folder inside Plug-ins, with a trailing backslash",
         hosts=TWO_HOSTS, subfolders=["pf:Finale 2012\\Ostrel"],
         options="/S /D=" + folder("pf:Finale 2012\\Ostrel") + "\\",
         installed=["pf:Finale 2012\\Ostrel"]),
    dict(group="silent", name="the uninstaller fails on a copy held open: exit 2, entry kept",
         hosts=TWO_HOSTS, options="/S", installed=BOTH, uninstall="held"),
    dict(group="silent", name="the uninstaller started by hand, as NSIS hands it to a copy",
         hosts=TWO_HOSTS, options="/S /D=" + folder("pf:Finale 2012"),
         installed=["pf:Finale 2012"], uninstall="by hand"),
    # --- repairs and additions to this version's installation
    dict(group="repair", name="/D added to an existing install", hosts=TWO_HOSTS,
         earlier=["setup /S /D=" + folder("pf:Finale 2014.5")],
         options="/S /D=" + folder("pf:Finale 2012"), installed=BOTH,
         untouched=["pf:Finale 2014.5"], uninstall="quiet"),
    dict(group="repair", name="a host added since: /S installs into it too", hosts=TWO_HOSTS,
         earlier=["setup /S /D=" + folder("pf:Finale 2012")], options="/S", installed=BOTH),
    dict(group="repair", name="same version again: repaired, one entry", hosts=TWO_HOSTS,
         earlier=["setup /S"], options="/S", installed=BOTH, uninstall="quiet"),
    dict(group="repair", name="a host left out on the pages stays out of a silent repair",
         hosts=TWO_HOSTS, earlier=["pages 1"], options="/S", installed=["pf:Finale 2014.5"],
         left_out=["pf:Finale 2012"]),
    # --- upgrades from 1.1.0, and 1.1.0's setup over this one
    dict(group="upgrade", name="upgrade from 1.1.0: every folder, one entry", hosts=TWO_HOSTS,
         earlier=["1.1.0 pf:Finale 2014.5"], options="/S", installed=BOTH, uninstall="quiet"),
    dict(group="upgrade", name="upgrade from 1.1.0 in a folder the search does not find",
         hosts=TWO_HOSTS, subfolders=["pf:Finale 2014.5\\Ostrel"],
         earlier=["1.1.0 pf:Finale 2014.5\\Ostrel"], options="/S",
         installed=["pf:Finale 2014.5\\Ostrel", "pf:Finale 2012"]),
    dict(group="upgrade", name="upgrade from 1.1.0 with /D elsewhere: the earlier folder too",
         hosts=TWO_HOSTS, earlier=["1.1.0 pf:Finale 2014.5"],
         options="/S /D=" + folder("pf:Finale 2012"), installed=BOTH),
    dict(group="upgrade", name="upgrade from 1.1.0 whose host is gone: its uninstaller too",
         hosts=TWO_HOSTS + [H("pf", "Finale 2010", None)], earlier=["1.1.0 pf:Finale 2010"],
         options="/S", installed=BOTH),
    dict(group="upgrade", name="a copy of 1.1.0 found with its uninstaller but no entry",
         hosts=TWO_HOSTS, earlier=["1.1.0-without-entry pf:Finale 2012"], options="/S",
         installed=BOTH),
    dict(group="upgrade", name="1.1.0's setup run over this one, then this one repairs",
         hosts=TWO_HOSTS, earlier=["setup /S", "setup-1.1.0 /S"], options="/S", installed=BOTH,
         uninstall="quiet"),
    # --- through the pages
    dict(group="pages", name="pages: three hosts, the older 32-bit one unticked",
         hosts=THREE_HOSTS, clicks=[1],
         rows=[("pf64:Finale 2014.5", "x", ""), ("pf:Finale 2011", "x", "")],
         installed=["pf64:Finale 2014.5"], left_out=["pf:Finale 2011"], uninstall="pages"),
    dict(group="pages", name="pages: upgrade from 1.1.0 with its folder unticked",
         hosts=TWO_HOSTS, earlier=["1.1.0 pf:Finale 2014.5"], clicks=[0],
         rows=[("pf:Finale 2014.5", "x", "installed now"), ("pf:Finale 2012", "x", "")],
         installed=["pf:Finale 2012"], left_out=["pf:Finale 2014.5"], open_guide=True),
    dict(group="pages", name="pages again: the folder left out stays unticked", hosts=TWO_HOSTS,
         earlier=["pages 1"],
         rows=[("pf:Finale 2014.5", "x", "installed now"), ("pf:Finale 2012", " ", "")],
         installed=["pf:Finale 2014.5"], left_out=["pf:Finale 2012"]),
    dict(group="pages", name="pages: refused folders said in full, one added",
         hosts=THREE_HOSTS + [H("pf", "MakeMusic\\Finale 2012")],
         subfolders=["pf:Finale 2011\\Ostrel"], make=["pf:Finale 2011:Docs"],
         added=[("pf64:Finale 27", "64-bit Finale"), ("pf:Finale 2011\\Ostrel", "same Finale"),
                ("pf:Finale 2011:Docs", "only from the folder Plug-ins"),
                ("pf:MakeMusic/Finale 2012", None)],
         rows=[("pf64:Finale 2014.5", "x", ""), ("pf:Finale 2011", "x", "")],
         installed=["pf64:Finale 2014.5", "pf:Finale 2011", "pf:MakeMusic/Finale 2012"]),
    # --- refusals
    dict(group="refusals", name="older over newer: refused", hosts=TWO_HOSTS,
         earlier=["newer pf:Finale 2014.5"], options="/S", refused=True),
    dict(group="refusals", name="/D into the same host as an installed folder: refused",
         hosts=TWO_HOSTS, subfolders=["pf:Finale 2014.5\\Ostrel"], earlier=["setup /S"],
         options="/S /D=" + folder("pf:Finale 2014.5\\Ostrel"), refused=True),
    dict(group="refusals", name="no host found and no /D: refused",
         hosts=[H("pf", "Finale 2011", plugins=False)], options="/S", refused=True),
    dict(group="refusals", name="/D= with no folder: refused", hosts=TWO_HOSTS,
         options="/S /D=", refused=True),
    dict(group="refusals", name="/D=\"...\" quoted, a folder that is no host's: refused",
         hosts=TWO_HOSTS, options='/S /D="C:\\users"', refused=True),
]

# Folders that setup refuses with /D (exit 2, nothing written).
WRONG_FOLDERS = [
    ("a folder that is no host's", r"C:\users"),
    ("the host's program folder", host_folder("pf", "Finale 2014.5")),
    ("a folder of the host's program folder other than Plug-ins",
     host_folder("pf", "Finale 2014.5") + r"\Docs"),
    ("a Plug-ins folder with no host program beside it", folder("pf:Finale Notes")),
    ("a 64-bit host's Plug-ins folder", folder("pf64:Finale 27")),
    ("a folder that does not exist", folder("pf:Finale 2014.5\\Missing")),
]
for what, path in WRONG_FOLDERS:
    CASES.append(dict(group="refusals", name="/D " + what + ": refused",
                      hosts=TWO_HOSTS + [H("pf", "Finale Notes", None),
                                         H("pf64", "Finale 27", AMD64)],
                      make=["pf:Finale 2014.5:Docs"], options="/S /D=" + path, refused=True))


def place_path(place):
    """A folder of a case: "<key>:<host>:<name>" is a folder of the host's
    program folder, anything else a folder() of its Plug-ins folder."""
    if place.count(":") == 2:
        key, host, name = place.split(":")
        return host_folder(key, host) + "\\" + name
    return folder(place)


def lay_out(prefix, case):
    for key, name, machine, plugins, program in case["hosts"]:
        host = prefix.unix(host_folder(key, name))
        os.makedirs(host, exist_ok=True)
        if machine is not None:
            with open(os.path.join(host, program), "wb") as stream:
                stream.write(pe_header(machine))
        if plugins:
            os.makedirs(os.path.join(host, "Plug-ins"), exist_ok=True)
            # Another plug-in, which nothing may touch.
            with open(os.path.join(host, "Plug-ins", "Other Plug-in.fxt"), "wb") as stream:
                stream.write(b"another plug-in in " + name.encode())
    for place in case.get("subfolders", []) + case.get("make", []):
        os.makedirs(prefix.unix(place_path(place)), exist_ok=True)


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


def make_earlier(prefix, case, run):
    for step in case.get("earlier", []):
        kind, _, argument = step.partition(" ")
        if kind == "setup":
            code = prefix.run_setup(run.setup, argument)
        elif kind == "pages":
            code, _ = prefix.drive("setup", prefix.windows(run.setup),
                                   *["click=" + row for row in argument.split()],
                                   what="the earlier setup's pages")
        elif kind == "setup-1.1.0":
            code = prefix.run_setup(run.setup_110, argument)
            check_110_over_this(prefix, case)
        else:
            lay_out_legacy(prefix, kind, argument, run.holder)
            continue
        if code != 0:
            fail(case["name"], "the earlier step \"%s\" ended with %d" % (step, code))


def lay_out_legacy(prefix, kind, argument, holder):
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


def check_110_over_this(prefix, case):
    """The fixture does what 1.1.0's setup does over a later installation:
    its plug-in and uninstaller in the uninstaller's folder, its version in
    the entry."""
    stray = os.path.join(prefix.unix(UNINSTALLER_FOLDER), PLUGIN)
    entry = prefix.entry() or {}
    if not os.path.exists(stray) or entry.get("DisplayVersion") != "1.1.0":
        fail(case["name"], "the 1.1.0 setup did not install over this one as it does: "
             "plug-in in the uninstaller's folder %s, entry %r" % (os.path.exists(stray), entry))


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


def numbered(entry, name):
    """The entry's values name1, name2, ... in order."""
    keys = [key for key in entry if re.fullmatch(re.escape(name) + r"\d+", key)]
    return [entry[key] for key in sorted(keys, key=lambda key: int(key[len(name):]))]


def kilobytes(size):
    return (size + 1023) // 1024


def check_installed(prefix, case, before, run):
    name = case["name"]
    expected = [place_path(place) for place in case["installed"]]
    found = plugin_folders(prefix)
    if found != {prefix.unix(path) for path in expected}:
        fail(name, "the plug-in is in %s, expected %s"
             % (sorted(found), sorted(prefix.unix(path) for path in expected)))
    for path in expected:
        plugin = os.path.join(prefix.unix(path), PLUGIN)
        if os.path.exists(plugin) and open(plugin, "rb").read() != run.built:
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
    own = os.path.relpath(prefix.unix(UNINSTALLER_FOLDER), prefix.unix(PROGRAM_FILES["pf"]))
    for key in PROGRAM_FILES:
        for path, data in before[key].items():
            if path.endswith(PLUGIN) or path.endswith(UNINSTALLER) or path.startswith(own):
                continue
            if after[key].get(path, "gone") != data:
                fail(name, "the install changed %s" % path)
    # The uninstaller's folder: the uninstaller and the texts, as in the zip.
    texts = sorted(name_ for name_ in os.listdir(prefix.unix(UNINSTALLER_FOLDER))) \
        if os.path.isdir(prefix.unix(UNINSTALLER_FOLDER)) else []
    if texts != sorted(TEXTS + [UNINSTALLER]):
        fail(name, "the uninstaller's folder holds %s, expected %s"
             % (texts, sorted(TEXTS + [UNINSTALLER])))
    for text in TEXTS:
        path = os.path.join(prefix.unix(UNINSTALLER_FOLDER), text)
        if os.path.exists(path) and open(path, "rb").read() != run.texts[text]:
            fail(name, "%s beside the uninstaller is not the release's text" % text)

    entry = prefix.entry()
    if entry is None:
        fail(name, "no entry in the list of installed programs")
        return
    uninstaller = UNINSTALLER_FOLDER + "\\" + UNINSTALLER
    wanted = {
        "DisplayName": "Ostrel Copy Part Layout",
        "DisplayVersion": run.version,
        "Publisher": run.holder,
        "DisplayIcon": uninstaller + ",0",
        "InstallLocation": UNINSTALLER_FOLDER,
        "UninstallString": '"%s" _?=%s' % (uninstaller, UNINSTALLER_FOLDER),
        "QuietUninstallString": '"%s" /S _?=%s' % (uninstaller, UNINSTALLER_FOLDER),
        "NoModify": 1,
        "NoRepair": 1,
        "HelpLink": (run.test_address if case.get("with_address") else run.help_link) or None,
    }
    for key, value in wanted.items():
        if entry.get(key) != value:
            fail(name, "entry %s is %r, expected %r" % (key, entry.get(key), value))
    if numbered(entry, "PluginFolder") != expected:
        fail(name, "the entry names the folders %s, expected %s"
             % (numbered(entry, "PluginFolder"), expected))
    left_out = [place_path(place) for place in case.get("left_out", [])]
    if numbered(entry, "LeftOutFolder") != left_out:
        fail(name, "the entry names as left out %s, expected %s"
             % (numbered(entry, "LeftOutFolder"), left_out))
    if os.path.exists(prefix.unix(uninstaller)):
        size = (kilobytes(len(run.built)) * len(expected)
                + kilobytes(os.path.getsize(prefix.unix(uninstaller)))
                + sum(kilobytes(len(data)) for data in run.texts.values()))
        if entry.get("EstimatedSize") != size:
            fail(name, "entry EstimatedSize is %r KB, expected %d" % (entry.get("EstimatedSize"),
                                                                      size))
    else:
        fail(name, "no uninstaller at %s" % uninstaller)


def check_pages_output(case, output):
    """Every text of every page fits its label, and no path breaks."""
    for line in output.splitlines():
        if line.startswith("text: ") and ("[CUT" in line or "WRAPS" in line):
            fail(case["name"], "a text does not fit its label: " + line)
        if line.startswith("driver: "):
            fail(case["name"], line)


def check_setup_pages(case, code, output, prefix):
    name = case["name"]
    failed_before = len(failures)
    check_pages_output(case, output)
    rows = re.findall(r"^row \d+: (.*) \[(x| )\] ?(.*)$", output, re.M)
    first = rows[:len(case["rows"])]
    expected = [(folder(place), tick, mark) for place, tick, mark in case["rows"]]
    if first != expected:
        fail(name, "the folders page shows %s, expected %s" % (first, expected))
    if not re.search(r"^nothing ticked: Install grey$", output, re.M):
        fail(name, "Install was available with no folder ticked")
    if not re.search(r"^finish: \[x\] Open the user guide$", output, re.M):
        fail(name, "the finish page does not offer \"Open the user guide\", ticked")
    texts = [line for line in output.splitlines() if line.startswith("text: ")]
    for place, said in case.get("added", []):
        path = place_path(place)
        answers = [line for line in texts if path in line]
        if said and not any(said in line for line in answers):
            fail(name, "Add Folder with %s did not say \"%s\": %s" % (path, said, answers))
    if case.get("open_guide") and not re.search(r"^guide: .*UserGuide", output, re.M):
        fail(name, "Finish with \"Open the user guide\" ticked opened no guide")
    if code != 0 or len(failures) > failed_before:
        print(output)


def check_uninstall(prefix, case, before):
    name = case["name"]
    entry = prefix.entry() or {}
    held = None
    if case["uninstall"] == "held":
        held = os.path.join(prefix.unix(folder("pf:Finale 2014.5")), PLUGIN)
        code = prefix.run_command(entry.get("QuietUninstallString", ""),
                                  hold=prefix.windows(held))
        if code != 2:
            fail(name, "the quiet uninstall with a copy held open ended with %d, expected 2" % code)
        if prefix.entry() != entry:
            fail(name, "the failed uninstall changed the entry")
        if not os.path.exists(prefix.unix(UNINSTALLER_FOLDER + "\\" + UNINSTALLER)):
            fail(name, "the failed uninstall removed the uninstaller")
    if case["uninstall"] == "pages":
        code, output = prefix.drive("uninstall", entry.get("UninstallString", ""),
                                    what="the uninstaller's pages")
        failed_before = len(failures)
        check_pages_output(case, output)
        shown = re.findall(r"^folder \d+: (.*)$", output, re.M)
        if shown != numbered(entry, "PluginFolder"):
            fail(name, "the uninstaller lists %s, expected %s"
                 % (shown, numbered(entry, "PluginFolder")))
        headings = re.findall(r"^heading: (.*)$", output, re.M)
        if headings[-1:] != ["Ostrel Copy Part Layout Removed | The plug-in is no longer in any "
                             "Plug-ins folder it was installed in."]:
            fail(name, "the uninstaller ends under the headings %s" % headings)
        if len(failures) > failed_before:
            print(output)
    elif case["uninstall"] == "by hand":
        # Without _?= it starts a copy of itself in the temp folder and ends.
        code = prefix.run_command('"%s\\%s" /S' % (UNINSTALLER_FOLDER, UNINSTALLER))
    else:
        code = prefix.run_command(entry.get("QuietUninstallString", ""))
    if code != 0:
        fail(name, "the uninstall ended with %d" % code)
    if not prefix.wait_for_uninstall():
        uninstaller = prefix.unix(UNINSTALLER_FOLDER + "\\" + UNINSTALLER)
        left = [what for what, there in (("the uninstaller", os.path.exists(uninstaller)),
                                          ("the entry", prefix.entry() is not None)) if there]
        fail(name, "after %d s the uninstall had left %s" % (UNINSTALL_LIMIT, " and ".join(left)))
    if os.path.exists(prefix.unix(UNINSTALLER_FOLDER)):
        fail(name, "the uninstaller's folder is left: %s"
             % os.listdir(prefix.unix(UNINSTALLER_FOLDER)))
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


# --- The script ---------------------------------------------------------------

# Functions the script calls beyond those the plug-in's check keeps, each
# confirmed in Windows XP SP3's system DLLs.
INSTALLER_XP_EXPORTS = {
    "KERNEL32.DLL": {"GetCommandLineW", "GetProcessTimes", "CompareFileTime"},
    "NTDLL.DLL": {"NtQueryInformationProcess"},
}
# Process access rights that Windows XP knows; PROCESS_QUERY_LIMITED_INFORMATION
# (0x1000) came with Vista.
XP_PROCESS_RIGHTS = 0x001F0FFF & ~0x1000


def check_script(template):
    script = open(template, encoding="utf-8").read()
    calls = re.findall(r'System::Call\s+"(\w+)::(\w+)\(([^"]*)', script)
    if not calls:
        fail("script", "found no call of a Windows function in the script")
    for dll, function, arguments in calls:
        dll = dll.upper() + ".DLL"
        known = XP_SP3_EXPORTS.get(dll, set()) | INSTALLER_XP_EXPORTS.get(dll, set())
        if function not in known:
            fail("script", "the script calls %s!%s, which Windows XP SP3 does not export (or "
                 "which no one has confirmed)" % (dll, function))
        if function == "OpenProcess":
            rights = int(re.match(r"\s*i\s+(\w+)", arguments).group(1), 0)
            if rights & ~XP_PROCESS_RIGHTS:
                fail("script", "OpenProcess asks for rights 0x%X that Windows XP does not know"
                     % (rights & ~XP_PROCESS_RIGHTS))
    return len(calls)


class Run:
    """What every case needs: the programs, the built files, the version."""

    def __init__(self, args):
        (self.wine, self.setup, fxt, self.finale, self.sample, self.version, licence,
         self.driver, self.setup_110, texts, self.template, self.help_link,
         self.setup_with_address, self.test_address) = args
        self.holder = re.search(r"^Copyright \(c\) \d+ (.+)$", open(licence).read(),
                                re.M).group(1)
        self.built = open(fxt, "rb").read()
        self.texts = {name: open(os.path.join(texts, name), "rb").read() for name in TEXTS}


def run_case(prefix, case, run):
    clean(prefix)
    lay_out(prefix, case)
    # What the hosts held before any install of the plug-in.
    pristine = world(prefix)
    make_earlier(prefix, case, run)
    before, entry_before = world(prefix), prefix.entry()
    if "rows" in case:
        args = ["click=%d" % row for row in case.get("clicks", [])]
        args += ["add=" + place_path(place) for place, _ in case.get("added", [])]
        if case.get("open_guide"):
            args.append("open-guide")
            # Windows opens a .txt file with Notepad; a fresh Wine prefix has no such link.
            prefix.run("reg", "add", r"HKCR\.txt", "/ve", "/d", "txtfile", "/f", what="reg add")
        code, output = prefix.drive("setup", prefix.windows(run.setup), *args,
                                    what="setup's pages")
        check_setup_pages(case, code, output, prefix)
        options = "(pages)"
    else:
        options = case["options"]
        setup = run.setup_with_address if case.get("with_address") else run.setup
        code = prefix.run_setup(setup, options)
    if case.get("refused"):
        if code != 2:
            fail(case["name"], "setup %s ended with %d, expected 2" % (options, code))
        check_refused(prefix, case, before, entry_before)
        return
    if code != 0:
        fail(case["name"], "setup %s ended with %d" % (options, code))
    check_installed(prefix, case, before, run)
    if case.get("host_loads"):
        check_host_loads(prefix, run.finale, run.sample,
                         folder(case["installed"][0]) + "\\" + PLUGIN)
    if case.get("uninstall"):
        check_uninstall(prefix, case, pristine)


def main():
    group = sys.argv[1]
    run = Run(sys.argv[2:16])
    started = time.monotonic()
    if group == "script":
        count = check_script(run.template)
        if failures:
            return 1
        print("installer script: its %d calls of Windows functions are all in Windows XP SP3"
              % count)
        return 0
    cases = [case for case in CASES if case["group"] == group]
    if not cases:
        raise SystemExit("no cases in the group " + group)
    prefix = Prefix(run.wine, run.driver)
    try:
        for case in cases:
            run_case(prefix, case, run)
    finally:
        clean(prefix)
    if failures:
        return 1
    print("installer %s, %s: %d cases as expected, in %.1f s"
          % (os.path.basename(run.setup), group, len(cases), time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
