// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The embedding library as it ships: an engine without instruments.
#include "platform/flutter_windows/src/engine_instruments.h"

namespace keldan::embedding {

std::unique_ptr<EngineInstruments> CreateEngineInstruments(Engine&) { return nullptr; }

}  // namespace keldan::embedding
