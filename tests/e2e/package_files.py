# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""The files of the packages as the tests compare them: a folder, the zip and
the installer (taken out with msitools' msiextract), each as {relative path
with "/": bytes}; and the installer's numeric version."""

import os
import subprocess
import zipfile

from keldan_e2e import VERSION

# The zip's one folder.
TOP = "keldan-" + VERSION


def installer_version(version):
    """The installer's numeric version of a version as VERSION writes it:
    1.2.4+1 -> 1.2.4.1."""
    return version.replace("+", ".")


def tree(folder):
    """Every file under folder."""
    files = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return files


def zip_tree(package):
    """Every file of the zip, by its path in the zip's folder."""
    with zipfile.ZipFile(package) as archive:
        return {name[len(TOP) + 1:]: archive.read(name) for name in archive.namelist()
                if not name.endswith("/")}


def msi_tree(installer, folder):
    """Every file that the installer puts into the install folder, taken out
    into folder."""
    subprocess.run(["msiextract", "-C", str(folder), installer], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)
    # %LOCALAPPDATA% itself has no name in the package.
    return tree(os.path.join(folder, "Programs", "Keldan"))
