// The embedding library as it ships: an engine without instruments.
#include "engine_instruments.h"

namespace embedding {

std::unique_ptr<EngineInstruments> CreateEngineInstruments(Engine&) { return nullptr; }

}  // namespace embedding
