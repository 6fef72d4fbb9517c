# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Signing: scripts/package --sign, with a throwaway certificate made here by
openssl, signs every program and library (data\\app.so, a Windows library
in this build, among them) before the zip and the installer take them, then
the installer; each signature verifies with osslsigncode and fails once a
byte changed. The password shows nowhere, and a wrong one stops the script
in one line with nothing made. The packages are made from the Windows build
as it is (--no-build) into the tests' folders, never into out/."""

import hashlib
import json
import os
import secrets
import shutil
import subprocess
import zipfile

import pytest

from keldan_e2e import INSTALLER, PACKAGE, ROOT
from package_files import TOP, msi_tree, zip_tree


def package_script(*arguments, env=None):
    return subprocess.run([os.path.join(ROOT, "scripts", "package")] + list(arguments),
                          env=dict(os.environ, **(env or {})), stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=600)


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """A throwaway signing certificate: (the .pfx, its certificate as PEM,
    the password)."""
    folder = tmp_path_factory.mktemp("certificate")
    password = "throwaway " + secrets.token_hex(8)
    key, pem, pfx = (str(folder / name) for name in ("key.pem", "cert.pem", "cert.pfx"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", pem, "-days", "2", "-subj", "/CN=Keldan throwaway signer"],
                   check=True, capture_output=True, timeout=60)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", pem, "-out", pfx,
                    "-passout", "env:PASSWORD"], env=dict(os.environ, PASSWORD=password),
                   check=True, capture_output=True, timeout=60)
    return pfx, pem, password


@pytest.fixture(scope="module")
def signed(certificate, tmp_path_factory):
    """scripts/package --sign with the throwaway certificate: (the signed zip,
    the signed installer, the script's CompletedProcess, the command lines
    that osslsigncode and openssl got, one per line)."""
    pfx, _, password = certificate
    folder = tmp_path_factory.mktemp("signed")
    # Stand-ins ahead on PATH record every command line of the two tools
    # that take the password, then run the tools.
    tools = folder / "tools"
    tools.mkdir()
    command_lines = folder / "command-lines.txt"
    for tool in ["osslsigncode", "openssl"]:
        (tools / tool).write_text('#!/bin/sh\necho "$0 $*" >> "%s"\nexec %s "$@"\n'
                                  % (command_lines, shutil.which(tool)))
        (tools / tool).chmod(0o755)
    done = package_script("--no-build", "--sign", pfx, "--output", str(folder / "out"),
                          env={"KELDAN_SIGN_PASSWORD": password,
                               "PATH": "%s:%s" % (tools, os.environ["PATH"])})
    assert done.returncode == 0, done.stdout + done.stderr
    return (str(folder / "out" / os.path.basename(PACKAGE)),
            str(folder / "out" / os.path.basename(INSTALLER)), done, command_lines.read_text())


def signed_files():
    """What must carry a signature, found when the tests are collected: every
    program and library of the zip (none when there is no package: the other
    tests say so), and the installer."""
    if not os.path.isfile(PACKAGE):
        return []
    with zipfile.ZipFile(PACKAGE) as archive:
        names = [name[len(TOP) + 1:] for name in archive.namelist()
                 if name.endswith((".exe", ".dll", ".so"))]
    return names + [os.path.basename(INSTALLER)]


def verify(path, pem):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", pem, "-in", path],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)


@pytest.mark.parametrize("name", signed_files())
def test_signature_verifies_and_one_changed_byte_fails_it(name, certificate, signed, tmp_path):
    _, pem, _ = certificate
    package, installer, _, _ = signed
    path = str(tmp_path / os.path.basename(name))
    if name.endswith(".msi"):
        shutil.copy(installer, path)
    else:
        with zipfile.ZipFile(package) as archive, open(path, "wb") as f:
            f.write(archive.read(TOP + "/" + name))
    done = verify(path, pem)
    assert done.returncode == 0, done.stdout + done.stderr

    with open(path, "r+b") as f:
        data = f.read()
        # A byte of what the signature covers: in an image, its code a third
        # of the way in; in the installer, its cabinet of files.
        offset = data.find(b"MSCF") + 200 if name.endswith(".msi") else len(data) // 3
        f.seek(offset)
        f.write(bytes([data[offset] ^ 0xFF]))
    done = verify(path, pem)
    assert done.returncode != 0, "a changed byte still verifies:\n" + done.stdout


def test_signed_installer_holds_the_signed_files_of_the_zip(signed, tmp_path):
    package, installer, _, _ = signed
    packed = zip_tree(package)
    installed = msi_tree(installer, tmp_path)
    assert sorted(installed) == sorted(packed)
    assert [name for name in packed if installed[name] != packed[name]] == []


def test_signed_packages_bill_of_materials_lists_the_signed_files(signed, tmp_path):
    package, installer, _, _ = signed
    name = "keldan-%s.spdx.json" % TOP[len("keldan-"):]
    for files in [zip_tree(package), msi_tree(installer, tmp_path)]:
        listed = {f["fileName"][2:]: f["checksums"][0]["checksumValue"]
                  for f in json.loads(files[name])["files"]}
        assert listed == {path: hashlib.sha256(data).hexdigest()
                          for path, data in files.items() if path != name}
    beside = os.path.join(os.path.dirname(package), name)
    with open(beside, "rb") as f:
        assert f.read() == zip_tree(package)[name]


def compare_signed(signed_package, unsigned_package):
    return subprocess.run([os.path.join(ROOT, "packaging", "compare-signed"), signed_package,
                           unsigned_package], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=600)


@pytest.mark.parametrize("kind", ["zip", "msi"])
def test_signed_package_is_the_unsigned_one_plus_signatures(signed, kind, tmp_path):
    package, installer, _, _ = signed
    signed_package, unsigned = (package, PACKAGE) if kind == "zip" else (installer, INSTALLER)
    done = compare_signed(signed_package, unsigned)
    assert done.returncode == 0, done.stdout + done.stderr
    assert "once its signature is removed" in done.stdout
    # A file changed besides its signature is named.
    changed = str(tmp_path / ("changed." + kind))
    if kind == "zip":
        with zipfile.ZipFile(package) as source, zipfile.ZipFile(changed, "w") as target:
            for item in source.infolist():
                data = source.read(item)
                if item.filename.endswith("/README.txt"):
                    data += b"\r\n"
                target.writestr(item, data)
    else:
        shutil.copy(unsigned, changed)
        signed_package, unsigned = installer, changed
        with open(changed, "r+b") as f:
            data = f.read()
            # A byte of the files' data, half way into the cabinet.
            offset = data.find(b"MSCF") + (len(data) - data.find(b"MSCF")) // 2
            f.seek(offset)
            f.write(bytes([data[offset] ^ 0xFF]))
        changed = signed_package
    done = compare_signed(changed, unsigned)
    assert done.returncode == 1, done.stdout + done.stderr
    assert "DIFFERS" in done.stdout


def test_password_shows_in_no_output_log_or_command_line(certificate, signed):
    _, _, password = certificate
    _, _, done, command_lines = signed
    assert "signed with" in done.stdout
    with open(os.path.join(ROOT, "build", "logs", "package.log"), encoding="utf-8",
              errors="replace") as f:
        log = f.read()
    # One signing per image and the installer, and the password check.
    assert command_lines.count("osslsigncode sign") >= len(signed_files())
    assert "openssl pkcs12" in command_lines
    for text, where in [(done.stdout, "output"), (done.stderr, "errors"), (log, "log"),
                        (command_lines, "command lines")]:
        assert password not in text, "the password shows in the " + where


def test_wrong_password_gives_one_line_and_no_output_files(certificate, tmp_path):
    pfx, _, _ = certificate
    folder = tmp_path / "out"
    done = package_script("--no-build", "--sign", pfx, "--output", str(folder),
                          env={"KELDAN_SIGN_PASSWORD": "not the password"})
    assert done.returncode == 1
    assert done.stdout == ""
    assert done.stderr.count("\n") == 1, done.stderr
    assert "KELDAN_SIGN_PASSWORD" in done.stderr
    assert not folder.exists()
