// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What the others may use of low: opened to middle.
#ifndef LOW_INCLUDE_LOW_OPEN_H_
#define LOW_INCLUDE_LOW_OPEN_H_

inline int Open() { return 1; }

#endif  // LOW_INCLUDE_LOW_OPEN_H_
