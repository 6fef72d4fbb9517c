// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/dev/reply_reports.h"

#include <memory>
#include <vector>

#include "base/hex.h"
#include "firebase_core/messages.h"
#include "platform/apps/common/replies_file.h"
#include "tools/doctor/dev/bridge_values.h"
#include "tools/doctor/dev/request_forms.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreInitializeResponse;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;

// A success value for a person: null as "(no result)", apps one per line.
std::string SuccessText(const EncodableValue& result) {
  // The special forms are tried first, and whatever fits none of them falls through to ValueText
  // at the end.
  if (result.IsNull()) return "success (no result)\n";
  if (const auto* custom = std::get_if<CustomEncodableValue>(&result)) {
    if (const auto* response = custom->TryGet<CoreInitializeResponse>()) {
      return "success\n    " + ResponseText(*response) + "\n";
    }
  }
  if (const auto* list = std::get_if<EncodableList>(&result)) {
    // Starting from true means that an empty list counts as a list of apps and gives "success, 0
    // apps". A single item of another kind sends the whole list to ValueText instead.
    bool all_apps = true;
    for (const EncodableValue& item : *list) {
      const auto* custom = std::get_if<CustomEncodableValue>(&item);
      // The null test has to come before Holds, because get_if gives null for an item that is not
      // a custom value.
      all_apps = all_apps && custom != nullptr && custom->Holds<CoreInitializeResponse>();
    }
    if (all_apps) {
      std::string out =
          "success, " + std::to_string(list->size()) + (list->size() == 1 ? " app\n" : " apps\n");
      // The second pass can use std::get and Get without checks, since the first pass has proved
      // that each item holds a response.
      for (const EncodableValue& item : *list) {
        out += "    " +
               ResponseText(std::get<CustomEncodableValue>(item).Get<CoreInitializeResponse>()) +
               "\n";
      }
      return out;
    }
  }
  return "success: " + ValueText(result) + "\n";
}

// One bridge reply: its text after "<operation>  ", and its JSON members
// after "channel" and "operation".
struct ReplyDescription {
  std::string text;
  // This must be an object even when nothing is added, because DescribeReplies merges it into the
  // reply with update.
  Json json = Json::object();
  // This says whether the reply could be read as an envelope, not whether the operation succeeded:
  // an error envelope and an empty reply both leave it true.
  bool ok = true;
};

ReplyDescription DescribeBridgeReply(const std::vector<uint8_t>& bytes) {
  ReplyDescription d;
  // Zero bytes are an outcome of their own and must be caught before decoding, or they would be
  // treated like any other bytes handed to the codec.
  if (bytes.empty()) {
    d.text = "EMPTY reply: the channel layer could not decode the request\n";
    d.json["outcome"] = "empty";
    return d;
  }
  std::unique_ptr<EncodableValue> decoded = BridgeCodec().DecodeMessage(bytes.data(), bytes.size());
  // The envelope points into the value that decoded owns, so decoded has to stay alive until the
  // function returns.
  const auto* envelope = decoded ? std::get_if<EncodableList>(decoded.get()) : nullptr;
  // The number of items decides the kind of envelope: one is a success with its result, three are
  // an error's code, message and details. An envelope holding just null gives "success (no
  // result)" and a null "result".
  if (envelope != nullptr && envelope->size() == 1) {
    d.text = SuccessText((*envelope)[0]);
    d.json["outcome"] = "success";
    d.json["result"] = ValueJson((*envelope)[0]);
    return d;
  }
  if (envelope != nullptr && envelope->size() == 3) {
    const EncodableList& e = *envelope;
    d.text = "error: code " + ValueText(e[0]) + ", message " + ValueText(e[1]) + ", details " +
             ValueText(e[2]) + "\n";
    d.json["outcome"] = "error";
    d.json["code"] = ValueJson(e[0]);
    d.json["message"] = ValueJson(e[1]);
    d.json["details"] = ValueJson(e[2]);
    return d;
  }
  // Two cases arrive here: bytes that did not decode, and a decoded value that is no list of one
  // or three items. The second still shows its value, to help find out what was sent.
  d.ok = false;
  d.text = decoded ? "NOT AN ENVELOPE: " + ValueText(*decoded) + "\n"
                   : "UNREADABLE reply of " + std::to_string(bytes.size()) + " bytes\n";
  d.json["outcome"] = decoded ? "not-an-envelope" : "unreadable";
  d.json["value"] = decoded ? ValueJson(*decoded) : Json(nullptr);
  return d;
}

}  // namespace

RepliesReport DescribeReplies(std::string_view replies_file) {
  RepliesReport report;
  Json arguments = Json::array(), replies = Json::array(), errors = Json::array();
  size_t line_number = 0;
  while (!replies_file.empty()) {
    // Counting before the blank-line test keeps the numbers in messages equal to those in an
    // editor.
    ++line_number;
    const size_t end = replies_file.find('\n');
    const std::string_view text = replies_file.substr(0, end);
    // The view shrinks from the front on each pass, which ends the loop. For "a\nb" the first pass
    // takes "a" and removes two characters; the second finds no newline, takes "b" and removes the
    // rest, so a last line without a newline is read too.
    replies_file.remove_prefix(end == std::string_view::npos ? replies_file.size() : end + 1);
    // A lone "\r" is what a blank line of a file with CRLF line ends leaves.
    if (text.empty() || text == "\r") continue;

    keldan::apps::RepliesLine line;
    if (!keldan::apps::ParseRepliesLine(text, &line)) {
      // A bad line marks the report as failed but does not stop it, so the lines after it are
      // still described.
      report.ok = false;
      report.text += "line " + std::to_string(line_number) +
                     ": not a replies file line: " + Quote(text) + "\n";
      errors.push_back(
          JsonText("line " + std::to_string(line_number) + ": not a replies file line"));
      continue;
    }
    using Kind = keldan::apps::RepliesLine::Kind;
    const std::string argument(line.bytes.begin(), line.bytes.end());
    const std::string operation = OperationOfChannel(line.channel);
    // A channel that is not the bridge's has no operation name, so its full channel name is shown.
    const std::string shown = operation.empty() ? line.channel : operation;
    // The reply is prepared for each line, but only the timeout and reply cases put it in the
    // array. For the other kinds it is dropped.
    Json reply = Json::object();
    reply["channel"] = JsonText(line.channel);
    reply["operation"] = JsonText(operation);
    switch (line.kind) {
      case Kind::kArgument:
        report.text += "argument " + Quote(argument) + "\n";
        arguments.push_back(JsonText(argument));
        break;
      case Kind::kError:
        report.ok = false;
        report.text += "ERROR from the application: " + Quote(line.text) + "\n";
        errors.push_back(JsonText(line.text));
        break;
      case Kind::kTime:
        // Timings go into the text only; the JSON document and ok are unaffected.
        report.text += shown + "  took " + std::to_string(line.microseconds) + " us\n";
        break;
      case Kind::kSpan:
        report.text += std::to_string(line.requests) + " requests in " +
                       std::to_string(line.microseconds) +
                       " us, from the first sent to the last reply\n";
        break;
      case Kind::kTimeout:
        report.ok = false;
        report.text += shown + "  TIMEOUT: no reply came\n";
        reply["outcome"] = "timeout";
        replies.push_back(std::move(reply));
        break;
      case Kind::kReply: {
        if (operation.empty()) {
          // Not a bridge channel: its bytes are not bridge codec values.
          report.text += shown + "  reply of " + std::to_string(line.bytes.size()) +
                         " bytes: " + Quote(argument) + "\n";
          reply["outcome"] = "other-channel";
        } else {
          ReplyDescription description = DescribeBridgeReply(line.bytes);
          // Joining with the earlier value keeps a failure from being wiped out by a later good
          // reply.
          report.ok = report.ok && description.ok;
          report.text += shown + "  " + description.text;
          // The description's keys are "outcome" and those of the result, so the merge leaves
          // "channel" and "operation" as they were set.
          reply.update(description.json);
        }
        // The raw bytes are kept for each reply that came, so one that did not decode can still be
        // examined.
        reply["hex"] = keldan::EncodeHex(line.bytes.data(), line.bytes.size());
        replies.push_back(std::move(reply));
        break;
      }
    }
  }
  Json document = Json::object();
  document["arguments"] = std::move(arguments);
  document["replies"] = std::move(replies);
  document["errors"] = std::move(errors);
  // This is read after the loop, when every line has had its chance to clear it.
  document["ok"] = report.ok;
  report.json = JsonLine(document);
  return report;
}

}  // namespace keldan::doctor
