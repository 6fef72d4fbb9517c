// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The seam through which a test build of the embedding library watches the
// engine and answers for it. The library that ships has no instruments
// (no_instruments.cc); the test build links its own implementation instead
// (testing/probe_service.cc). Every call comes on the platform thread.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_ENGINE_INSTRUMENTS_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_ENGINE_INSTRUMENTS_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace keldan::embedding {

class Engine;

// The steps of the engine's start-up, each reported once when it is done, so
// that the test build can mark them in time.
enum class StartupStep {
  kEngineCreated,       // Engine::Create is about to return the engine
  kApplicationLoaded,   // the application library is loaded and its entry found
  kViewCreated,         // the view's window exists
  kApplicationStarted,  // the application's thread is started
};

class EngineInstruments {
 public:
  virtual ~EngineInstruments() = default;

  // A start-up step is done; each comes once per engine, in the order above.
  virtual void StartupStepDone(StartupStep step) = 0;
  // A plugin registrar was asked for under `name` (every lookup, repeats too).
  virtual void RegistrarLookedUp(const std::string& name) = 0;
  virtual void FontsReloaded() = 0;
  // A frame was presented in the view (a re-presented one too).
  virtual void FramePresented() = 0;
  // The application asked for the top-level window to close.
  virtual void CloseRequested() = 0;

  // Offered every top-level window message that no plugin's delegate
  // answered: true, with *result set, to answer it in the engine's place.
  virtual bool AnswerTopLevelMessage(UINT message, LRESULT* result) = 0;

  // Offered every message on any channel, from the application and from the
  // host, before it is routed: true, with *reply set, for a channel that the
  // instruments answer themselves. May lead to the engine's teardown (a
  // message that it sends to the window can close it).
  virtual bool AnswerOwnChannel(const std::string& channel, const std::vector<uint8_t>& request,
                                std::string* reply) = 0;
};

// The instruments of one engine, made while the engine is constructed (only
// keep the reference); null in the library that ships.
std::unique_ptr<EngineInstruments> CreateEngineInstruments(Engine& engine);

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_ENGINE_INSTRUMENTS_H_
