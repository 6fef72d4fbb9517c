// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A scenario application's replies file in readable form and as JSON: each
// bridge reply decoded with the bridge's own codec and shown as its envelope.
// Pure code.
#ifndef TOOLS_DOCTOR_DEV_REPLY_REPORTS_H_
#define TOOLS_DOCTOR_DEV_REPLY_REPORTS_H_

#include <string>
#include <string_view>

namespace keldan::doctor {

// ok is false when a line could not be read, a request timed out or the
// application reported an error. json is one line.
struct RepliesReport {
  std::string text;
  std::string json;
  bool ok = true;
};
RepliesReport DescribeReplies(std::string_view replies_file);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DEV_REPLY_REPORTS_H_
