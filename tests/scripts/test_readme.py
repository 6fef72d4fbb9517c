# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""The README stays honest where that is mechanical: every script in scripts/
is named in the README or CONTRIBUTING.md and answers --help, and every
command that the README shows in a code block exists and answers --help (our
own programs and scripts), or names a preset that CMakePresets.json has.

The doctor's commands run on the native build's doctors, whose paths CTest
gives in KELDAN_DOCTOR and KELDAN_DOCTOR_DEV."""

import json
import os
import re
import shlex
import subprocess

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPTS = os.path.join(ROOT, "scripts")


def read(name):
    with open(os.path.join(ROOT, name), encoding="utf-8") as f:
        return f.read()


README = read("README.md")
PRESETS = json.loads(read("CMakePresets.json"))

SCRIPT_NAMES = sorted(name for name in os.listdir(SCRIPTS)
                      if os.path.isfile(os.path.join(SCRIPTS, name))
                      and os.access(os.path.join(SCRIPTS, name), os.X_OK))

# Windows programs, which do not run here.
WINDOWS_ONLY = {"msiexec"}


def code_block_commands():
    """(line, words) of every command in the README's fenced code blocks:
    comments dropped, "cd FOLDER &&" and variable assignments before a
    command dropped, $NAME replaced by what an earlier line assigned."""
    commands = []
    for block in re.findall(r"^ *```(?:sh|bat)\n(.*?)^ *```", README, re.S | re.M):
        variables = {}
        for line in block.splitlines():
            line = re.sub(r"\s+(#|&rem ).*$", "", line).strip()
            if not line or line.startswith("#"):
                continue
            for part in line.split("&&"):
                words = shlex.split(part.replace("\\", "\\\\"), posix=True)
                if not words or words[0] == "cd":
                    continue
                if len(words) == 1 and re.fullmatch(r"\w+=\S+", words[0]):
                    name, value = words[0].split("=", 1)
                    variables[name] = value
                    continue
                while words and re.fullmatch(r"[A-Z_]+=\S*", words[0]):
                    words = words[1:]
                words = [variables.get(word[1:], word) if word.startswith("$") else word
                         for word in words]
                commands.append((line, words))
    return commands


COMMANDS = code_block_commands()


def run_help(program, *words):
    done = subprocess.run([program, *words, "--help"], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=60, cwd=ROOT)
    assert done.returncode == 0, done.stdout + done.stderr
    return done.stdout


def doctor_for(program):
    name = os.path.basename(program).replace(".exe", "")
    variable = {"keldan-doctor": "KELDAN_DOCTOR", "keldan-doctor-dev": "KELDAN_DOCTOR_DEV"}[name]
    path = os.environ.get(variable)
    if not path:
        pytest.skip("%s is not set: run this test through CTest" % variable)
    return path


@pytest.mark.parametrize("name", SCRIPT_NAMES)
def test_every_script_is_named_and_answers_help(name):
    assert "scripts/" + name in README or re.search(
        r"^\s+%s\s" % re.escape(name), read("CONTRIBUTING.md"), re.M), name
    assert run_help(os.path.join(SCRIPTS, name)).startswith("Usage: scripts/" + name)


def test_the_readme_shows_commands():
    # A change of the code blocks' form would otherwise leave nothing checked.
    assert len(COMMANDS) > 10


@pytest.mark.parametrize("line, words", COMMANDS, ids=[line for line, _ in COMMANDS])
def test_every_command_in_the_readme_exists_and_answers_help(line, words):
    program = words[0]
    if program in WINDOWS_ONLY or program.lower().endswith("keldan.exe"):
        return
    if os.path.basename(program) in ("keldan-doctor", "keldan-doctor.exe", "keldan-doctor-dev"):
        # The command and its subcommand, without its arguments.
        run_help(doctor_for(program), *words[1:2])
    elif program.startswith(("scripts/", "../scripts/", "packaging/")):
        path = os.path.join(ROOT, program.replace("../", ""))
        assert os.access(path, os.X_OK), "%s is not an executable of the tree" % program
        if os.path.basename(path) == "with-display":
            # It runs the command after it, which is checked on its own.
            run_help(path)
            inner = words[1:]
            while inner and inner[0] in ("--own", "--"):
                inner = inner[1:]
            test_every_command_in_the_readme_exists_and_answers_help(line, inner)
        else:
            run_help(path)
    elif program in ("cmake", "ctest"):
        kind = {"--workflow": "workflowPresets", "ctest": "testPresets"}.get(
            "--workflow" if "--workflow" in words else program)
        preset = words[words.index("--preset") + 1]
        assert preset in [p["name"] for p in PRESETS[kind]], "%s has no preset %s" % (kind, preset)
    elif program == "node":
        assert os.path.isfile(os.path.join(ROOT, words[1])), words[1]
    else:
        pytest.fail("the README shows %s, which this test does not know how to check" % program)
