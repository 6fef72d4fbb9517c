// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The Wine prefix that scripts/run keeps, where the Linux doctor looks for
// the heartbeat stores. The rule is written once, in
// scripts/lib/run-prefix.rule, which the scripts read and the build turns
// into a table for this code. Pure code: the environment comes from the
// caller.
#ifndef TOOLS_DOCTOR_RUN_PREFIX_H_
#define TOOLS_DOCTOR_RUN_PREFIX_H_

#include <functional>
#include <string>

namespace keldan::doctor {

// A variable's value, empty when it is not set.
using Environment = std::function<std::string(const char* variable)>;

// The value of the rule's first variable that is not empty, followed by the
// path its line gives; empty when every one is.
std::string RunPrefix(const Environment& environment);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_RUN_PREFIX_H_
