// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/executable_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace keldan {
namespace {

// Runs both folder functions over one table of paths, with backslashes, slashes, a mix of them and
// no separator. Results are compared as narrow strings, made by converting each wide character on
// its own, which keeps the text intact only because the paths in the table are ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(ExecutableFolder, FolderOfFileCutsAtTheLastSeparator) {
  struct Case {
    std::wstring file;
    std::wstring folder;
    std::wstring with_separator;
  } cases[] = {
      {L"C:\\apps\\keldan\\keldan.exe", L"C:\\apps\\keldan", L"C:\\apps\\keldan\\"},
      {L"Z:/tmp/run/keldan.exe", L"Z:/tmp/run", L"Z:/tmp/run/"},
      {L"Z:\\tmp/run\\keldan.exe", L"Z:\\tmp/run", L"Z:\\tmp/run\\"},
      {L"C:\\keldan.exe", L"C:", L"C:\\"},
      {L"/keldan.exe", L"", L"/"},
      {L"keldan.exe", L"", L""},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.file));
    // A file at a drive's root gives "C:" here and "C:\" below.
    EXPECT_EQ(Narrow(FolderOfFile(c.file)), Narrow(c.folder));
    EXPECT_EQ(Narrow(FolderOfFileWithSeparator(c.file)), Narrow(c.with_separator));
  }
}

}  // namespace
}  // namespace keldan
