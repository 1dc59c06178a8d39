#!/usr/bin/env python3
"""Holds a manual page to its program's --help: every option the help prints
appears in the page and every option the page names is one the help prints.
With --commands, each ".SS COMMAND" section is held to "PROGRAM COMMAND --help"
the same way, and the sections to the commands the help lists. groff must
render the page without a single warning."""

import argparse
import os
import re
import shlex
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
FONT_MACROS = {".B", ".I", ".BR", ".RB", ".BI", ".IB", ".IR", ".RI", ".SM", ".SB"}


def roff_text(line):
    """The words a line of the page shows, near enough to find options in."""
    if line.startswith('.\\"'):
        return ""
    words = line.split(None, 1)
    if words and words[0] in FONT_MACROS:
        # Alternating-font macros join their arguments without a space.
        args = shlex.split(words[1]) if len(words) > 1 else []
        line = (" " if words[0] in (".B", ".I", ".SM", ".SB") else "").join(args)
    elif line.startswith("."):
        line = words[1] if len(words) > 1 else ""
    line = re.sub(r"\\f[BIRP]|\\%|\\&", "", line)
    return line.replace("\\-", "-").replace("\\(en", " ").replace("\\~", " ")


def page_sections(path):
    """The options of the whole page, and of each .SS section by its title."""
    whole, sections, current = set(), {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(".SH"):
                current = None
            elif line.startswith(".SS"):
                current = line[3:].strip()
                sections[current] = set()
                continue
            found = set(OPTION.findall(roff_text(line)))
            whole |= found
            if current is not None:
                sections[current] |= found
    return whole, sections


def help_text(program, *args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    run = subprocess.run([program, *args, "--help"], capture_output=True, text=True, env=env, check=False)
    if run.returncode != 0:
        sys.exit(f"{program} {' '.join(args)} --help exited with {run.returncode}: {run.stderr}")
    return run.stdout


def compare(what, in_help, in_page):
    faults = []
    for option in sorted(in_help - in_page):
        faults.append(f"{what}: {option} is in --help but not in the page")
    for option in sorted(in_page - in_help):
        faults.append(f"{what}: {option} is in the page but not in --help")
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("page")
    ap.add_argument("program")
    ap.add_argument("--commands", action="store_true", help="the program has commands with their own --help")
    a = ap.parse_args()

    faults = []
    groff = subprocess.run(["groff", "-ww", "-z", "-man", a.page], capture_output=True, text=True, check=False)
    if groff.returncode != 0 or groff.stderr:
        faults.append(f"groff -ww -z -man: {groff.stderr.strip() or 'exit ' + str(groff.returncode)}")

    whole, sections = page_sections(a.page)
    overall = help_text(a.program)
    faults += compare(os.path.basename(a.page), set(OPTION.findall(overall)), whole)
    if a.commands:
        # "  info FILE [--json]": a command's usage line in the overall help.
        commands = re.findall(r"^  ([a-z]+) ", overall, re.M)
        if not commands:
            faults.append("no commands found in --help")
        if sorted(commands) != sorted(sections):
            faults.append(f"commands in --help {commands} but .SS sections {sorted(sections)}")
        for command in commands:
            faults += compare(f"{command} section", set(OPTION.findall(help_text(a.program, command))),
                              sections.get(command, set()))
    for fault in faults:
        print(fault)
    print(f"{a.page}: {len(whole)} options, {'not ' if faults else ''}as --help says")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
