// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/demo/demo_bridge.h"

#include <memory>

#include "base/display_text.h"
#include "firebase_core/messages.h"
#include "firebase_core/operations.h"
#include "platform/apps/demo/demo_report.h"

namespace keldan::apps::demo {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::CoreInitializeResponse;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;
using keldan::Quote;

// Made before main from two short texts: the only way they can fail is a lack
// of memory at start, when the application could not run anyway.
// NOLINTNEXTLINE(cert-err58-cpp)
const std::string kInitializeCoreChannel = firebase_core_windows::kInitializeCore.Channel();
// NOLINTNEXTLINE(cert-err58-cpp): as above.
const std::string kInitializeAppChannel = firebase_core_windows::kInitializeApp.Channel();

namespace {

// Both request builders go through here. EncodeMessage gives a pointer that owns the bytes, so
// they are copied out before it is released. A null pointer becomes an empty vector, which differs
// from the encoding of a null value: that one has a byte.
std::vector<uint8_t> Encode(const EncodableValue& value) {
  std::unique_ptr<std::vector<uint8_t>> bytes = BridgeCodec().EncodeMessage(value);
  return bytes ? *bytes : std::vector<uint8_t>();
}

// The envelope list of a reply, or null when the reply is not one.
const EncodableList* Envelope(const std::unique_ptr<EncodableValue>& decoded) {
  // The result points into the decoded value and owns nothing, so callers keep decoded alive until
  // their lines are built. A failed decode (null) and a value of another type both give null here.
  return decoded ? std::get_if<EncodableList>(decoded.get()) : nullptr;
}

// Two checks in turn: the value must hold a custom value, and that must hold a
// CoreInitializeResponse. Failing either gives null, which callers turn into a readable line. The
// pointer is valid only as long as value is.
const CoreInitializeResponse* ResponseIn(const EncodableValue& value) {
  const auto* custom = std::get_if<CustomEncodableValue>(&value);
  return custom ? custom->TryGet<CoreInitializeResponse>() : nullptr;
}

// An error's code or message may decode as something other than a string, such as null; the
// placeholder then keeps the error line complete.
std::string Text(const EncodableValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text ? Quote(*text) : std::string("(not a text)");
}

// Reads elements 0 and 1 without a size check, so it may be called only for an envelope of three
// elements, as both callers make sure. The third element is not shown.
std::vector<std::string> DescribeError(const EncodableList& envelope) {
  return {"error " + Text(envelope[0]) + ": " + Text(envelope[1])};
}

// The name, the IDs and the key hint are listed even when empty, as "", or "(empty)" for the key.
std::vector<std::string> DescribeApp(const CoreInitializeResponse& response) {
  const CoreFirebaseOptions& options = response.options;
  std::vector<std::string> lines = {
      "app " + Quote(response.name),
      "  app ID " + Quote(options.app_id) + ", project ID " + Quote(options.project_id),
      "  API key " + ApiKeyHint(options.api_key) + ", sender ID " +
          Quote(options.messaging_sender_id)};
  // The optional settings get a line only when set, so the result has three to five lines.
  if (options.storage_bucket) lines.push_back("  storage bucket " + Quote(*options.storage_bucket));
  if (options.database_url) lines.push_back("  database URL " + Quote(*options.database_url));
  return lines;
}

// Used for each reply that fits no expected shape. Only the size is looked at, to tell a reply
// without bytes from one whose bytes make no sense here.
std::vector<std::string> Unreadable(const std::vector<uint8_t>& reply) {
  return {reply.empty() ? "no answer (empty reply)" : "unreadable reply"};
}

}  // namespace

std::vector<std::string> AppNamesFromArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  for (const std::string& argument : arguments) {
    // Searching backwards from position 0 can match only at the very start, so "a--b" is kept as a
    // name.
    if (argument.rfind("--", 0) != 0) names.push_back(argument);
  }
  return names;
}

std::vector<uint8_t> InitializeCoreRequest() { return Encode(EncodableValue()); }

std::vector<uint8_t> InitializeAppRequest(const std::string& name) {
  return Encode(EncodableList{EncodableValue(name),
                              EncodableValue(CustomEncodableValue(CoreFirebaseOptions()))});
}

std::vector<std::string> DescribeInitializeCoreReply(const std::vector<uint8_t>& reply) {
  std::unique_ptr<EncodableValue> decoded = BridgeCodec().DecodeMessage(reply.data(), reply.size());
  const EncodableList* envelope = Envelope(decoded);
  if (envelope == nullptr) return Unreadable(reply);
  // The size of the envelope tells the two outcomes apart: three elements are an error, one is a
  // result.
  if (envelope->size() == 3) return DescribeError(*envelope);
  // The size is tested before element 0 is read, so an empty envelope ends as "unreadable reply"
  // instead of an access out of range.
  const auto* apps = envelope->size() == 1 ? std::get_if<EncodableList>(&(*envelope)[0]) : nullptr;
  if (apps == nullptr) return Unreadable(reply);
  if (apps->empty()) return {"(no apps)"};
  std::vector<std::string> lines;
  for (const EncodableValue& app : *apps) {
    const CoreInitializeResponse* response = ResponseIn(app);
    // An entry of another type still gets its own line, so the lines match the list in number and
    // order.
    lines.push_back(response ? Quote(response->name) + " (project " +
                                   Quote(response->options.project_id) + ")"
                             : std::string("(not an app)"));
  }
  return lines;
}

std::vector<std::string> DescribeInitializeAppReply(const std::vector<uint8_t>& reply) {
  std::unique_ptr<EncodableValue> decoded = BridgeCodec().DecodeMessage(reply.data(), reply.size());
  const EncodableList* envelope = Envelope(decoded);
  if (envelope == nullptr) return Unreadable(reply);
  if (envelope->size() == 3) return DescribeError(*envelope);
  // Here the single element is the response itself, not a list of responses as for initializeCore.
  const CoreInitializeResponse* response =
      envelope->size() == 1 ? ResponseIn((*envelope)[0]) : nullptr;
  return response ? DescribeApp(*response) : Unreadable(reply);
}

}  // namespace keldan::apps::demo
