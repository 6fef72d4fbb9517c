// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/bundle_path.h"

#include <gtest/gtest.h>

#include <string>

namespace keldan::embedding {
namespace {

// Runs a table of folder and path pairs through ResolveInFolder and compares each result with text
// written out in full, so no case depends on the disk or the working directory. Both sides pass
// through Narrow, which cuts each wide character down to one char; that keeps the text intact only
// while the table holds plain ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(BundlePath, RelativePathsLandInTheExecutablesFolderAndAnchoredOnesStay) {
  struct Case {
    const char* label;
    std::wstring folder;
    std::wstring path;
    // Spelled out rather than joined here, so that a wrong separator shows: folder "Z:\b" with
    // path "data" must give exactly "Z:\b\data".
    std::wstring resolved;
  } cases[] = {
      {"the engine's own relative paths", L"C:\\apps\\keldan", L"data\\app.so",
       L"C:\\apps\\keldan\\data\\app.so"},
      {"dot segments are kept for the full-path call", L"C:\\apps",
       L".\\data\\..\\data\\icudtl.dat", L"C:\\apps\\.\\data\\..\\data\\icudtl.dat"},
      {"a bare name", L"Z:\\b", L"data", L"Z:\\b\\data"},
      {"folder ending in a separator gets no second one", L"C:\\", L"data\\app.so",
       L"C:\\data\\app.so"},
      {"folder ending in a slash", L"Z:/b/", L"data", L"Z:/b/data"},
      {"drive and root", L"C:\\apps", L"D:\\other\\app.so", L"D:\\other\\app.so"},
      {"drive and root with a slash", L"C:\\apps", L"D:/other/app.so", L"D:/other/app.so"},
      {"drive without root", L"C:\\apps", L"D:app.so", L"D:app.so"},
      {"lower-case drive", L"C:\\apps", L"d:\\other\\app.so", L"d:\\other\\app.so"},
      {"root of the current drive", L"C:\\apps", L"\\data\\app.so", L"\\data\\app.so"},
      {"root with a slash", L"C:\\apps", L"/data/app.so", L"/data/app.so"},
      {"UNC share", L"C:\\apps", L"\\\\server\\share\\app.so", L"\\\\server\\share\\app.so"},
      {"device path", L"C:\\apps", L"\\\\?\\C:\\x\\app.so", L"\\\\?\\C:\\x\\app.so"},
      {"empty path stays empty", L"C:\\apps", L"", L""},
      {"no folder known", L"", L"data\\app.so", L"data\\app.so"},
      {"a name that only starts like a drive", L"C:\\apps", L"1:x", L"C:\\apps\\1:x"},
  };
  for (const Case& c : cases) {
    // The cases share one loop, so the label is what tells which of them failed.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Narrow(ResolveInFolder(c.folder, c.path)), Narrow(c.resolved));
  }
}

}  // namespace
}  // namespace keldan::embedding
