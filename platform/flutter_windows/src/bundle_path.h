// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Where the engine finds the application's files: the relative paths it is
// given (data\flutter_assets, data\icudtl.dat, data\app.so) name places in the
// executable's own folder, never in the working directory, so a program
// started from any folder runs its own application and never code that
// happens to lie in the folder it was started from. The text work is pure
// (bundle_path.cc, in both builds); the functions that ask the system are the
// Windows build's (bundle_path_win.cc).
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_BUNDLE_PATH_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_BUNDLE_PATH_H_

#include <string>

namespace keldan::embedding {

// True for a path that names its place without a current folder: a drive and
// root ("C:\x", "C:/x"), a drive alone ("C:x", which Windows takes against
// that drive's own current folder, so it is left to the caller as given), a
// root ("\x", "/x") or a UNC or device path ("\\server\share", "\\?\C:\x").
bool IsAnchoredPath(const std::wstring& path);

// The path as the engine opens it: a relative path is appended to folder with
// one "\" between them; an anchored path, an empty path and any path when the
// folder is empty are given back unchanged ("." and ".." are left for the
// system's full-path call to fold).
std::wstring ResolveInFolder(const std::wstring& folder, const std::wstring& path);

// Windows build only.

// A path the host handed over, as the engine opens it: a relative one is
// resolved in the executable's folder, never in the working directory, and
// the result made full ("." and ".." folded), so that the library loader does
// not search for it elsewhere. Empty for null, and for a relative path when
// the executable's folder cannot be found.
std::wstring BundlePath(const wchar_t* path);

// Whether the path names an existing folder, or an existing file that is no
// folder.
bool IsFolder(const std::wstring& path);
bool IsFile(const std::wstring& path);

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_BUNDLE_PATH_H_
