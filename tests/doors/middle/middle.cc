// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "middle/middle.h"

#include "middle/detail.h"

int Middle() { return Detail(); }
