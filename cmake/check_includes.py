#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Usage: cmake/check_includes.py [--help] [ROOT]

Checks that no C++ file of ours includes another folder's private header.
A folder with a CMakeLists.txt is a module; its headers are private to it
unless they lie under its include/ folder. Every #include of a header in the
tree (written as its path from the top folder, "firebase_app/options_file.h",
or relative to the including file) must name a header of the same module or
a public one. Each offence is printed as FILE:LINE: with the header and what
to do; the exit code is 1 when there is one, 0 otherwise. ROOT is the top
folder of the tree (default: the one above this script's folder).
"""
import os
import re
import sys

# The folders that hold our C++ (third_party/ is not ours).
FOLDERS = ("base", "bench", "firebase_app", "firebase_core", "platform", "runner", "tests",
           "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def module_of(root, path):
    """The folder (relative to root) of the nearest CMakeLists.txt above path."""
    folder = os.path.dirname(path)
    while folder:
        if os.path.isfile(os.path.join(root, folder, "CMakeLists.txt")):
            return folder
        folder = os.path.dirname(folder)
    return ""


def is_public(path):
    return "/include/" in "/" + path


def resolve(root, includer, name):
    """The header's path from root, when it is a file of the tree, else None."""
    for candidate in (os.path.join(os.path.dirname(includer), name), name):
        candidate = os.path.normpath(candidate)
        if candidate.startswith(".."):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def sources(root):
    for top in FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cc", ".h")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def main(argv):
    paths = []
    for argument in argv:
        if argument in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if argument.startswith("-"):
            print("check_includes: unknown option %s; run cmake/check_includes.py --help"
                  % argument, file=sys.stderr)
            return 2
        paths.append(argument)
    if len(paths) > 1:
        print("check_includes: give at most one top folder", file=sys.stderr)
        return 2
    root = os.path.abspath(paths[0] if paths else os.path.join(os.path.dirname(__file__), ".."))
    if not all(os.path.isdir(os.path.join(root, top)) for top in FOLDERS):
        print("check_includes: %s is not the top folder of a Keldan tree" % root,
              file=sys.stderr)
        return 2
    offences = 0
    checked = 0
    for path in sources(root):
        checked += 1
        own_module = module_of(root, path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = resolve(root, path, match.group(1))
                if header is None or is_public(header):
                    continue
                module = module_of(root, header)
                if module != own_module:
                    offences += 1
                    print("%s:%d: includes \"%s\", a private header of %s/; move what it needs "
                          "into %s/include/ or keep the code inside %s/"
                          % (path, number, match.group(1), module, module, module))
    if offences:
        print("check_includes: %d include(s) of another folder's private header in %d files"
              % (offences, checked))
        return 1
    print("check_includes: %d files, none includes another folder's private header" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
