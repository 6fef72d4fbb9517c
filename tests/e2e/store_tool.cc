// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A Windows helper for the end-to-end heartbeat tests, run under Wine. It
// writes heartbeat store files with the store's own encoder, and holds a
// store file open the way another program might (keldan-doctor's stores
// command reads them back):
//   keldan_store_tool seed PATH LATEST AGENT DAY...
//       writes a store file holding LATEST as the latest day and the DAYs, in
//       order, under AGENT. Exits 0, or 1 when the file cannot be written.
//   keldan_store_tool hold PATH SHARE RELEASE
//       opens PATH for reading with the sharing SHARE ("none", "rw" or "rwd":
//       read, write, delete), prints "held", and keeps it open until the file
//       RELEASE exists (at most two minutes). Exits 0, or 1 when the open fails.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "base/utf_conversion.h"
#include "firebase_app/heartbeat_record.h"

namespace {

using firebase::heartbeat::HeartbeatRecord;

constexpr int kUsageExitCode = 125;
constexpr DWORD kMaxHoldMs = 120000;
constexpr DWORD kReleasePollMs = 20;

int Seed(int argc, wchar_t** argv) {
  const wchar_t* path = argv[2];
  HeartbeatRecord record;
  record.latest_day = keldan::ToUtf8LenientOrEmpty(argv[3]);
  std::vector<std::string>& days = record.days_by_agent[keldan::ToUtf8LenientOrEmpty(argv[4])];
  for (int i = 5; i < argc; ++i) days.push_back(keldan::ToUtf8LenientOrEmpty(argv[i]));
  const std::vector<uint8_t> bytes = firebase::heartbeat::EncodeHeartbeatRecord(record);

  keldan::ScopedHandle file(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    std::fprintf(stderr, "keldan_store_tool: cannot create the file (error %lu)\n", GetLastError());
    return 1;
  }
  const bool ok = file.WriteAll(bytes.data(), bytes.size()) == 0;
  file.Close();
  if (!ok) {
    std::fprintf(stderr, "keldan_store_tool: cannot write the file\n");
    return 1;
  }
  return 0;
}

int Hold(const wchar_t* path, const wchar_t* share_name, const wchar_t* release) {
  DWORD share = 0;
  if (std::wcscmp(share_name, L"rw") == 0) {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (std::wcscmp(share_name, L"rwd") == 0) {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  } else if (std::wcscmp(share_name, L"none") != 0) {
    std::fprintf(stderr, "keldan_store_tool: SHARE is none, rw or rwd\n");
    return kUsageExitCode;
  }
  const keldan::ScopedHandle file(CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    std::fprintf(stderr, "keldan_store_tool: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  for (DWORD waited = 0; waited < kMaxHoldMs; waited += kReleasePollMs) {
    if (GetFileAttributesW(release) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(kReleasePollMs);
  }
  return 0;
}

}  // namespace

constexpr char kUsage[] =
    "usage: keldan_store_tool seed PATH LATEST AGENT DAY...\n"
    "       keldan_store_tool hold PATH none|rw|rwd RELEASE\n";

int wmain(int argc, wchar_t** argv) {
  if (argc >= 5 && std::wcscmp(argv[1], L"seed") == 0) return Seed(argc, argv);
  if (argc == 5 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3], argv[4]);
  const bool help =
      argc == 2 && (std::wcscmp(argv[1], L"--help") == 0 || std::wcscmp(argv[1], L"-h") == 0);
  if (!help) {
    std::fprintf(stderr,
                 "keldan_store_tool: unknown command or wrong number of arguments; "
                 "see the usage below.\n");
  }
  std::fputs(kUsage, help ? stdout : stderr);
  return help ? 0 : kUsageExitCode;
}
