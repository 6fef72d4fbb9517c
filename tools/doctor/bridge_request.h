// Bridge requests in a readable form, turned into the exact bytes of a
// scenario line, and replies files turned back into readable envelopes. Both
// ways use the bridge's own codec and records. Pure code.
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
// The record's own field names (api_key=...) are accepted too. The four
// required options default to the empty text, the others to absent; "key="
// sets an optional one present and empty.
#ifndef KELDAN_TOOLS_DOCTOR_BRIDGE_REQUEST_H_
#define KELDAN_TOOLS_DOCTOR_BRIDGE_REQUEST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldan_doctor {

struct BridgeRequest {
  std::string channel;
  std::vector<uint8_t> message;
};

// The request of the words; false with a sentence in *error when the words are
// not a request.
bool ParseRequest(const std::vector<std::string>& words, BridgeRequest* request,
                  std::string* error);

// One line of a request file split into words; false with *error for an
// unterminated quote or a bad escape.
bool SplitRequestLine(std::string_view line, std::vector<std::string>* words,
                      std::string* error);

// The scenario file line that sends the request: "<channel> <hex>".
std::string ScenarioLine(const BridgeRequest& request);

// The usage text of the request form.
const char* RequestFormHelp();

// A replies file in readable form. ok is false when a line could not be read,
// a request timed out or the application reported an error.
struct RepliesReport {
  std::string text;
  std::string json;
  bool ok = true;
};
RepliesReport DescribeReplies(std::string_view replies_file);

}  // namespace keldan_doctor

#endif  // KELDAN_TOOLS_DOCTOR_BRIDGE_REQUEST_H_
