#!/usr/bin/env python3
"""Runs the demonstration end to end, FINALE.EXE --demo under Wine on a sample
document, and checks what a newcomer sees: the layouts before and after, the
copy as one named host edit, a refused copy with its message, the undo, the
copy to several parts of the orchestral sample with a verdict for each part
and its undo, and the pictures of both dialogs, each a PNG that decodes to a
dialog-sized picture.

Usage: check_demo.py <wine> <FINALE.EXE> <sample document> <picture folder>
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

TIME_LIMIT = 120


def decode_png(path):
    """(width, height) of a valid 8-bit RGB PNG, else raises ValueError."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]:
            raise ValueError("bad CRC in %s" % kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header
    if (depth, colour) != (8, 2):
        raise ValueError("not 8-bit RGB")
    if len(zlib.decompress(idat)) != height * (1 + 3 * width):
        raise ValueError("pixel data of the wrong size")
    return width, height


def main():
    wine, program, sample, pictures = sys.argv[1:5]
    shutil.rmtree(pictures, ignore_errors=True)
    try:
        done = subprocess.run([wine, program, "--demo", "--document", sample, "--pictures", pictures],
                              capture_output=True, text=True, timeout=TIME_LIMIT,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        print("FAIL: the demonstration did not end within %d s" % TIME_LIMIT)
        return 1
    print(done.stdout)
    failures = []
    if done.returncode != 0:
        failures.append("exit code %d: %s" % (done.returncode, done.stderr.strip()))
    for text in ("Layout before", "Plug-ins > Ostrel Copy Part Layout...", "the dialog opens",
                 'done: the host\'s edit "Copy Layout ( from ', "Layout after",
                 'status line: "Copied ',
                 "refused, message box", "the host's edit was cancelled; the document is unchanged",
                 "Edit > Undo Copy Layout ( from ", "every part has its layout from before the copy",
                 'the dialog "Copy Layout to Several Parts" opens',
                 "Harp \u2014 2 staves (Viola has 1)",
                 "Flute 1 \u2014 notes under Viola's multi-measure rests in measures",
                 "Bassoon \u2014 ready", 'status line: "5 of 5 selected parts are ready"',
                 'done: the host\'s edit "Copy Layout (from Viola to 5 parts)"',
                 'status line: "Copied Viola\'s layout onto 5 parts."',
                 "Bassoon \u2014 already has Viola's layout",
                 "Edit > Undo Copy Layout (from Viola to 5 parts)",
                 "Pictures of the dialog:"):
        if text not in done.stdout:
            failures.append("the output lacks %r" % text)
    if done.stdout.count("every part has its layout from before the copy again") != 2:
        failures.append("not both undos restored every part")
    for name in ("dialog-before.png", "dialog-after.png", "several-parts.png"):
        path = os.path.join(pictures, name)
        if not os.path.isfile(path):
            failures.append("no picture " + path)
            continue
        if path not in done.stdout:
            failures.append("the output does not say where %s is" % name)
        try:
            width, height = decode_png(path)
            if width < 200 or height < 120:
                failures.append("%s is %dx%d, too small for the dialog" % (name, width, height))
        except (ValueError, zlib.error, struct.error, TypeError) as problem:
            failures.append("%s is not a valid PNG: %s" % (name, problem))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
