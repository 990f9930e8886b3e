#!/usr/bin/env python3
"""Checks that every text the user reads comes from the one table of texts
(resources/FCTexts.cpp), and lists the table:

- no string literal of the plug-in's code that reads as text (words, not
  class names, separators or single characters) stands anywhere but in the
  table: the shell (plugin/), the dialogs and their presenters (dialogs/),
  the copy engine (copy/) and the UI framework (framework/ui/, whose settings
  file keeps only its own keys);
- every caption and control text of the dialog templates (resources/*.rc)
  is a text of the table, byte for byte;
- every name of the table has its text, and no two names of single texts
  share one (the forms of plural texts may repeat one another's).

Usage: check_texts.py <source folder>
"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_release import code_literals, resource_texts, shown_piece  # noqa: E402

TABLE = os.path.join("resources", "FCTexts.cpp")
# Where the code that may show texts lives, and files that hold none the user reads.
CODE_FOLDERS = ["plugin", "dialogs", "copy", os.path.join("framework", "ui")]
NOT_SHOWN = {os.path.join("framework", "ui", "FCSettingsFile.cpp")}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def table_entries(source_folder):
    """(name, [forms]) of every entry of the table, in its order."""
    table = open(os.path.join(source_folder, TABLE), encoding="utf-8").read()
    entries = []
    for kind, name, body in re.findall(r"\{(FCText|FCPluralText)::(\w+),(.*?)\},\s*$", table,
                                       re.S | re.M):
        entries.append(("%s::%s" % (kind, name), code_literals(body)))
    return entries


def code_files(source_folder):
    paths = []
    for folder in CODE_FOLDERS:
        for pattern in ("*.cpp", "*.h"):
            paths += glob.glob(os.path.join(source_folder, folder, "**", pattern), recursive=True)
    return sorted(path for path in paths
                  if os.path.relpath(path, source_folder) not in NOT_SHOWN | {TABLE})


def main():
    source_folder = sys.argv[1]
    entries = table_entries(source_folder)
    if not entries:
        fail("no entries read from " + TABLE)
    texts = set()
    for name, forms in entries:
        if not forms or any(form == "" for form in forms):
            fail("%s has no text" % name)
        if len(forms) == 1 and forms[0] in texts:
            fail("%s repeats a text of another name: %r" % (name, forms[0]))
        texts.update(forms)
        print("%-44s %s" % (name, " | ".join(repr(form) for form in forms)))

    for path in code_files(source_folder):
        relative = os.path.relpath(path, source_folder)
        for literal in code_literals(open(path, encoding="utf-8").read()):
            if shown_piece(literal) is not None:
                fail("%s spells out a text of its own instead of naming one of the table: %r"
                     % (relative, literal))

    for text, _is_control in resource_texts(source_folder):
        if text not in texts:
            fail("the dialog template's text %r is not in the table" % text)

    if failures:
        return 1
    print("the table names all %d texts; the code and the dialog templates use no other"
          % len(texts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
