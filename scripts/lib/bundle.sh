# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts: checks that a bundle folder holds what keldan.exe
# needs to start.

# keldan_layout_name CONSTANT: prints a name of the bundle's project layout
# (kProjectFolder, kAssetsFolder, kIcuDataFile, kAotLibraryFile), read from
# the header that writes it once, for the program, the packaging and the
# doctor alike.
keldan_layout_name() {
  local header
  header=$(dirname "${BASH_SOURCE[0]}")/../../platform/cpp_client_wrapper/include/flutter/project_layout.h
  local name
  name=$(sed -n "s/^inline constexpr wchar_t $1\[\] = L\"\([^\"]*\)\";\$/\1/p" "$header")
  [ -n "$name" ] || { echo "keldan_layout_name: $header has no name $1" >&2; return 1; }
  echo "$name"
}

# keldan_check_bundle DIR: prints one line per missing part and returns 1 when
# something is missing. Checked: keldan.exe, the project's folder
# (data\flutter_assets, data\icudtl.dat, data\app.so, by the names of the
# project's layout), and every library that keldan.exe or a library beside it
# imports and that is neither in the folder nor one of Wine's own.
keldan_check_bundle() {
  local dir=$1 missing=0
  if [ ! -f "$dir/keldan.exe" ]; then
    echo "  missing: keldan.exe"
    return 1
  fi
  local project part
  project=$(keldan_layout_name kProjectFolder) || return 1
  for part in kAssetsFolder kIcuDataFile kAotLibraryFile; do
    part=$(keldan_layout_name "$part") || return 1
    [ -e "$dir/$project/$part" ] || { echo "  missing: $project\\$part"; missing=1; }
  done
  # Windows file names ignore case: both lists are kept in lower case.
  local -A present=()
  local name
  while read -r name; do present[${name,,}]=1; done < <(ls -1 "$dir")
  local wine_dlls
  if wine_dlls=$(keldan_wine_dll_dir); then
    while read -r name; do present[${name,,}]=1; done < <(ls -1 "$wine_dlls")
  fi
  local binary library
  local -A needed_by=()
  local -a absent=()
  for binary in "$dir"/*.exe "$dir"/*.dll; do
    [ -f "$binary" ] || continue
    while read -r library; do
      if [ -z "$library" ] || [ -n "${present[${library,,}]:-}" ]; then continue; fi
      [ -n "${needed_by[$library]:-}" ] || absent+=("$library")
      needed_by[$library]+="${needed_by[$library]:+, }$(basename "$binary")"
    done < <(x86_64-w64-mingw32-objdump -p "$binary" 2>/dev/null | sed -n 's/^\s*DLL Name: //p')
  done
  for library in "${absent[@]}"; do
    echo "  missing: $library (needed by ${needed_by[$library]})"
    missing=1
  done
  return $missing
}

# keldan_wine_dll_dir: the folder of Wine's own 64-bit Windows libraries.
keldan_wine_dll_dir() {
  local candidate
  for candidate in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows \
    /usr/lib64/wine/x86_64-windows /opt/wine-stable/lib/wine/x86_64-windows; do
    [ -f "$candidate/kernel32.dll" ] && { echo "$candidate"; return 0; }
  done
  return 1
}
