// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Planted: a public header of low that the door does not open.
#include "low/closed.h"

int MiddleClosed() { return Closed(); }
