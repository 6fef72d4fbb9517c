# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The bridge's records, their codec and the reply envelopes (pure): built and
# tested in both builds. Public headers: include/firebase_core/ (messages.h
# and what it gathers, operations.h, and the exported entry's header).
keldan_library(NAME firebase_core_messages
  SRCS records.cc bridge_codec.cc envelopes.cc
  HDRS include/firebase_core/messages.h include/firebase_core/records.h
       include/firebase_core/bridge_codec.h include/firebase_core/envelopes.h
       include/firebase_core/operations.h
  DEPS flutter_codec)

keldan_test(NAME firebase_core_messages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/messages_test.cc
  LIBS firebase_core_messages keldan_test_support)

# Floor: a 30 s run from the seeds reached 2,252 edges (with the record
# reader's cursor); 15% less.
keldan_fuzzer(NAME bridge_codec_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/codec_fuzzer.cc
  LIBS firebase_core_messages keldan_allocation_meter FLOOR 1914
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/codec_seeds DICT ${CMAKE_CURRENT_LIST_DIR}/fuzz/codec.dict)

# Replaces the global allocator to measure decoding, so it is a program of its own.
keldan_test(NAME bridge_codec_memory_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/messages_memory_test.cc
  LIBS firebase_core_messages keldan_test_support keldan_allocation_meter)
