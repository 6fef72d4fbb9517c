# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""scripts/install-deps's derivation of source entries (deb-src), run on
sample package sources of every form in a folder of its own, never on the
machine's."""

import os
import subprocess

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LIBRARY = os.path.join(ROOT, "scripts", "lib", "apt_sources.sh")
OURS = "sources.list.d/keldan-deb-src.sources"

DEBIAN_DEB822 = """\
Types: deb
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""

DEBIAN_SOURCES_EXPECTED = """\
Types: deb-src
URIs: http://archive.example/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://archive.example/debian
Suites: bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""

# What the Debian installer writes: one-line entries, some with their deb-src.
INSTALLER_LIST = """\
# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main

deb http://archive.example/debian/ bookworm main non-free-firmware
deb-src http://archive.example/debian/ bookworm main non-free-firmware

deb http://security.example/debian-security bookworm-security main non-free-firmware
#deb-src http://security.example/debian-security bookworm-security main non-free-firmware

deb [arch=amd64 signed-by=/usr/share/keyrings/updates.gpg] http://archive.example/debian bookworm-updates main
"""

INSTALLER_EXPECTED = """\
Types: deb-src
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main non-free-firmware

Types: deb-src
URIs: http://archive.example/debian
Suites: bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/updates.gpg
"""

KEY_BLOCK = """\
Types: deb
URIs: http://vendor.example/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGNvendorkey
 -----END PGP PUBLIC KEY BLOCK-----
"""

CASES = [
    ("deb822 .sources without deb-src",
     {"sources.list.d/debian.sources": DEBIAN_DEB822}, DEBIAN_SOURCES_EXPECTED),
    ("deb822 .sources with deb-src beside deb in one stanza",
     {"sources.list.d/debian.sources": DEBIAN_DEB822.replace("Types: deb\n", "Types: deb deb-src\n")},
     ""),
    ("one-line sources.list, some deb-src present, options kept",
     {"sources.list": INSTALLER_LIST}, INSTALLER_EXPECTED),
    ("one-line *.list file, flat repository trusted",
     {"sources.list.d/local.list": "deb [ trusted=yes ] http://local.example/repo ./\n"},
     "Types: deb-src\nURIs: http://local.example/repo\nSuites: ./\nTrusted: yes\n"),
    ("deb-src in another file than its deb",
     {"sources.list": "deb http://archive.example/debian bookworm main\n",
      "sources.list.d/src.sources":
          "Types: deb-src\nURIs: http://archive.example/debian/\nSuites: bookworm\nComponents: main\n"},
     ""),
    ("disabled stanzas and other file names are not read",
     {"sources.list.d/off.sources": DEBIAN_DEB822.replace(
         "Components: main\n", "Components: main\nEnabled: no\n"),
      "sources.list.d/vendor.list.disabled": "deb http://vendor.example/apt stable main\n",
      "sources.list.d/vendor.list.save": "deb http://vendor.example/apt stable main\n"},
     ""),
    ("an inline key block is kept line for line",
     {"sources.list.d/vendor.sources": KEY_BLOCK},
     KEY_BLOCK.replace("Types: deb\n", "Types: deb-src\n")),
    ("our own file of an earlier run is not read",
     {"sources.list.d/debian.sources": DEBIAN_DEB822,
      OURS: DEBIAN_SOURCES_EXPECTED},
     DEBIAN_SOURCES_EXPECTED),
    ("no package sources at all", {}, ""),
]


@pytest.mark.parametrize("files,expected", [case[1:] for case in CASES],
                         ids=[case[0] for case in CASES])
def test_source_entries_are_derived_from_every_form(tmp_path, files, expected):
    (tmp_path / "sources.list.d").mkdir()
    for name, text in files.items():
        (tmp_path / name).write_text(text)
    done = subprocess.run(
        ["bash", "-c", '. "$0" && keldan_deb_src_entries "$1" "$1/%s"' % OURS, LIBRARY,
         str(tmp_path)],
        capture_output=True, text=True, check=True)
    assert done.stderr == ""
    assert done.stdout == expected
