// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Bridge requests in a readable form, turned into the exact bytes of a
// scenario line with the bridge's own codec and records. Pure code.
//
// Request form (words; in a file, one request per line, and a word with
// blanks in double quotes, \" and \\ inside):
//   initializeApp NAME [apiKey=V] [appId=V] [messagingSenderId=V] [projectId=V]
//                      [databaseUrl=V] [storageBucket=V] [trackingId=V]
//   initializeCore
//   optionsFromResource
//   setAutomaticDataCollectionEnabled NAME true|false
//   setAutomaticResourceManagementEnabled NAME true|false
//   delete NAME
// The options are the record's fields that the native side uses, by their
// readable names or by the record's own field names (api_key=...). The
// required ones default to the empty text, the others to absent; "key=" sets
// an optional one present and empty.
#ifndef TOOLS_DOCTOR_DEV_REQUEST_FORMS_H_
#define TOOLS_DOCTOR_DEV_REQUEST_FORMS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace keldan::doctor {

struct BridgeRequest {
  std::string channel;
  std::vector<uint8_t> message;
};

// The request of the words; fails with a sentence when the words are not a
// request.
keldan::StatusOr<BridgeRequest> ParseRequest(const std::vector<std::string>& words);

// One line of a request file split into words; fails with a sentence for an
// unterminated quote or a bad escape.
keldan::StatusOr<std::vector<std::string>> SplitRequestLine(std::string_view line);

// The scenario file line that sends the request: "<channel> <hex>".
std::string ScenarioLine(const BridgeRequest& request);

// The usage text of the request form.
std::string RequestFormHelp();

// The operation's name for a bridge channel; empty for any other channel.
std::string OperationOfChannel(const std::string& channel);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DEV_REQUEST_FORMS_H_
