#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Usage: cmake/check_clang_tidy.py [--help] [--jobs N] [--clang-tidy PROGRAM]
                                  [--build FOLDER] [FILE...]

Runs clang-tidy (settings in .clang-tidy) on our product sources as the native
build compiles them (FOLDER/compile_commands.json, default build/native), and
prints each finding as FILE:LINE:COLUMN: message [check]. The exit code is 1
when there is a finding (or clang-tidy could not check a file), 0 otherwise.

Product sources: the library and program sources under base/, firebase_app/,
firebase_core/, platform/, runner/ and tools/ (with the headers of ours that
they include). Tests (*_test.cc, tests/), fuzz targets (*_fuzzer.cc),
benchmarks (bench/), third_party/ and generated files (under the build folder)
are left out. FILE... limits the run to those sources.

Each file's result is kept in FOLDER/clang-tidy-cache/, under a key made of
clang-tidy's version, the settings, the compile command and the file's
preprocessed text with its comments (so a NOLINT counts): a run where nothing
changed takes seconds.

  --jobs N               files checked at once (default 2)
  --clang-tidy PROGRAM   the clang-tidy to run (default clang-tidy)
  --build FOLDER         the build folder with compile_commands.json
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

NAME = "check_clang_tidy"
ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
PRODUCT_FOLDERS = ("base", "firebase_app", "firebase_core", "platform", "runner", "tools")
NOT_PRODUCT = re.compile(r"(_test|_fuzzer)\.cc$")
FINDING = re.compile(r"^(?P<path>[^\s:][^:]*):(?P<line>\d+):(?P<column>\d+): "
                     r"(?P<kind>warning|error): (?P<text>.*?)(?: \[(?P<checks>[^\]]+)\])?$")


def usage_error(text):
    print("%s: %s (see cmake/check_clang_tidy.py --help)" % (NAME, text), file=sys.stderr)
    return 2


def parse_arguments(argv):
    options = {"jobs": 2, "clang_tidy": "clang-tidy", "build": os.path.join(ROOT, "build/native"),
               "files": []}
    values = {"--jobs": "jobs", "--clang-tidy": "clang_tidy", "--build": "build"}
    i = 0
    while i < len(argv):
        argument = argv[i]
        if argument in ("-h", "--help"):
            return "help"
        name, equals, value = argument.partition("=")
        if name in values:
            if not equals:
                if i + 1 >= len(argv):
                    return usage_error("%s needs a value" % name)
                i += 1
                value = argv[i]
            options[values[name]] = value
        elif argument.startswith("-"):
            return usage_error("unknown option %s" % argument)
        else:
            options["files"].append(os.path.realpath(argument))
        i += 1
    try:
        options["jobs"] = int(options["jobs"])
    except ValueError:
        options["jobs"] = 0
    if options["jobs"] < 1:
        return usage_error("--jobs takes a whole number of at least 1")
    options["build"] = os.path.realpath(options["build"])
    return options


def relative(path):
    return os.path.relpath(os.path.realpath(path), ROOT)


def is_ours(path, build):
    """Whether a file (a source or a header a finding names) is product code of ours.
    A module's private headers are reached through links in the build folder
    (module_roots/), so a path counts where it leads."""
    path = os.path.realpath(path)
    if path == build or path.startswith(build + os.sep):
        return False  # generated
    rel = relative(path)
    return rel.split(os.sep, 1)[0] in PRODUCT_FOLDERS and not NOT_PRODUCT.search(rel)


def product_sources(build):
    database = os.path.join(build, "compile_commands.json")
    try:
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
    except OSError:
        return None
    sources = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if is_ours(path, build) and path not in sources:
            sources[path] = entry  # clang-tidy takes a file's first command too
    return sources


def command_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def cache_key(entry, settings, version):
    """The key of a file's result, or None when the file cannot be preprocessed."""
    command = command_of(entry)
    preprocess = [command[0]]
    skip = False
    for argument in command[1:]:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if argument in ("-c", "-MD", "-MMD"):
            continue
        preprocess.append(argument)
    preprocess += ["-E", "-C", "-o", "-"]
    result = subprocess.run(preprocess, cwd=entry["directory"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, check=False)
    if result.returncode != 0:
        return None
    digest = hashlib.sha256()
    for part in (version, settings, "\0".join(command)):
        digest.update(part.encode("utf-8", "replace") + b"\0")
    digest.update(result.stdout)
    return digest.hexdigest()


def check_file(path, entry, options, settings, version):
    """clang-tidy's output for one file: (output, from_cache, failed)."""
    cache = os.path.join(options["build"], "clang-tidy-cache")
    key = cache_key(entry, settings, version)
    cached = os.path.join(cache, key + ".txt") if key else None
    if cached and os.path.isfile(cached):
        with open(cached, encoding="utf-8", errors="replace") as f:
            return f.read(), True, False
    result = subprocess.run([options["clang_tidy"], "--quiet", "-p", options["build"], path],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    output = result.stdout.decode("utf-8", "replace")
    failed = result.returncode != 0
    if failed:
        output += result.stderr.decode("utf-8", "replace")
    elif cached:
        os.makedirs(cache, exist_ok=True)
        with open(cached + ".part", "w", encoding="utf-8") as f:
            f.write(output)
        os.replace(cached + ".part", cached)
    return output, False, failed


def main(argv):
    options = parse_arguments(argv)
    if options == "help":
        print(__doc__.strip())
        return 0
    if isinstance(options, int):
        return options
    sources = product_sources(options["build"])
    if sources is None:
        print("%s: %s has no compile_commands.json; run `cmake --preset native` first"
              % (NAME, options["build"]), file=sys.stderr)
        return 1
    if options["files"]:
        unknown = [f for f in options["files"] if f not in sources]
        if unknown:
            print("%s: %s is not a product source that the build compiles; give a .cc file "
                  "under %s" % (NAME, relative(unknown[0]), ", ".join(PRODUCT_FOLDERS)),
                  file=sys.stderr)
            return 2
        sources = {f: sources[f] for f in options["files"]}
    try:
        version = subprocess.run([options["clang_tidy"], "--version"], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, check=True).stdout.decode()
    except (OSError, subprocess.CalledProcessError):
        print("%s: cannot run %s; install the Debian package clang-tidy (scripts/install-deps)"
              % (NAME, options["clang_tidy"]), file=sys.stderr)
        return 1
    try:
        with open(os.path.join(ROOT, ".clang-tidy"), encoding="utf-8") as f:
            settings = f.read()
    except OSError:
        print("%s: %s/.clang-tidy is missing" % (NAME, ROOT), file=sys.stderr)
        return 1

    started = time.monotonic()
    findings = {}
    failures = []
    from_cache = 0
    paths = sorted(sources)
    print("%s: %d files, %d at once" % (NAME, len(paths), options["jobs"]), flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=options["jobs"]) as pool:
        jobs = {pool.submit(check_file, path, sources[path], options, settings, version): path
                for path in paths}
        for done, job in enumerate(concurrent.futures.as_completed(jobs), 1):
            path = jobs[job]
            output, cached, failed = job.result()
            from_cache += cached
            print("[%d/%d] %s%s" % (done, len(paths), relative(path), " (kept)" if cached else ""),
                  flush=True)
            if failed:
                failures.append((path, output))
            for line in output.splitlines():
                match = FINDING.match(line)
                if not match or not is_ours(match["path"], options["build"]):
                    continue
                where = (relative(match["path"]), int(match["line"]), int(match["column"]))
                findings[where + (match["checks"] or "",)] = match["text"]

    seconds = time.monotonic() - started
    for (path, line, column, checks), text in sorted(findings.items()):
        print("%s:%d:%d: %s [%s]" % (path, line, column, text, checks or "clang"))
    for path, output in failures:
        print("%s: clang-tidy could not check %s:\n%s" % (NAME, relative(path), output.rstrip()))
    summary = "%d files in %.0f s (%d kept from an earlier run)" % (len(paths), seconds, from_cache)
    if findings or failures:
        print("%s: %d finding(s), %d file(s) not checked; %s. Mend each finding, or, when it is "
              "not a fault, add // NOLINT(check-name) with the reason on its line."
              % (NAME, len(findings), len(failures), summary))
        return 1
    print("%s: no findings; %s" % (NAME, summary))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
