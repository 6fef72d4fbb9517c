// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor: checks a bundle and an options file, lists the heartbeat
// stores, and reads and writes bridge requests, with the program's own code.
// The command line runs here; the few things that differ between Windows and
// Linux come through DoctorSystem, files through the portable file library.
#ifndef TOOLS_DOCTOR_DOCTOR_H_
#define TOOLS_DOCTOR_DOCTOR_H_

#include <string>
#include <vector>

#include "base/status.h"

namespace keldan::doctor {

// Exit codes.
constexpr int kExitOk = 0;       // done, and nothing wrong found
constexpr int kExitProblem = 1;  // done, and something is wrong (the output says what)
constexpr int kExitUsage = 2;    // the command line is wrong

class DoctorSystem {
 public:
  virtual ~DoctorSystem() = default;
  // The folder of the running executable (UTF-8), the bundle check's default.
  virtual std::string ToolFolder() const = 0;
  // True where the stores live in a Wine prefix (Linux), so --prefix applies.
  virtual bool StoresInWinePrefix() const = 0;
  // The default Wine prefix (Linux): the one scripts/run uses.
  virtual std::string DefaultWinePrefix() const = 0;
  // The store folder: "firebase-heartbeat" under the local application data
  // folder (of the prefix on Linux). Fails with a sentence.
  virtual keldan::StatusOr<std::string> StoreFolder(const std::string& wine_prefix) const = 0;
};

// Runs the tool on the arguments (the program name left out); output and
// diagnostics are appended to *out and *err. Gives the exit code.
int RunDoctor(const std::vector<std::string>& arguments, const DoctorSystem& system,
              std::string* out, std::string* err);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DOCTOR_H_
