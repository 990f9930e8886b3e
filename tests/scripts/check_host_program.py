#!/usr/bin/env python3
"""Runs the stand-in host program FINALE.EXE under Wine as a person or a
script starts it: its usage, the interactive mode on a sample document
(closing itself after a moment), and the errors for a bad document file and
a bad command line. Every run has a time limit.

Usage: check_host_program.py <wine> <FINALE.EXE> <sample document> <scratch folder>
"""
import os
import subprocess
import sys

TIME_LIMIT = 60
failures = []


def run(wine, program, *arguments):
    try:
        done = subprocess.run([wine, program, *arguments], capture_output=True, text=True,
                              timeout=TIME_LIMIT, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None
    return done


def main():
    wine, program, sample, scratch = sys.argv[1:5]
    os.makedirs(scratch, exist_ok=True)
    bad = os.path.join(scratch, "bad-line-three.simdoc")
    with open(bad, "w") as file:
        file.write('document 1\npart 0 "Score"\nstaves-of-nonsense 1 2\n')
    missing = os.path.join(scratch, "no-such-document.simdoc")
    sample_name = os.path.basename(sample)

    # name, arguments, exit code, texts expected in stdout, texts expected in stderr
    cases = [
        ("usage", ["--help"], 0, ["Usage: FINALE.EXE", "--document FILE", "--demo"], []),
        ("interactive on a sample", ["--document", sample, "--quit-after", "300"], 0,
         [sample_name + " open, ", 'Plug-ins menu: "Ostrel Copy Part Layout..."'], []),
        ("bad document names file and line", ["--document", bad, "--quit-after", "300"], 2, [],
         ["bad-line-three.simdoc:3:"]),
        ("bad document in the demo too", ["--demo", "--document", bad], 2, [],
         ["bad-line-three.simdoc:3:"]),
        ("missing document", ["--document", missing, "--quit-after", "300"], 2, [],
         ["no-such-document.simdoc"]),
        ("unknown option", ["--colour", "blue"], 2, [], ['unknown argument "--colour"']),
    ]
    for name, arguments, code, out_texts, err_texts in cases:
        done = run(wine, program, *arguments)
        if done is None:
            failures.append("%s: no answer within %d s" % (name, TIME_LIMIT))
            continue
        problems = []
        if done.returncode != code:
            problems.append("exit code %d, expected %d" % (done.returncode, code))
        problems += ["stdout lacks %r" % text for text in out_texts if text not in done.stdout]
        problems += ["stderr lacks %r" % text for text in err_texts if text not in done.stderr]
        if problems:
            failures.append("%s (%s): %s\n  stdout: %s\n  stderr: %s" % (
                name, " ".join(arguments), "; ".join(problems), done.stdout.strip(),
                done.stderr.strip()))
        else:
            print("ok: %s" % name)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
