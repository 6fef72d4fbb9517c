# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Checks of the bundle's binaries as files: keldan.exe's resources, imports and
exported bridge entry, and the images' file alignment.

Read from Linux with pefile (Debian's python3-pefile); Wine is not needed.
"""

import functools
import glob
import os
import re
import struct

import pefile
import pytest

from keldan_e2e import BUNDLE_DIR, VERSION, VERSION_NUMBERS

EXE = os.path.join(BUNDLE_DIR, "keldan.exe")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
RT_ICON = pefile.RESOURCE_TYPE["RT_ICON"]
RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
RT_VERSION = pefile.RESOURCE_TYPE["RT_VERSION"]
RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]
# Every image of the bundle, found when the tests are collected.
IMAGES = sorted(glob.glob(os.path.join(BUNDLE_DIR, "*.exe")) +
                glob.glob(os.path.join(BUNDLE_DIR, "*.dll"))) + [
                    os.path.join(BUNDLE_DIR, "data", "app.so")]


@functools.lru_cache(maxsize=None)
def load(path=EXE):
    return pefile.PE(path)


def resources(pe, kind):
    """{name or id: bytes} of the resources of one type (first language each)."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for item in entry.directory.entries:
            data = item.directory.entries[0].data.struct
            key = item.id if item.name is None else str(item.name)
            found[key] = pe.get_data(data.OffsetToData, data.Size)
    return found


def version_strings(pe):
    """{key: value} of the version resource's string tables, and their languages."""
    strings, tables = {}, []
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            tables.append(table.LangID.decode())
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings, tables


def test_icon_group_101_holds_six_32_bit_png_images():
    pe = load()
    group = resources(pe, RT_GROUP_ICON)[101]
    icons = resources(pe, RT_ICON)
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    assert (kind, count) == (1, 6)
    sizes = []
    for i in range(count):
        # GRPICONDIRENTRY: width, height, colours, reserved, planes, bit count,
        # bytes in resource, icon id.
        width, height, _, _, _, bits, _, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        sizes.append(width or 256)
        assert width == height
        assert bits == 32
        assert icons[icon_id].startswith(PNG_SIGNATURE)
    assert sorted(sizes) == [16, 32, 48, 64, 128, 256]


def test_manifest_asks_for_invoker_level_and_per_monitor_v2():
    manifest = resources(load(), RT_MANIFEST)[1].decode("utf-8")
    assert re.search(r'level="asInvoker"\s+uiAccess="false"', manifest)
    assert re.search(
        r'<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">'
        r"PerMonitorV2</dpiAwareness>", manifest)
    assert 'Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' in manifest


def test_version_resource_holds_the_version_from_the_file_VERSION():
    pe = load()
    fixed = pe.VS_FIXEDFILEINFO[0]
    major, minor, patch, build = VERSION_NUMBERS
    expected = ((major << 16) | minor, (patch << 16) | build)
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == expected
    assert (fixed.ProductVersionMS, fixed.ProductVersionLS) == expected
    assert fixed.FileType == 1  # VFT_APP
    strings, tables = version_strings(pe)
    assert {key: strings.get(key) for key in ["FileVersion", "ProductVersion", "InternalName",
                                              "ProductName", "OriginalFilename"]} == {
        "FileVersion": VERSION, "ProductVersion": VERSION, "InternalName": "Keldan",
        "ProductName": "Keldan", "OriginalFilename": "keldan.exe"}
    assert tables == ["040904E4"]
    translations = [var.entry for info in pe.FileInfo[0] for var in getattr(info, "Var", [])]
    assert translations == [{b"Translation": "0x0409 0x04e4"}]


def test_imports_the_embedding_and_five_plugins_and_exports_the_bridge_entry():
    pe = load()
    imported = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    assert {"flutter_windows.dll", "connectivity_plus_plugin.dll",
            "flutter_secure_storage_windows_plugin.dll", "screen_retriever_plugin.dll",
            "url_launcher_windows_plugin.dll", "window_manager_plugin.dll"} <= imported
    exports = [symbol.name.decode() for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols
               if symbol.name]
    assert any("FirebaseCorePluginCApiRegisterWithRegistrar" in name for name in exports), exports


def test_shell32_is_not_mapped_before_the_window_opens():
    # Under Wine shell32 and what it imports add about 3 ms before the window
    # opens: the arguments are split by shcore's CommandLineToArgvW, and the
    # store folder's lookup loads shell32 when an app is first created.
    pe = load()
    functions = {entry.dll.decode().lower(): [f.name.decode() for f in entry.imports if f.name]
                 for entry in pe.DIRECTORY_ENTRY_IMPORT}
    assert "shell32.dll" not in functions
    assert "CommandLineToArgvW" in functions["shcore.dll"]


def test_bundle_holds_the_program_its_libraries_and_the_application():
    # keldan.exe, keldan-doctor.exe, the embedding, five plugins, data\app.so.
    assert len(IMAGES) >= 8, IMAGES


@pytest.mark.parametrize("image", IMAGES, ids=lambda path: os.path.relpath(path, BUNDLE_DIR))
def test_image_has_4_kib_file_alignment(image):
    # With 512-byte alignment Wine copies an image into private memory
    # instead of mapping it.
    assert load(image).OPTIONAL_HEADER.FileAlignment == 0x1000
