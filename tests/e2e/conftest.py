# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Fixtures of the end-to-end tests (README.md tells how to run them).

A test takes what it needs by name:

    def test_something(keldan):
        result = keldan.run([initialize_line("a", options)], args=["--flag"])
        assert result.exit_code == 0

The run folders of a test that passed are removed (each holds a copy of the
bundle); those of a test that failed stay under pytest's base temporary folder
for a look.
"""

import shutil
import sys

import pytest

from keldan_e2e import BUNDLE_DIR, TEST_PREFIX, Keldan, WinePrefix, require_bundle


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    # Marks the test, and its module, when it fails, so that fixtures keep
    # their folders.
    outcome = yield
    report = outcome.get_result()
    if report.failed:
        item.keldan_failed = True
        item.getparent(pytest.Module).keldan_failed = True
        # Every keldan.exe run of the test's launchers: its exit code, time,
        # replies and whole output, whichever assertion failed.
        launchers = [value for value in getattr(item, "funcargs", {}).values()
                     if isinstance(value, Keldan) and value.runs]
        if launchers:
            report.sections.append(("keldan.exe runs", "\n".join(
                launcher.report() for launcher in launchers)))


def _remove_unless_failed(request, folder):
    if not getattr(request.node, "keldan_failed", False):
        shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="session")
def wine():
    """The tests' own Wine prefix (a WinePrefix), prepared once for the
    session: $KELDAN_TEST_PREFIX, else build/wineprefix-test; never the user's
    WINEPREFIX. Its programs draw on $DISPLAY."""
    prefix = WinePrefix(TEST_PREFIX)
    prefix.prepare()
    return prefix


@pytest.fixture
def keldan(wine, tmp_path, request):
    """A launcher (Keldan) of keldan.exe runs, each in its own copy of the
    bundle under the test's folder; ends every process it started in teardown."""
    folder = tmp_path / "keldan"
    with Keldan(wine, str(folder)) as launcher:
        yield launcher
    _remove_unless_failed(request, folder)


@pytest.fixture(scope="module")
def module_keldan(wine, tmp_path_factory, request):
    """A launcher shared by the tests of a module: for one run whose replies
    the rows of a table check one by one."""
    folder = tmp_path_factory.mktemp("keldan")
    with Keldan(wine, str(folder)) as launcher:
        yield launcher
    _remove_unless_failed(request, folder)


@pytest.fixture
def bundle(tmp_path, request):
    """The path of a copy of the bundle in the test's folder, for a test that
    changes it."""
    require_bundle()
    folder = tmp_path / "bundle"
    shutil.copytree(BUNDLE_DIR, folder)
    yield str(folder)
    _remove_unless_failed(request, folder)


@pytest.fixture
def note(capsys):
    """Writes a line (figures, counts) to the terminal, past pytest's capture."""
    def write(text):
        with capsys.disabled():
            print("\n" + text, file=sys.stderr, flush=True)
    return write
