// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What the doctor's tests share: a system with nothing of the machine's, a
// run of the doctor with a list of commands, and the one JSON document of an
// output.
#ifndef TOOLS_DOCTOR_DOCTOR_TEST_SUPPORT_H_
#define TOOLS_DOCTOR_DOCTOR_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/doctor/doctor.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor::test {

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream stream(path, std::ios::binary);
  stream << contents;
}

// A system whose store folder is a given path, whatever the Wine prefix;
// nothing of the machine's. It notes the prefix it was asked about.
class FakeSystem : public DoctorSystem {
 public:
  explicit FakeSystem(std::string store_folder) : store_folder_(std::move(store_folder)) {}
  std::string ToolFolder() const override { return "."; }
  bool StoresInWinePrefix() const override { return true; }
  std::string DefaultWinePrefix() const override { return "default-prefix"; }
  keldan::StatusOr<std::string> StoreFolder(const std::string& wine_prefix) const override {
    asked_prefix_ = wine_prefix;
    return store_folder_;
  }
  const std::string& asked_prefix() const { return asked_prefix_; }

 private:
  std::string store_folder_;
  mutable std::string asked_prefix_;
};

struct DoctorRun {
  int code;
  std::string out;
  std::string err;
  std::string asked_prefix;  // the Wine prefix the stores were looked for in
};

inline DoctorRun RunWith(const DoctorProgram& program, const std::vector<std::string>& arguments,
                         const std::string& store_folder = "") {
  DoctorRun run{0, "", "", ""};
  FakeSystem system(store_folder);
  run.code = RunDoctor(arguments, program, system, &run.out, &run.err);
  run.asked_prefix = system.asked_prefix();
  return run;
}

// The one JSON document of a --json output (one line).
inline Json JsonOf(const std::string& out) {
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
  return Json::parse(out);
}

}  // namespace keldan::doctor::test

#endif  // TOOLS_DOCTOR_DOCTOR_TEST_SUPPORT_H_
