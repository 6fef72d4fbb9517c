// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The file system of the stores that the program makes: the system's. This is
// an object file of its own in the library, so that a program that defines
// ProcessStoreFileSystem in one of its own object files (the benchmarks' slow
// disk) gets its own definition rather than this one.
#include "firebase_app/store_file_system.h"

namespace firebase {
namespace heartbeat {

StoreFileSystem* ProcessStoreFileSystem() { return SystemStoreFileSystem(); }

}  // namespace heartbeat
}  // namespace firebase
