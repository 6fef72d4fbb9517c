// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The text that the demo application shows in its window: its title, the
// arguments it got, and one block of lines per thing it did. Pure.
#ifndef PLATFORM_APPS_DEMO_DEMO_REPORT_H_
#define PLATFORM_APPS_DEMO_DEMO_REPORT_H_

#include <string>
#include <string_view>
#include <vector>

namespace keldan::apps::demo {

// An API key masked as the program's log shows it (keldan::MaskSecret), or
// "(empty)" for the empty key.
std::string ApiKeyHint(std::string_view key);

class DemoReport {
 public:
  explicit DemoReport(std::vector<std::string> arguments);

  // Adds a block: a heading line and its lines, indented under it.
  void AddBlock(std::string heading, std::vector<std::string> lines);

  // The whole text, lines separated by '\n'.
  std::string Text() const;

 private:
  struct Block {
    std::string heading;
    std::vector<std::string> lines;
  };
  std::vector<std::string> arguments_;
  std::vector<Block> blocks_;
};

}  // namespace keldan::apps::demo

#endif  // PLATFORM_APPS_DEMO_DEMO_REPORT_H_
