// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's messages, the header through which the applications speak the
// bridge's protocol: the records (records.h), their codec (bridge_codec.h) and
// the reply envelopes (envelopes.h).
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_MESSAGES_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_MESSAGES_H_

#include "firebase_core/bridge_codec.h"
#include "firebase_core/envelopes.h"
#include "firebase_core/records.h"

#endif  // FIREBASE_CORE_INCLUDE_FIREBASE_CORE_MESSAGES_H_
