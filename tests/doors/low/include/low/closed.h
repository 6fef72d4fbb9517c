// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A public header of low that its door to middle leaves closed.
#ifndef LOW_INCLUDE_LOW_CLOSED_H_
#define LOW_INCLUDE_LOW_CLOSED_H_

inline int Closed() { return 2; }

#endif  // LOW_INCLUDE_LOW_CLOSED_H_
