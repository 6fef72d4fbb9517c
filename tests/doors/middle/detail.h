// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Private to middle.
#ifndef MIDDLE_DETAIL_H_
#define MIDDLE_DETAIL_H_

#include "low/open.h"

inline int Detail() { return Open(); }

#endif  // MIDDLE_DETAIL_H_
