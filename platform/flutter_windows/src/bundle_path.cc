// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/bundle_path.h"

namespace keldan::embedding {
namespace {

// Joins a relative path to a folder purely as text, once the first one or two characters show that
// the path does not already name its own place.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool IsAnchoredPath(const std::wstring& path) {
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;  // root, UNC and device paths
  return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':';
}

std::wstring ResolveInFolder(const std::wstring& folder, const std::wstring& path) {
  if (path.empty() || folder.empty() || IsAnchoredPath(path)) return path;
  // A drive root such as "C:\" ends in a separator already, so "data" gives "C:\data".
  if (IsSeparator(folder.back())) return folder + path;
  return folder + L'\\' + path;
}

}  // namespace keldan::embedding
