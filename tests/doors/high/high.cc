// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "low/open.h"
#include "middle/middle.h"

int High() { return Middle() + Open(); }
