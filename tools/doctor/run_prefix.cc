// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/run_prefix.h"

#include "tools/doctor/run_prefix_rule.h"  // generated: kRunPrefixRule

namespace keldan::doctor {

std::string RunPrefix(const Environment& environment) {
  for (const RunPrefixStep& step : kRunPrefixRule) {
    const std::string value = environment(step.variable);
    if (!value.empty()) return value + step.path;
  }
  return std::string();
}

}  // namespace keldan::doctor
