// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The commands that check a user's setup, the ones keldan-doctor ships with:
// bundle, options and stores.
#ifndef TOOLS_DOCTOR_SETUP_COMMANDS_H_
#define TOOLS_DOCTOR_SETUP_COMMANDS_H_

#include <vector>

#include "tools/doctor/doctor.h"

namespace keldan::doctor {

// Their rows, in the order the help lists them.
const std::vector<Command>& SetupCommands();

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_SETUP_COMMANDS_H_
