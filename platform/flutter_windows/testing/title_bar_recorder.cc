// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/testing/title_bar_recorder.h"

#include <dwmapi.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "base/dark_mode.h"

namespace keldan::embedding {
namespace {

using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

struct Record {
  HWND window;
  bool dark;
};

// Guards the record list between the thread that sets an attribute and the one that reads the
// history. The system function pointer is used outside it.
std::mutex g_mutex;
std::vector<Record>* g_records = nullptr;  // guarded by g_mutex; never freed
// What the import slot held before the recorder took its place.
SetWindowAttributeFn g_system_function = nullptr;

// Stands in for the system function, so it keeps that signature and calling convention. The value
// is noted before the call is passed on, hence even a call that the system then refuses is in the
// history.
HRESULT WINAPI RecordingSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value,
                                           DWORD size) {
  if (attribute == keldan::kDarkModeWindowAttribute && value != nullptr && size == sizeof(BOOL)) {
    BOOL flag = FALSE;
    // The value comes as an untyped pointer, and copying its bytes assumes nothing about its
    // alignment.
    std::memcpy(&flag, value, sizeof(flag));
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_records == nullptr) g_records = new std::vector<Record>();
    g_records->push_back({window, flag != FALSE});
  }
  return g_system_function(window, attribute, value, size);
}

// Points the executable's import slot for dwmapi.dll's DwmSetWindowAttribute
// at the recorder. An executable without that import is left alone.
void RouteExecutableImport() {
  // A null name gives the executable's own base, not this library's; the offsets in its headers
  // are relative to that base.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  // A descriptor with a zero name ends the table.
  for (auto* library =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "dwmapi.dll") != 0) {
      continue;
    }
    // Loading overwrites the FirstThunk entries with function addresses, so the names are looked
    // up in the original table. Both tables run in step: the entry that names the function has the
    // same index as its slot.
    const DWORD names_offset =
        library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names_offset);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), "DwmSetWindowAttribute") != 0) {
        continue;
      }
      DWORD protection = 0;
      // The slot's page may be read-only. If it cannot be opened for writing, the slot stays
      // untouched and nothing is recorded.
      if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE,
                          &protection)) {
        return;
      }
      // Saved before the slot is switched, because the recorder calls through this pointer without
      // checking it.
      g_system_function = reinterpret_cast<SetWindowAttributeFn>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(&RecordingSetWindowAttribute);
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
      return;
    }
  }
}

// Runs when the library is loaded, which for the host is before its main
// window exists: the host imports the library at load time.
struct ImportRouter {
  ImportRouter() { RouteExecutableImport(); }
} g_import_router;

}  // namespace

// Records of all windows share one list, so they are filtered by handle; what remains keeps the
// order of the calls.
std::string DarkModeHistory(HWND window) {
  std::string history;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_records == nullptr) return history;
  for (const Record& record : *g_records) {
    if (record.window != window) continue;
    if (!history.empty()) history += ",";
    history += record.dark ? "1" : "0";
  }
  return history;
}

}  // namespace keldan::embedding
