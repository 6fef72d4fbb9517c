// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/demo/demo_report.h"

#include <gtest/gtest.h>

namespace keldan::apps::demo {
namespace {

TEST(DemoReportApiKeyHint, MasksAsTheProgramsLog) {
  const struct {
    const char* key;
    const char* shown;
  } kCases[] = {
      {"", "(empty)"},
      {"abcd", "****"},
      {"AIzaSyExampleKey1234", "****************1234"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ApiKeyHint(c.key), c.shown);
  }
}

TEST(DemoReportText, ListsTitleArgumentsAndBlocks) {
  DemoReport report({"shop.eu", "--flag"});
  // This "(none)" is the block's own line; the one expected below for a report without arguments
  // comes from Text itself.
  report.AddBlock("Apps (0):", {"(none)"});
  EXPECT_EQ(report.Text(),
            "Keldan demo\n\n"
            "Arguments (2):\n  1. \"shop.eu\"\n  2. \"--flag\"\n\n"
            "Apps (0):\n  (none)");
  EXPECT_EQ(DemoReport({}).Text(), "Keldan demo\n\nArguments (0):\n  (none)");
}

}  // namespace
}  // namespace keldan::apps::demo
