# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# firebase::scheduler::WorkQueue: one worker thread per queue. Pure C++, so it
# builds in both the Windows and the native build.
find_package(Threads REQUIRED)
keldan_library(NAME firebase_scheduler
  SRCS src/work_queue.cc
  DEPS Threads::Threads)

keldan_test(NAME work_queue_test SOURCES src/work_queue_test.cc LIBS firebase_scheduler)
