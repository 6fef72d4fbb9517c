// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The texts that OpenApp logs about a new app, built apart from the log so that
// they can be checked (the log drops DEBUG-level messages before any sink).
#ifndef PLATFORM_FIREBASE_SDK_APP_SRC_APP_DESCRIPTION_H_
#define PLATFORM_FIREBASE_SDK_APP_SRC_APP_DESCRIPTION_H_

#include <cstdint>
#include <string>

#include "firebase/app_options.h"

namespace firebase {

// The number that the log shows for an app: the low 32 bits of its address.
uint32_t AppIdentifier(const void* app);

// "Added app name=..., options, ..." for the app of that name, options and
// identifier, with the API key masked. Names and option values are inserted as
// they are, never read as a format.
std::string DescribeAddedApp(const std::string& name, const AppOptionSet& options, uint32_t app_id);

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_APP_SRC_APP_DESCRIPTION_H_
