// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Planted: a private header of another module.
#include "middle/detail.h"

int HighDetail() { return Detail(); }
