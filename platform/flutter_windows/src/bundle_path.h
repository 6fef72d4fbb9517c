// Where the engine finds the application's files: the relative paths it is
// given (data\flutter_assets, data\icudtl.dat, data\app.so) name places in the
// executable's own folder, never in the working directory, so a program
// started from any folder runs its own application and never code that
// happens to lie in the folder it was started from. Pure text work, no system
// calls.
#ifndef FLUTTER_WINDOWS_SRC_BUNDLE_PATH_H_
#define FLUTTER_WINDOWS_SRC_BUNDLE_PATH_H_

#include <string>

namespace embedding {

// True for a path that names its place without a current folder: a drive and
// root ("C:\x", "C:/x"), a drive alone ("C:x", which Windows takes against
// that drive's own current folder, so it is left to the caller as given), a
// root ("\x", "/x") or a UNC or device path ("\\server\share", "\\?\C:\x").
bool IsAnchoredPath(const std::wstring& path);

// The folder part of a file's path: everything before its last "\" or "/".
// Empty when the path has no separator.
std::wstring FolderOfFile(const std::wstring& file_path);

// The path as the engine opens it: a relative path is appended to folder with
// one "\" between them; an anchored path, an empty path and any path when the
// folder is empty are given back unchanged ("." and ".." are left for the
// system's full-path call to fold).
std::wstring ResolveInFolder(const std::wstring& folder, const std::wstring& path);

}  // namespace embedding

#endif  // FLUTTER_WINDOWS_SRC_BUNDLE_PATH_H_
