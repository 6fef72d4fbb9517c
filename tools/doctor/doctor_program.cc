// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor, as it ships: the commands that check a user's setup.
#include "tools/doctor/doctor.h"
#include "tools/doctor/setup_commands.h"

namespace keldan::doctor {

const DoctorProgram& ThisDoctor() {
  static const DoctorProgram kDoctor = {"keldan-doctor", SetupCommands()};
  return kDoctor;
}

}  // namespace keldan::doctor
