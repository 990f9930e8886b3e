#!/usr/bin/env python3
"""Checks the release zip as a user receives it: exactly the plug-in under its
host name (.fxt) and its library name (.dll), both byte for byte the built
DLL, the user guide and the licence, in one folder named after the release.
The guide must name every element of the dialogs built into the DLL with its
access key, and the refusal messages, status texts and undo name it explains.

Usage: check_release.py <release zip> <built DLL>
"""
import os
import re
import subprocess
import sys
import zipfile

WINDRES = "i686-w64-mingw32-windres"

# Texts the plug-in shows, as the guide must quote them.
SHOWN_TEXTS = [
    "Ostrel Copy Part Layout...",
    "Current part: ",
    "Current view is the score. (Can't copy to the score...)",
    "No parts to copy from",
    "Error: Couldn't find current part!!!",
    "Error - Can't Copy",
    "The layout can only be copied if the number of staves are identical in the source "
    "and destination parts.",
    "Multi-measure Rest Error",
    "The current part has note/rest entries in measure #",
    ", where a multi-measure rest needs to be placed.",
    "Clear the measures that cover multi-measure rests before you copy the layout.",
    "Copy Layout ( from ",
    "Copy Layout to Several Parts",
    "Copy Layout (from ",
    "selected parts are ready",
    '"Plug-ins" folder',
]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def flat(text):
    return re.sub(r"\s+", " ", text)


def dialog_controls(dll):
    """(text, access key) of each control of the DLL's dialogs with a text."""
    rc = subprocess.run([WINDRES, "-i", dll, "-O", "rc"], check=True, capture_output=True,
                        text=True).stdout
    controls = []
    for text, control_id in re.findall(r'CONTROL "([^"]*)", (\d+),', rc):
        # The lists; the placeholders of the two dialogs' status lines.
        if text == "" or control_id in ("103", "205"):
            continue
        key = re.search(r"&(\w)", text)
        controls.append((text.replace("&", ""), key.group(1).upper() if key else None))
    return controls


def main():
    zip_path, dll = sys.argv[1], sys.argv[2]
    match = re.fullmatch(r"(OstrelCopyPartLayout-(\d+\.\d+\.\d+))-win32\.zip",
                         os.path.basename(zip_path))
    if not match:
        fail("unexpected release name " + os.path.basename(zip_path))
        return 1
    folder, version = match.group(1), match.group(2)

    with zipfile.ZipFile(zip_path) as archive:
        if archive.testzip() is not None:
            fail("the zip is damaged")
        files = {info.filename: archive.read(info) for info in archive.infolist()
                 if not info.is_dir()}
        folders = {info.filename for info in archive.infolist() if info.is_dir()}

    expected = {folder + "/" + name for name in
                ("OstrelCopyPartLayout.fxt", "OstrelCopyPartLayout.dll", "UserGuide.txt",
                 "LICENSE.txt")}
    if set(files) != expected:
        fail("the zip holds %s, expected %s" % (sorted(files), sorted(expected)))
    if not folders <= {folder + "/"}:
        fail("unexpected folders in the zip: %s" % sorted(folders - {folder + "/"}))

    built = open(dll, "rb").read()
    for name in ("OstrelCopyPartLayout.fxt", "OstrelCopyPartLayout.dll"):
        packed = files.get(folder + "/" + name)
        if packed != built:
            fail("%s is not byte for byte the built DLL" % name)

    guide = files.get(folder + "/UserGuide.txt", b"").decode("utf-8", errors="replace")
    if not guide.startswith("Ostrel Copy Part Layout " + version):
        fail("the guide does not start with the product name and version " + version)
    flat_guide = flat(guide)
    for text, key in dialog_controls(dll):
        if text not in flat_guide:
            fail("the guide does not explain the dialog element \"%s\"" % text)
        if key and not re.search(re.escape(text) + r"[^.]{0,40}\bAlt\+" + key + r"\b", flat_guide):
            fail("the guide does not give Alt+%s for \"%s\"" % (key, text))
    for text in SHOWN_TEXTS:
        if flat(text) not in flat_guide:
            fail("the guide does not quote \"%s\"" % text)

    licence = files.get(folder + "/LICENSE.txt", b"").decode("utf-8", errors="replace")
    if not (licence.startswith("MIT License") and "Permission is hereby granted" in licence):
        fail("LICENSE.txt is not the MIT licence")

    if failures:
        return 1
    print("release %s holds %s; .fxt and .dll are the built DLL (%d bytes)"
          % (os.path.basename(zip_path), ", ".join(sorted(n.split("/")[1] for n in files)),
             len(built)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
