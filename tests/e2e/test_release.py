# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""What a release carries besides the program, in the bundle, the zip and the
installer alike: LICENSE, THIRD-PARTY-NOTICES.txt and the bill of materials
(SPDX and CycloneDX). The notices and the bill of materials name every
library that the build linked into each shipped file, by the Debian version
that went in; a library they have no row for stops them. The CycloneDX
document passes its schema's validator, and SHA256SUMS checks the packages."""

import datetime
import hashlib
import json
import os
import re
import subprocess
import zipfile

import olefile
import pytest

from keldan_e2e import BUNDLE_DIR, INSTALLER, PACKAGE, ROOT, VERSION
from package_files import msi_tree, tree, zip_tree

BUILD_DIR = os.environ.get("KELDAN_BUILD_DIR") or os.path.join(ROOT, "build", "cross")
COMPONENTS = os.path.join(BUILD_DIR, "packaging", "components.json")
OUT = os.path.dirname(PACKAGE)
SPDX = "keldan-%s.spdx.json" % VERSION
CYCLONEDX = "keldan-%s.cdx.json" % VERSION
NOTICES = "THIRD-PARTY-NOTICES.txt"
VALIDATOR = os.path.join(ROOT, "packaging", "sbom-validator", "validate.js")


@pytest.fixture(scope="module")
def trees(tmp_path_factory):
    """{label: {path: bytes}} of the three trees a user gets."""
    return {"bundle": tree(BUNDLE_DIR), "zip": zip_tree(PACKAGE),
            "installer": msi_tree(INSTALLER, tmp_path_factory.mktemp("installer"))}


@pytest.fixture(scope="module")
def shipped():
    """[(path in the tree, its link map)], as the build wrote them."""
    with open(COMPONENTS, encoding="utf-8") as f:
        return [(item["path"], item["map"]) for item in json.load(f)["shipped"]]


def notices_sections(text):
    """{component name: {"version", "contained", "from"}} from the notices."""
    sections = {}
    for block in text.replace("\r\n", "\n").split("=" * 76 + "\n"):
        match = re.match(r"(\S.*?) (\S+)\n  Licence: ", block)
        if not match:
            continue
        fields = dict(re.findall(r"^  ([A-Z][a-z ]+):\s+(.*)$", block, re.M))
        sections[match.group(1)] = {"version": match.group(2),
                                    "contained": fields["Contained in"].split(", "),
                                    "from": fields["From"]}
    return sections


def spdx_contents(document):
    """{file name without "./": {(component name, version, purls)}} from an
    SPDX document's CONTAINS relationships between files and packages."""
    files = {f["SPDXID"]: f["fileName"][2:] for f in document["files"]}
    packages = {p["SPDXID"]: p for p in document["packages"]}
    contents = {}
    for relation in document["relationships"]:
        if relation["relationshipType"] == "CONTAINS" and relation["spdxElementId"] in files:
            package = packages[relation["relatedSpdxElement"]]
            purls = tuple(r["referenceLocator"] for r in package.get("externalRefs", []))
            contents.setdefault(files[relation["spdxElementId"]], set()).add(
                (package["name"], package["versionInfo"], purls))
    return contents


# ---- The trees

@pytest.mark.parametrize("label", ["bundle", "zip", "installer"])
def test_tree_carries_licence_notices_and_a_bill_of_materials_of_every_other_file(trees, label):
    files = trees[label]
    with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
        assert files["LICENSE"] == f.read()
    assert files[NOTICES].startswith(b"Third-party notices for Keldan %s\r\n" % VERSION.encode())
    assert [name for name in files if name.endswith(".spdx.json")] == [SPDX]
    document = json.loads(files[SPDX])
    assert (document["spdxVersion"], document["dataLicense"], document["SPDXID"]) == (
        "SPDX-2.3", "CC0-1.0", "SPDXRef-DOCUMENT")
    listed = {f["fileName"]: {c["algorithm"]: c["checksumValue"] for c in f["checksums"]}
              for f in document["files"]}
    assert sorted(listed) == sorted("./" + name for name in files if name != SPDX)
    wrong = [name for name, data in files.items() if name != SPDX and listed["./" + name] != {
        "SHA256": hashlib.sha256(data).hexdigest(), "SHA1": hashlib.sha1(data).hexdigest()}]
    assert wrong == [], "listed with hashes of other bytes"
    # The CycloneDX document says the same of the same files.
    cyclonedx = json.loads(files[CYCLONEDX])
    assert {c["name"]: c["hashes"][0]["content"] for c in cyclonedx["components"]
            if c["type"] == "file"} == {name: hashes["SHA256"] for name, hashes in listed.items()
                                        if name != "./" + CYCLONEDX}


def test_packages_carry_the_time_of_the_last_commit(trees):
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        ["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True, text=True,
        check=True).stdout.strip())
    when = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).replace(tzinfo=None)
    created = when.strftime("%Y-%m-%dT%H:%M:%SZ")
    document = json.loads(trees["zip"][SPDX])
    assert document["creationInfo"]["created"] == created
    assert json.loads(trees["zip"][CYCLONEDX])["metadata"]["timestamp"] == created
    # The zip's entries (in UTC, to the even second) and the installer's
    # summary.
    with zipfile.ZipFile(PACKAGE) as archive:
        times = {item.date_time for item in archive.infolist()}
    assert times == {when.replace(second=when.second - when.second % 2).timetuple()[:6]}
    with olefile.OleFileIO(INSTALLER) as ole:
        summary = ole.get_metadata()
    assert (summary.create_time, summary.last_saved_time) == (when, when)


# ---- What the shipped files contain

def linked_debian_files(map_path):
    """The files outside the build folder that a link map says went in (a
    plain reading of its LOAD lines and included archive members)."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    members = re.findall(r"^(/\S+\.a)\([^)\n]+\)$", text, re.M)
    objects = re.findall(r"^LOAD (/\S+\.o(?:bj)?)$", text, re.M)
    return {os.path.realpath(path) for path in members + objects}


@pytest.fixture(scope="module")
def linked_packages(shipped):
    """{shipped file: {(Debian package, its installed version)}} of the
    libraries and objects linked in, as dpkg says."""
    files = {name: linked_debian_files(map_path) for name, map_path in shipped}
    everything = sorted(set().union(*files.values()))
    owner = {}
    for line in subprocess.run(["dpkg-query", "-S"] + everything, capture_output=True,
                               text=True).stdout.splitlines():
        package, path = line.split(": ", 1)
        owner[path] = package.split(":")[0]
    versions = {}
    for package in set(owner.values()):
        versions[package] = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                                           capture_output=True, text=True,
                                           check=True).stdout
    assert set(everything) == set(owner), "linked files in no Debian package"
    return {name: {(owner[path], versions[owner[path]]) for path in paths}
            for name, paths in files.items()}


def shipped_names():
    if not os.path.isfile(COMPONENTS):
        return []
    with open(COMPONENTS, encoding="utf-8") as f:
        return [item["path"] for item in json.load(f)["shipped"]]


@pytest.mark.parametrize("name", shipped_names())
def test_every_library_linked_in_is_named_with_its_debian_version(name, trees, linked_packages):
    sections = notices_sections(trees["zip"][NOTICES].decode("utf-8"))
    noticed = " ".join(s["from"] for s in sections.values() if name in s["contained"])
    contents = spdx_contents(json.loads(trees["zip"][SPDX]))[name]
    purls = " ".join(purl for _, _, found in contents for purl in found)
    assert linked_packages[name], "the map names no library"
    for package, version in sorted(linked_packages[name]):
        assert "%s %s" % (package, version) in noticed, "%s not in the notices" % package
        assert "pkg:deb/debian/%s@" % package in purls, "%s not in the bill of materials" % package


# (shipped file, component): what the code itself says goes in, from a
# header-only library or one built from source here.
KNOWN_CONTENTS = [
    ("keldan.exe", "FlatBuffers"),
    ("keldan-doctor.exe", "FlatBuffers"),
    ("keldan-doctor.exe", "CLI11"),
    ("keldan-doctor.exe", "nlohmann-json"),
    ("keldan.exe", "libstdc++"),
    ("flutter_windows.dll", "libstdc++"),
    ("keldan.exe", "winpthreads"),
    ("data/app.so", "MinGW-w64 runtime"),
]


@pytest.mark.parametrize("name, component", KNOWN_CONTENTS,
                         ids=["%s-%s" % row for row in KNOWN_CONTENTS])
def test_component_is_named_for_the_file_that_holds_it(trees, name, component):
    sections = notices_sections(trees["zip"][NOTICES].decode("utf-8"))
    assert name in sections[component]["contained"]
    contents = spdx_contents(json.loads(trees["zip"][SPDX]))
    assert component in {found for found, _, _ in contents[name]}


def test_test_only_components_are_not_named(trees):
    text = trees["zip"][NOTICES].decode("utf-8")
    for name in ["GoogleTest", "googletest", "Google Benchmark", "libbenchmark", "libFuzzer"]:
        assert name not in text


def gtest_archive():
    """The build's own GoogleTest library, as the build graph names it."""
    targets = subprocess.run(["ninja", "-C", BUILD_DIR, "-t", "targets", "all"],
                             capture_output=True, text=True, check=True).stdout
    return next(line.split(":")[0] for line in targets.splitlines()
                if re.match(r"^\S*libgtest\.a: ", line))


# (label, the archive member planted into keldan.exe's map, the Debian
# package the notices must name)
PLANTED = [
    ("debian-library", lambda: "/usr/lib/x86_64-linux-gnu/libbenchmark_main.a(benchmark_main.cc.o)",
     "libbenchmark-dev"),
    ("test-only-library-built-here", lambda: gtest_archive() + "(gtest-all.cc.obj)", "googletest"),
]


def run_notices(shipped, folder):
    return subprocess.run(
        [os.path.join(ROOT, "packaging", "notices"), "--build-dir", BUILD_DIR,
         "--version", VERSION, "--notices", str(folder / NOTICES),
         "--components", str(folder / "components.json")]
        + ["%s=%s" % item for item in shipped], capture_output=True, text=True, timeout=300)


def test_notices_made_again_from_the_same_build_are_the_same(shipped, tmp_path):
    done = run_notices(shipped, tmp_path)
    assert done.returncode == 0, done.stderr
    with open(os.path.join(BUILD_DIR, "packaging", NOTICES), "rb") as f:
        assert (tmp_path / NOTICES).read_bytes() == f.read()


@pytest.mark.parametrize("member, package", [row[1:] for row in PLANTED],
                         ids=[row[0] for row in PLANTED])
def test_library_without_a_row_in_the_notices_stops_them(shipped, tmp_path, member, package):
    member = member()
    planted = []
    for name, map_path in shipped:
        if name == "keldan.exe":
            with open(map_path, encoding="utf-8") as f:
                text = f.read()
            header = "Archive member included to satisfy reference by file (symbol)\n\n"
            assert header in text
            text = text.replace(header, header + member + "\n" + " " * 30
                                + "runner/CMakeFiles/keldan.dir/main.cc.obj (planted)\n", 1)
            map_path = str(tmp_path / "keldan.exe.map")
            with open(map_path, "w", encoding="utf-8") as f:
                f.write(text)
        planted.append((name, map_path))
    done = run_notices(planted, tmp_path)
    assert done.returncode == 1, done.stdout + done.stderr
    offence = [line for line in done.stderr.splitlines() if member.split("(")[0] in line]
    assert offence, done.stderr
    assert "keldan.exe holds" in offence[0] and package in offence[0], done.stderr
    assert not (tmp_path / NOTICES).exists()


# ---- The checks a user runs

def mangled(document, change):
    document = json.loads(json.dumps(document))
    change(document)
    return document


def misnamed_hash(document):
    document["components"][0]["hashes"][0]["alg"] = "SHA256"


def unknown_property(document):
    document["metadata"]["built"] = "yesterday"


VALIDATIONS = [("as-built", None, 0), ("misnamed-hash-algorithm", misnamed_hash, 1),
               ("unknown-property", unknown_property, 1)]


@pytest.mark.parametrize("change, code", [row[1:] for row in VALIDATIONS],
                         ids=[row[0] for row in VALIDATIONS])
def test_cyclonedx_document_against_the_schema_validator(trees, tmp_path, change, code):
    document = json.loads(trees["zip"][CYCLONEDX])
    if change:
        document = mangled(document, change)
    path = tmp_path / CYCLONEDX
    path.write_text(json.dumps(document), encoding="utf-8")
    done = subprocess.run(["node", VALIDATOR, str(path)], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == code, done.stdout + done.stderr
    if code == 0:
        assert "valid CycloneDX 1.5" in done.stdout
    else:
        assert "breaks the CycloneDX 1.5 JSON schema" in done.stderr


def test_sha256sums_check_the_packages_and_the_bill_of_materials_beside_them(trees):
    done = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=OUT,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stdout + done.stderr
    checked = sorted(line.split(":")[0] for line in done.stdout.splitlines())
    assert checked == sorted([os.path.basename(PACKAGE), os.path.basename(INSTALLER),
                              CYCLONEDX, SPDX])
    for name in [SPDX, CYCLONEDX]:
        with open(os.path.join(OUT, name), "rb") as f:
            assert f.read() == trees["zip"][name], "%s beside the packages is not the one in them" % name

