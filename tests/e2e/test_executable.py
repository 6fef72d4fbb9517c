"""Checks of keldan.exe as a file: resources, imports and the exported bridge entry.

Read from Linux with icoutils' wrestool and the MinGW objdump; Wine is not needed.
"""

import os
import re
import struct
import subprocess
import unittest

from keldan_e2e import BUNDLE_DIR

EXE = os.path.join(BUNDLE_DIR, "keldan.exe")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resource(kind, name=None):
    command = ["wrestool", "-x", "--raw", "-t", str(kind)]
    if name is not None:
        command += ["-n", str(name)]
    return subprocess.run(command + [EXE], check=True, capture_output=True).stdout


def objdump():
    return subprocess.run(["x86_64-w64-mingw32-objdump", "-p", EXE], check=True,
                          capture_output=True, text=True).stdout


class ResourcesTest(unittest.TestCase):

    def test_icon_group_101_holds_six_32_bit_png_images(self):
        group = resource(RT_GROUP_ICON, 101)
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((kind, count), (1, 6))
        sizes = []
        for i in range(count):
            # GRPICONDIRENTRY: width, height, colours, reserved, planes, bit count,
            # bytes in resource, icon id.
            width, height, _, _, _, bits, _, icon_id = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * i)
            sizes.append(width or 256)
            self.assertEqual(width, height)
            self.assertEqual(bits, 32)
            self.assertTrue(resource(RT_ICON, icon_id).startswith(PNG_SIGNATURE))
        self.assertEqual(sorted(sizes), [16, 32, 48, 64, 128, 256])

    def test_manifest_asks_for_invoker_level_and_per_monitor_v2(self):
        manifest = resource(RT_MANIFEST).decode("utf-8")
        self.assertRegex(manifest, r'level="asInvoker"\s+uiAccess="false"')
        self.assertRegex(
            manifest,
            r'<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">'
            r"PerMonitorV2</dpiAwareness>")
        self.assertIn('Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"', manifest)

    def test_version_is_1_2_4_plus_1(self):
        version = resource(RT_VERSION)
        fixed = version.index(struct.pack("<I", 0xFEEF04BD))
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", version, fixed + 8)
        self.assertEqual((file_ms, file_ls), (0x00010002, 0x00040001))
        self.assertEqual((product_ms, product_ls), (0x00010002, 0x00040001))
        text = version.decode("utf-16-le", errors="replace")
        for key, value in [("FileVersion", "1.2.4+1"), ("ProductVersion", "1.2.4+1"),
                           ("InternalName", "Keldan"), ("ProductName", "Keldan"),
                           ("OriginalFilename", "keldan.exe")]:
            # VS_VERSION_INFO string: key, padding to 4 bytes, value.
            self.assertRegex(text, re.escape(key) + r"\x00+" + re.escape(value) + r"\x00",
                             key)
        self.assertIn("040904E4", text)


class LinkageTest(unittest.TestCase):

    def test_imports_the_embedding_and_five_plugins_and_exports_the_bridge_entry(self):
        dump = objdump()
        imported = set(re.findall(r"DLL Name: (\S+)", dump))
        for library in ["flutter_windows.dll", "connectivity_plus_plugin.dll",
                        "flutter_secure_storage_windows_plugin.dll",
                        "screen_retriever_plugin.dll", "url_launcher_windows_plugin.dll",
                        "window_manager_plugin.dll"]:
            self.assertIn(library, imported)
        exports = dump.split("[Ordinal/Name Pointer] Table", 1)[-1]
        self.assertIn("FirebaseCorePluginCApiRegisterWithRegistrar", exports)


if __name__ == "__main__":
    unittest.main()
