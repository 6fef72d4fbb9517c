// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor-dev, the developer's doctor: the shipped doctor's commands and
// the bridge's.
#include "tools/doctor/dev/bridge_commands.h"
#include "tools/doctor/doctor.h"
#include "tools/doctor/setup_commands.h"

namespace keldan::doctor {

const DoctorProgram& ThisDoctor() {
  static const DoctorProgram kDoctor = [] {
    DoctorProgram doctor = {"keldan-doctor-dev", SetupCommands()};
    const std::vector<Command>& bridge = BridgeCommands();
    doctor.commands.insert(doctor.commands.end(), bridge.begin(), bridge.end());
    return doctor;
  }();
  return kDoctor;
}

}  // namespace keldan::doctor
