// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The demo application's window text.
#include "platform/apps/demo/demo_report.h"

#include "base/display_text.h"

namespace keldan::apps::demo {
namespace {

constexpr char kTitle[] = "Keldan demo";

}  // namespace

// The empty key is handled before masking, so that a missing key stands out in the window.
std::string ApiKeyHint(std::string_view key) {
  return key.empty() ? "(empty)" : keldan::MaskSecret(key);
}

DemoReport::DemoReport(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

// Blocks are only ever appended, so Text shows them in the order of these calls.
void DemoReport::AddBlock(std::string heading, std::vector<std::string> lines) {
  blocks_.push_back(Block{std::move(heading), std::move(lines)});
}

// Each part brings its own leading line breaks, so the text ends without one. It is built anew on
// every call.
std::string DemoReport::Text() const {
  std::string text = kTitle;
  text += "\n\nArguments (" + std::to_string(arguments_.size()) + "):";
  if (arguments_.empty()) text += "\n  (none)";
  for (size_t i = 0; i < arguments_.size(); ++i) {
    text += "\n  " + std::to_string(i + 1) + ". " + keldan::Quote(arguments_[i]);
  }
  for (const Block& block : blocks_) {
    // The blank line sets the block apart; a block without lines shows just its heading.
    text += "\n\n" + block.heading;
    for (const std::string& line : block.lines) text += "\n  " + line;
  }
  return text;
}

}  // namespace keldan::apps::demo
