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
#ifndef KELDAN_TOOLS_DOCTOR_REQUEST_FORMS_H_
#define KELDAN_TOOLS_DOCTOR_REQUEST_FORMS_H_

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
std::string RequestFormHelp();

// The operation's name for a bridge channel; empty for any other channel.
std::string OperationOfChannel(const std::string& channel);

}  // namespace keldan_doctor

#endif  // KELDAN_TOOLS_DOCTOR_REQUEST_FORMS_H_
