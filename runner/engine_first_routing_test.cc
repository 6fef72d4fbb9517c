// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "runner/engine_first_routing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keldan::runner {
namespace {

// Records, in one log, what the rule asks of the engine and of the base.
struct FakeEngine {
  // Not owned: it points at the vector local to the loop body, which outlives the fake.
  std::vector<std::string>* log;
  void ReloadSystemFonts() { log->push_back("reload fonts"); }
};

// Offers the two calls the routing template makes on a controller, with an answer fixed per case.
struct FakeController {
  std::vector<std::string>* log;
  std::optional<intptr_t> answer;
  // Initialised from log, which must stay declared above it; both fakes then append to one vector,
  // so the order of their calls shows.
  FakeEngine engine_{log};

  FakeEngine* engine() { return &engine_; }
  std::optional<intptr_t> HandleTopLevelWindowProc(void*, uint32_t, uintptr_t, intptr_t) {
    log->push_back("offer");
    return answer;
  }
};

constexpr uint32_t kSizeMessage = 0x0005;  // WM_SIZE
// Differs from the engine answers 7 and 0 in the table, so the result alone tells which side
// produced it.
constexpr intptr_t kBaseResult = 42;

TEST(EngineFirstRouting, EngineAnswerEndsHandlingAndFontChangeReloadsOtherwise) {
  struct Case {
    const char* label;
    bool has_controller;
    std::optional<intptr_t> engine_answer;
    uint32_t message;
    intptr_t expected_result;
    std::vector<std::string> expected_log;
  };
  // An answer of 0 is still an answer: the optional holds a value, so neither the font reload nor
  // the base handler may run. Testing the number instead of the optional would fail that row.
  const Case cases[] = {
      {"answered message", true, 7, kSizeMessage, 7, {"offer"}},
      {"answered font change (answer 0)", true, 0, kFontChangeMessage, 0, {"offer"}},
      {"unanswered font change",
       true,
       std::nullopt,
       kFontChangeMessage,
       kBaseResult,
       {"offer", "reload fonts", "base"}},
      {"unanswered other message",
       true,
       std::nullopt,
       kSizeMessage,
       kBaseResult,
       {"offer", "base"}},
      {"no controller, font change",
       false,
       std::nullopt,
       kFontChangeMessage,
       kBaseResult,
       {"base"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> log;
    FakeController controller{&log, c.engine_answer};
    FakeController* routed_to = c.has_controller ? &controller : nullptr;
    const intptr_t result = RouteToEngineFirst(routed_to, static_cast<void*>(nullptr), c.message,
                                               uintptr_t{0}, intptr_t{0}, [&log]() -> intptr_t {
                                                 log.push_back("base");
                                                 return kBaseResult;
                                               });
    EXPECT_EQ(result, c.expected_result);
    // Compares the whole log, so an extra, missing or reordered call fails even when the result is
    // right.
    EXPECT_EQ(log, c.expected_log);
  }
}

}  // namespace
}  // namespace keldan::runner
