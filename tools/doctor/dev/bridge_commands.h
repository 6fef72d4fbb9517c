// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The developer's commands, which keldan-doctor-dev adds to the shipped ones:
// request writes a bridge request as a line of the scenario application's
// file, replies reads the replies file that application writes. They serve
// the scenario application, which no package holds, so no package holds them.
#ifndef TOOLS_DOCTOR_DEV_BRIDGE_COMMANDS_H_
#define TOOLS_DOCTOR_DEV_BRIDGE_COMMANDS_H_

#include <vector>

#include "tools/doctor/doctor.h"

namespace keldan::doctor {

// Their rows, in the order the help lists them.
const std::vector<Command>& BridgeCommands();

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DEV_BRIDGE_COMMANDS_H_
