// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "low/closed.h"
#include "low/open.h"

int Low() { return Open() + Closed(); }
