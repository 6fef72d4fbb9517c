// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Planted: a header of a module that side may not use.
#include "low/open.h"

int SideOpen() { return Open(); }
