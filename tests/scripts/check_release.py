#!/usr/bin/env python3
"""Checks the release zip as a user receives it:

- one folder named after the zip, holding exactly the plug-in under its host
  name (.fxt), the user guide, the licence, the changelog and the third-party
  notices, each text file being its source with Windows line ends;
- the packaged plug-in is the stripped build: no debug sections, no symbol
  table, the same code and resources as the unstripped DLL;
- the notices name the runtime code that the DLL really carries;
- the guide's contents line names every section of the guide, in order;
- the changelog has an entry for this version, dated ("1.3.0 (2027-01-15)")
  in a release build, dated or "(not yet released)" in any other;
- the guide names every text the plug-in shows: each dialog's caption and
  controls (with their Alt keys), read from the resource scripts, and every
  text of the plug-in's code (status lines, messages and their titles, the
  undo name, the menu command), read from the string literals of plugin/, copy/ and dialogs/
  and from the table of texts in resources/, each cut at its blanks ({1}, {2}, ...),
  so that a new dialog or message is checked without editing this test.

Usage: check_release.py <release zip> <stripped .fxt> <unstripped DLL> <source folder>
                        <1 for a release build, else 0>
"""
import glob
import os
import re
import struct
import subprocess
import sys
import zipfile

NM = "i686-w64-mingw32-nm"

TEXT_FILES = {
    "UserGuide.txt": "docs/user-guide.md",
    "LICENSE.txt": "LICENSE",
    "CHANGELOG.txt": "CHANGELOG.md",
    "THIRD-PARTY-NOTICES.txt": "THIRD-PARTY-NOTICES.txt",
}
PLUGIN = "OstrelCopyPartLayout.fxt"
# Texts of a resource script that the code replaces before anyone sees them.
PLACEHOLDERS = {"", "Text"}
# What a user asks that the guide must answer, named as the guide names it.
GUIDE_TOPICS = ["32-bit", "64-bit", "Program Files (x86)", "Plug-ins", "administrator",
                "Installing with the installer", "Installing by hand", "Removing",
                "Troubleshooting", "Edit > Undo", "order of the parts' records",
                "Which Windows versions", "Windows XP with Service Pack 3",
                "Several Finale releases", "Upgrading", "Removing one copy by hand",
                "Remembered settings", "Settings.ini", "%APPDATA%", "Reporting a problem",
                "issue tracker", "I Agree", "Add Folder", "exit code 2",
                "Open the user guide", "installed now", "QuietUninstallString",
                '/D="', "1.1.0"]
# Host differences are told by what the user sees; no user can map a
# plug-in interface number to a release.
INTERFACE_NUMBER = re.compile(r"0x1[0-9A-Fa-f]{7}")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def flat(text):
    return re.sub(r"\s+", " ", text).strip()


# --- The plug-in's texts, from the sources -------------------------------------

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0", "?": "?"}


def decode_c_string(body):
    def escape(match):
        text = match.group(1)
        if text[0] in "uU":
            return chr(int(text[1:], 16))
        if text[0] == "x":
            return chr(int(text[1:], 16))
        return ESCAPES.get(text, text)
    return re.sub(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]{1,2}|.)", escape, body)


def code_literals(source):
    """The string literals of a C++ source, adjacent ones joined, without
    comments, preprocessor lines and character literals."""
    source = re.sub(r"^[ \t]*#.*$", "", source, flags=re.M)
    literals, pending, position = [], None, 0
    token = re.compile(r'//[^\n]*|/\*.*?\*/|(?:u8|u|U|L)?R"([^(]*)\((.*?)\)\1"'
                       r'|(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'|\s+|.',
                       re.S | re.M)
    while position < len(source):
        match = token.match(source, position)
        position = match.end()
        text = match.group(0)
        if match.group(3) is not None or match.group(2) is not None:
            value = decode_c_string(match.group(3)) if match.group(3) is not None else match.group(2)
            pending = value if pending is None else pending + value
        elif text.isspace() or text.startswith("//") or text.startswith("/*"):
            continue
        else:
            if pending is not None:
                literals.append(pending)
            pending = None
    if pending is not None:
        literals.append(pending)
    return literals


def shown_piece(literal):
    """The part of a literal the guide must quote: a text piece between the
    numbers and names the code puts in, without the blanks and punctuation at
    its joins; None for literals that are not text (names of classes, single
    characters, separators)."""
    if re.fullmatch(r"(__)?FC\w*|\w*_\w*|[A-Z][a-z0-9]+(?:[A-Z][a-z0-9]*)+", literal):
        return None
    piece = literal.strip().lstrip(".,;:'").strip().rstrip("'").strip()
    if not re.search(r"[A-Za-z]{2}", piece):
        return None
    return flat(piece)


def resource_texts(source_folder):
    """(text, is_control) of every caption, control and string table entry
    in the resource scripts."""
    found = []
    statement = re.compile(
        r'^\s*(CAPTION|CONTROL|PUSHBUTTON|DEFPUSHBUTTON|LTEXT|RTEXT|CTEXT|GROUPBOX|CHECKBOX'
        r'|AUTOCHECKBOX|RADIOBUTTON|AUTORADIOBUTTON|STATE3|AUTO3STATE)\s+"((?:[^"]|"")*)"', re.M)
    for path in sorted(glob.glob(os.path.join(source_folder, "resources", "*.rc"))):
        script = open(path, encoding="utf-8").read()
        for kind, text in statement.findall(script):
            found.append((text.replace('""', '"'), kind != "CAPTION"))
        for table in re.findall(r"^\s*STRINGTABLE\b.*?^\s*BEGIN(.*?)^\s*END", script, re.S | re.M):
            for text in re.findall(r'"((?:[^"]|"")*)"', table):
                found.append((text.replace('""', '"'), False))
    return [(text, is_control) for text, is_control in found if text not in PLACEHOLDERS]


def code_texts(source_folder):
    texts = set()
    paths = []
    for folder in ("plugin", "copy", "dialogs", "resources"):
        paths += glob.glob(os.path.join(source_folder, folder, "**", "*.cpp"), recursive=True)
    for path in sorted(paths):
        for literal in code_literals(open(path, encoding="utf-8").read()):
            # The Alt keys of the controls the table names, as the guide reads them.
            for part in re.split(r"\{[1-9]\}", literal.replace("&", "")):
                piece = shown_piece(part)
                if piece:
                    texts.add(piece)
    return sorted(texts)


def check_guide_names_texts(guide, source_folder):
    flat_guide = flat(guide)
    checked = 0
    for text, is_control in resource_texts(source_folder):
        plain = flat(text.replace("&", ""))
        checked += 1
        if plain not in flat_guide:
            fail("the guide does not name the dialog text \"%s\"" % plain)
            continue
        key = re.search(r"&(\w)", text)
        if is_control and key and not re.search(
                re.escape(plain) + r"[^.]{0,60}\bAlt\+" + key.group(1).upper() + r"\b", flat_guide):
            fail("the guide does not give Alt+%s for \"%s\"" % (key.group(1).upper(), plain))
    for text in code_texts(source_folder):
        checked += 1
        if text not in flat_guide:
            fail("the guide does not quote the plug-in's text \"%s\"" % text)
    for topic in GUIDE_TOPICS:
        if topic not in flat_guide:
            fail("the guide does not say anything under \"%s\"" % topic)
    for number in INTERFACE_NUMBER.findall(guide):
        fail("the guide speaks of the interface number %s" % number)
    return checked


def check_contents(guide):
    """The contents line lists the guide's sections, each once, in order."""
    headings = [title.strip() for title, rule in
                re.findall(r"^(\S.*)\r?\n(-+)\r?$", guide, re.M) if len(rule) == len(title.strip())]
    contents = re.search(r"^Contents: (.*?)\r?\n\r?\n", guide, re.M | re.S)
    if not contents:
        fail("the guide has no contents line")
        return
    listed = [flat(item) for item in flat(contents.group(1)).split(" - ")]
    if listed != headings:
        fail("the guide's contents line lists %s; its sections are %s" % (listed, headings))


def check_changelog(changelog, version, release_build):
    """Plain text, with a section for this version and for the first one;
    this version's dated in a release build."""
    for release in (version, "1.0.4"):
        if not re.search(r"^%s \(.*\)\r?\n-+\r?$" % re.escape(release), changelog, re.M):
            fail("CHANGELOG.txt has no section \"%s (...)\" with a line under it" % release)
    heading = re.search(r"^%s \((.*)\)\r?$" % re.escape(version), changelog, re.M)
    when = heading.group(1) if heading else ""
    dated = re.fullmatch(r"\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])", when) is not None
    if release_build and not dated:
        fail("a release build's CHANGELOG.txt says \"%s (%s)\" instead of the date" % (version, when))
    if not dated and when != "not yet released":
        fail("CHANGELOG.txt dates %s neither as YYYY-MM-DD nor \"not yet released\": \"%s\""
             % (version, when))
    markup = [line for line in changelog.splitlines()
              if re.match(r"\s*#", line) or re.search(r"`|\*\*|\]\(|^\s*\* |<https?:", line)]
    if markup:
        fail("CHANGELOG.txt has Markdown in it: %s" % markup[:3])


# --- The packaged plug-in -----------------------------------------------------

def pe_sections(data):
    """(machine, symbol table offset, symbol count, {name: raw bytes})."""
    if data[:2] != b"MZ":
        raise ValueError("not a Windows program")
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, count, _time, symbols_at, symbols, optional_size, _flags = struct.unpack_from(
        "<HHIIIHH", data, header + 4)
    table = header + 24 + optional_size
    # Names longer than 8 characters are "/<offset>" into the string table,
    # which follows the symbol table (and stays when the symbols are stripped).
    strings = symbols_at + 18 * symbols if symbols_at else None
    sections = {}
    for index in range(count):
        entry = table + 40 * index
        name = data[entry:entry + 8].rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/") and strings is not None:
            start = strings + int(name[1:])
            name = data[start:data.index(b"\0", start)].decode("ascii", "replace")
        raw_size, raw_at = struct.unpack_from("<II", data, entry + 16)
        sections[name] = data[raw_at:raw_at + raw_size]
    return machine, symbols_at, symbols, sections


def check_plugin(packaged, built, dll):
    if packaged is None:
        return
    if packaged != built:
        fail("the packaged %s is not byte for byte the stripped build" % PLUGIN)
    try:
        machine, symbols_at, symbols, sections = pe_sections(packaged)
        _, _, _, unstripped = pe_sections(dll)
    except (ValueError, struct.error) as error:
        fail("the packaged plug-in is not a readable DLL: %s" % error)
        return
    if machine != 0x14C:
        fail("the packaged plug-in is not a 32-bit x86 DLL (machine 0x%X)" % machine)
    debug = [name for name in sections if name.startswith((".debug", ".zdebug", "/"))]
    if debug:
        fail("the packaged plug-in has debug sections %s" % debug)
    if symbols:
        fail("the packaged plug-in keeps a symbol table of %d entries" % symbols)
    for name in (".text", ".rdata", ".edata", ".rsrc"):
        if sections.get(name) != unstripped.get(name):
            fail("the packaged plug-in's %s differs from the built DLL's" % name)
    if b".cpp" in packaged:
        fail("the packaged plug-in names source files")


def check_notices(notices, dll):
    symbols = subprocess.run([NM, dll], capture_output=True, text=True, check=True).stdout
    carried = {
        "mingw-w64 runtime": True,
        "GCC RUNTIME LIBRARY EXCEPTION": True,
        "gdtoa": bool(re.search(r" ___?gdtoa\b", symbols)),
        "winpthreads": bool(re.search(r" _?_?pthread_\w+", symbols)),
        "NSIS": True,
    }
    for name, linked in carried.items():
        if linked and name not in notices:
            fail("THIRD-PARTY-NOTICES.txt has no notice for %s, which the release carries" % name)
        if not linked and name in notices:
            fail("THIRD-PARTY-NOTICES.txt has a notice for %s, which the DLL no longer links"
                 % name)


# --- The zip ------------------------------------------------------------------

def check_text_file(name, packed, source_folder):
    source = open(os.path.join(source_folder, TEXT_FILES[name]), "rb").read().replace(b"\r\n", b"\n")
    body = packed[3:] if packed.startswith(b"\xef\xbb\xbf") else packed
    if re.search(rb"(?<!\r)\n|\r(?!\n)", body):
        fail("%s has line ends other than CRLF" % name)
    if not body.endswith(b"\r\n"):
        fail("%s does not end with a line end" % name)
    if body.replace(b"\r\n", b"\n") != source:
        fail("%s is not %s with Windows line ends" % (name, TEXT_FILES[name]))
    if not body.isascii() and not packed.startswith(b"\xef\xbb\xbf"):
        fail("%s is not plain ASCII and has no UTF-8 byte order mark" % name)
    return body.decode("utf-8", errors="replace")


def main():
    zip_path, fxt, dll, source_folder, release_build = sys.argv[1:6]
    match = re.fullmatch(r"OstrelCopyPartLayout-(\d+\.\d+\.\d+)-win32\.zip", os.path.basename(zip_path))
    if not match:
        fail("unexpected release name " + os.path.basename(zip_path))
        return 1
    folder, version = os.path.basename(zip_path)[:-4], match.group(1)

    with zipfile.ZipFile(zip_path) as archive:
        if archive.testzip() is not None:
            fail("the zip is damaged")
        files = {info.filename: archive.read(info) for info in archive.infolist()
                 if not info.is_dir()}
        folders = {info.filename for info in archive.infolist() if info.is_dir()}
    expected = {folder + "/" + name for name in [PLUGIN, *TEXT_FILES]}
    if set(files) != expected:
        fail("the zip holds %s, expected %s" % (sorted(files), sorted(expected)))
    if not folders <= {folder + "/"}:
        fail("unexpected folders in the zip: %s" % sorted(folders - {folder + "/"}))

    built, unstripped = open(fxt, "rb").read(), open(dll, "rb").read()
    check_plugin(files.get(folder + "/" + PLUGIN), built, unstripped)

    texts = {name: check_text_file(name, files[folder + "/" + name], source_folder)
             for name in TEXT_FILES if folder + "/" + name in files}
    guide = texts.get("UserGuide.txt", "")
    if not guide.startswith("Ostrel Copy Part Layout " + version + " "):
        fail("the guide does not start with the product name and version " + version)
    checked = check_guide_names_texts(guide, source_folder)

    licence = texts.get("LICENSE.txt", "")
    if not (licence.startswith("MIT License") and "Permission is hereby granted" in licence):
        fail("LICENSE.txt is not the MIT licence")
    check_changelog(texts.get("CHANGELOG.txt", ""), version, release_build == "1")
    check_contents(guide)
    check_notices(texts.get("THIRD-PARTY-NOTICES.txt", ""), dll)

    if failures:
        return 1
    print("release %s holds %s; the plug-in stripped (%d of %d bytes), no debug sections; "
          "the guide names all %d texts of the plug-in"
          % (os.path.basename(zip_path), ", ".join(sorted(n.split("/")[1] for n in files)),
             len(built), len(unstripped), checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
