// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What high may use of middle.
#ifndef MIDDLE_INCLUDE_MIDDLE_MIDDLE_H_
#define MIDDLE_INCLUDE_MIDDLE_MIDDLE_H_

int Middle();

#endif  // MIDDLE_INCLUDE_MIDDLE_MIDDLE_H_
