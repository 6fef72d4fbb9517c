/*
 * Turns typed requests into channel messages for the Firebase core bridge, and a replies file back
 * into text and JSON. On the way out, a line is split into words, the words are checked against
 * one table of operations, and the message is encoded with the bridge's codec and written as a
 * channel and hex digits. On the way back, each line is parsed, its channel is looked up in the
 * same table, and the reply bytes are decoded into an envelope that is rendered twice, once for a
 * person and once as JSON. Nothing is kept between calls; the tables are constant.
 */
#include "bridge_request.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "channel_names.h"
#include "doctor_text.h"
#include "hex.h"
#include "messages.h"
#include "scenario_script.h"

namespace keldan_doctor {
namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::CoreInitializeResponse;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The shape of the words after the operation's name. ParseRequest has one case for each shape,
// which checks the word count and builds the message.
enum class Arguments { kNone, kName, kNameAndFlag, kNameAndOptions };

struct Operation {
  const char* name;
  const char* prefix;
  Arguments arguments;
};

// Read in both directions: ParseRequest finds an operation by its name and joins prefix and name
// into the channel, and OperationOf joins them again to recognise a reply's channel. An operation
// added here must also go into the help text and the two error sentences that spell out the names.
const Operation kOperations[] = {
    {"initializeApp", firebase_core_windows::kCoreHostApiChannelPrefix,
     Arguments::kNameAndOptions},
    {"initializeCore", firebase_core_windows::kCoreHostApiChannelPrefix, Arguments::kNone},
    {"optionsFromResource", firebase_core_windows::kCoreHostApiChannelPrefix, Arguments::kNone},
    {"setAutomaticDataCollectionEnabled", firebase_core_windows::kAppHostApiChannelPrefix,
     Arguments::kNameAndFlag},
    {"setAutomaticResourceManagementEnabled", firebase_core_windows::kAppHostApiChannelPrefix,
     Arguments::kNameAndFlag},
    {"delete", firebase_core_windows::kAppHostApiChannelPrefix, Arguments::kName},
};

// The options a request may set: the readable key, the record's own field name,
// and the field.
struct OptionKey {
  const char* key;
  const char* field_name;
  // Exactly one of the two member pointers is set in each row of the table. ParseOptions assigns
  // through whichever is not null, so a row with neither would make it dereference a null member
  // pointer.
  std::string CoreFirebaseOptions::*required;
  std::optional<std::string> CoreFirebaseOptions::*optional;
};

const OptionKey kOptionKeys[] = {
    {"apiKey", "api_key", &CoreFirebaseOptions::api_key, nullptr},
    {"appId", "app_id", &CoreFirebaseOptions::app_id, nullptr},
    {"messagingSenderId", "messaging_sender_id", &CoreFirebaseOptions::messaging_sender_id,
     nullptr},
    {"projectId", "project_id", &CoreFirebaseOptions::project_id, nullptr},
    {"databaseUrl", "database_url", nullptr, &CoreFirebaseOptions::database_url},
    {"storageBucket", "storage_bucket", nullptr, &CoreFirebaseOptions::storage_bucket},
    {"trackingId", "tracking_id", nullptr, &CoreFirebaseOptions::tracking_id},
};

// The codec returns a pointer that may be null; that becomes an empty vector, so the caller gets
// no separate sign of failure.
std::vector<uint8_t> Encode(const EncodableValue& value) {
  std::unique_ptr<std::vector<uint8_t>> bytes = BridgeCodec().EncodeMessage(value);
  return bytes ? *bytes : std::vector<uint8_t>();
}

// Reads words[first] onwards as KEY=VALUE. Options set before a bad word stay set in *options,
// which does no harm in ParseRequest because it drops the record on failure.
bool ParseOptions(const std::vector<std::string>& words, size_t first,
                  CoreFirebaseOptions* options, std::string* error) {
  std::vector<const OptionKey*> seen;
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The first '=' splits the word, so a value may itself contain one: "appId=a=b" sets appId to
    // "a=b".
    const size_t equals = word.find('=');
    const std::string key = word.substr(0, equals);
    const OptionKey* match = nullptr;
    for (const OptionKey& candidate : kOptionKeys) {
      if (key == candidate.key || key == candidate.field_name) match = &candidate;
    }
    // Without an '=' the key is the whole word, so a bare "apiKey" does find a match; the npos
    // test is what refuses it.
    if (equals == std::string::npos || match == nullptr) {
      *error = Quote(word) +
               " is not an option: write KEY=VALUE with KEY one of apiKey, appId, "
               "messagingSenderId, projectId, databaseUrl, storageBucket, trackingId.";
      return false;
    }
    // Rows are compared, not spellings, so "apiKey=a api_key=b" counts as the same option given
    // twice.
    for (const OptionKey* done : seen) {
      if (done == match) {
        *error = std::string("the option ") + match->key + " is given twice.";
        return false;
      }
    }
    seen.push_back(match);
    const std::string value = word.substr(equals + 1);
    if (match->required != nullptr) {
      options->*(match->required) = value;
    } else {
      // Assigning even an empty value makes the optional present, which is how "databaseUrl="
      // differs from leaving the option out.
      options->*(match->optional) = value;
    }
  }
  return true;
}

// ---- Readable values ----

std::string NumberText(double value) {
  // 17 significant digits are enough to read back the same double, at the price of texts such as
  // 0.10000000000000001 for 0.1. The longest result, with sign, point and exponent, is 24
  // characters, well within the buffer.
  char text[40];
  std::snprintf(text, sizeof(text), "%.17g", value);
  return text;
}

// Shows the element type before the brackets, as in "int32[1, 2]", so a typed list can be told
// from a general list, which ValueText prints with bare brackets.
template <typename T>
std::string NumbersText(const char* kind, const std::vector<T>& values) {
  std::string out = std::string(kind) + "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    if constexpr (std::is_floating_point_v<T>) {
      out += NumberText(values[i]);
    } else {
      out += std::to_string(values[i]);
    }
  }
  return out + "]";
}

// The four required options are shown even when empty, since they have no absent state. The others
// appear only when present, so an empty one shows as an empty quoted text.
std::string OptionsText(const CoreFirebaseOptions& options) {
  std::string out = "apiKey " + Quote(options.api_key) + ", appId " + Quote(options.app_id) +
                    ", messagingSenderId " + Quote(options.messaging_sender_id) +
                    ", projectId " + Quote(options.project_id);
  const struct {
    const char* key;
    // A reference, not a copy: the array must not outlive options, and it is used only within this
    // call.
    const std::optional<std::string>& value;
  } kOptional[] = {{"option_4", options.option_4},     {"databaseUrl", options.database_url},
                   {"storageBucket", options.storage_bucket}, {"option_7", options.option_7},
                   {"trackingId", options.tracking_id}, {"option_9", options.option_9},
                   {"option_10", options.option_10},   {"option_11", options.option_11},
                   {"option_12", options.option_12},   {"option_13", options.option_13}};
  for (const auto& field : kOptional) {
    if (field.value) out += std::string(", ") + field.key + " " + Quote(*field.value);
  }
  return out;
}

// Declared ahead because the two functions call each other: ResponseText prints the extras through
// ValueText, and ValueText prints a nested response through ResponseText.
std::string ValueText(const EncodableValue& value);

std::string ResponseText(const CoreInitializeResponse& response) {
  std::string out = "app " + Quote(response.name) + ": " + OptionsText(response.options);
  // The flag has three states; when it is absent nothing is printed, which keeps it apart from
  // false.
  if (response.app_flag) out += std::string(", appFlag ") + (*response.app_flag ? "true" : "false");
  if (!response.extras.empty()) out += ", extras " + ValueText(EncodableValue(response.extras));
  return out;
}

// Tries each kind the codec's value type can hold and recurses into lists and maps. Both integer
// widths print as plain digits, so the text does not tell int32 from int64.
std::string ValueText(const EncodableValue& value) {
  if (value.IsNull()) return "null";
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<double>(&value)) return NumberText(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return Quote(*text);
  if (const auto* list = std::get_if<std::vector<uint8_t>>(&value)) {
    return NumbersText("uint8", std::vector<unsigned>(list->begin(), list->end()));
  }
  if (const auto* list = std::get_if<std::vector<int32_t>>(&value)) return NumbersText("int32", *list);
  if (const auto* list = std::get_if<std::vector<int64_t>>(&value)) return NumbersText("int64", *list);
  if (const auto* list = std::get_if<std::vector<double>>(&value)) return NumbersText("float64", *list);
  if (const auto* list = std::get_if<std::vector<float>>(&value)) return NumbersText("float32", *list);
  if (const auto* list = std::get_if<EncodableList>(&value)) {
    std::string out = "[";
    for (size_t i = 0; i < list->size(); ++i) out += (i > 0 ? ", " : "") + ValueText((*list)[i]);
    return out + "]";
  }
  if (const auto* map = std::get_if<EncodableMap>(&value)) {
    std::string out = "{";
    bool first = true;
    for (const auto& entry : *map) {
      out += (first ? "" : ", ") + ValueText(entry.first) + ": " + ValueText(entry.second);
      first = false;
    }
    return out + "}";
  }
  // Custom values are recognised only by the two record types tested here; another type falls
  // through to the closing text.
  if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
    if (const auto* options = custom->TryGet<CoreFirebaseOptions>()) {
      return "options(" + OptionsText(*options) + ")";
    }
    if (const auto* response = custom->TryGet<CoreInitializeResponse>()) {
      return "(" + ResponseText(*response) + ")";
    }
  }
  return "(a value of no known kind)";
}

// Needed before its definition because NumbersJson and OptionsJson's callers build nested values,
// and NumbersJson calls it for each item.
std::string ValueJson(const EncodableValue& value);

// The bare word null is JSON's null, while a present empty text becomes an empty JSON string, so
// the two stay distinct.
std::string OptionalJson(const std::optional<std::string>& text) {
  return text ? JsonString(*text) : "null";
}

// Uses the record's own field names, not the readable keys of OptionsText, and writes every field,
// with null for an absent one, so a reader finds the same members each time.
std::string OptionsJson(const CoreFirebaseOptions& o) {
  return JsonObject({{"type", JsonString("CoreFirebaseOptions")},
                     {"api_key", JsonString(o.api_key)},
                     {"app_id", JsonString(o.app_id)},
                     {"messaging_sender_id", JsonString(o.messaging_sender_id)},
                     {"project_id", JsonString(o.project_id)},
                     {"option_4", OptionalJson(o.option_4)},
                     {"database_url", OptionalJson(o.database_url)},
                     {"storage_bucket", OptionalJson(o.storage_bucket)},
                     {"option_7", OptionalJson(o.option_7)},
                     {"tracking_id", OptionalJson(o.tracking_id)},
                     {"option_9", OptionalJson(o.option_9)},
                     {"option_10", OptionalJson(o.option_10)},
                     {"option_11", OptionalJson(o.option_11)},
                     {"option_12", OptionalJson(o.option_12)},
                     {"option_13", OptionalJson(o.option_13)}});
}

template <typename T>
std::string NumbersJson(const std::vector<T>& values) {
  std::vector<std::string> items;
  // Each item passes through ValueJson, so an infinity or NaN inside a list of doubles becomes a
  // string just as a single one does.
  for (const T& item : values) items.push_back(ValueJson(EncodableValue(item)));
  return JsonArray(items);
}

// The counterpart of ValueText for programs. Typed number lists lose their element type here, and
// a custom value of another type than the two records ends as null.
std::string ValueJson(const EncodableValue& value) {
  if (value.IsNull()) return "null";
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<double>(&value)) {
    // JSON has no infinities or NaN; they travel as their names.
    return std::isfinite(*number) ? NumberText(*number) : JsonString(NumberText(*number));
  }
  if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
  if (const auto* list = std::get_if<std::vector<uint8_t>>(&value)) {
    // EncodableValue has no kind for a single byte, so the bytes are widened to int32_t before
    // NumbersJson wraps each in a value. The float list below is widened to double for the same
    // reason.
    return NumbersJson(std::vector<int32_t>(list->begin(), list->end()));
  }
  if (const auto* list = std::get_if<std::vector<int32_t>>(&value)) return NumbersJson(*list);
  if (const auto* list = std::get_if<std::vector<int64_t>>(&value)) return NumbersJson(*list);
  if (const auto* list = std::get_if<std::vector<double>>(&value)) return NumbersJson(*list);
  if (const auto* list = std::get_if<std::vector<float>>(&value)) {
    return NumbersJson(std::vector<double>(list->begin(), list->end()));
  }
  if (const auto* list = std::get_if<EncodableList>(&value)) {
    std::vector<std::string> items;
    for (const EncodableValue& item : *list) items.push_back(ValueJson(item));
    return JsonArray(items);
  }
  if (const auto* map = std::get_if<EncodableMap>(&value)) {
    // Keys may be of any kind, so a map is a list of [key, value] pairs.
    std::vector<std::string> pairs;
    for (const auto& entry : *map) {
      pairs.push_back(JsonArray({ValueJson(entry.first), ValueJson(entry.second)}));
    }
    // The "map" member tells a map from an ordinary list of two-item lists, which would otherwise
    // look the same.
    return JsonObject({{"map", JsonArray(pairs)}});
  }
  if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
    if (const auto* options = custom->TryGet<CoreFirebaseOptions>()) return OptionsJson(*options);
    if (const auto* r = custom->TryGet<CoreInitializeResponse>()) {
      return JsonObject({{"type", JsonString("CoreInitializeResponse")},
                         {"name", JsonString(r->name)},
                         {"options", OptionsJson(r->options)},
                         {"app_flag", r->app_flag ? (*r->app_flag ? "true" : "false") : "null"},
                         {"extras", ValueJson(EncodableValue(r->extras))}});
    }
  }
  return "null";
}

// ---- Replies ----

// The operation's name for a bridge channel; empty for any other channel.
std::string OperationOf(const std::string& channel) {
  // Compares the whole channel with prefix plus name, so a channel that merely starts with a
  // bridge prefix is not taken for an operation.
  for (const Operation& operation : kOperations) {
    if (channel == std::string(operation.prefix) + operation.name) return operation.name;
  }
  return std::string();
}

std::string HexJson(const std::vector<uint8_t>& bytes) {
  return JsonString(keldan::EncodeHex(bytes.data(), bytes.size()));
}

// A success value for a person: null as "(no result)", apps one per line.
std::string SuccessText(const EncodableValue& result) {
  if (result.IsNull()) return "success (no result)\n";
  if (const auto* custom = std::get_if<CustomEncodableValue>(&result)) {
    if (const auto* response = custom->TryGet<CoreInitializeResponse>()) {
      return "success\n    " + ResponseText(*response) + "\n";
    }
  }
  if (const auto* list = std::get_if<EncodableList>(&result)) {
    // Starts as true and is only ever cleared, so an empty list counts as a list of apps and
    // prints "success, 0 apps".
    bool all_apps = true;
    for (const EncodableValue& item : *list) {
      const auto* custom = std::get_if<CustomEncodableValue>(&item);
      all_apps = all_apps && custom != nullptr && custom->Holds<CoreInitializeResponse>();
    }
    // One item of another kind sends the whole list to ValueText below; the unchecked Get calls in
    // this branch rely on every item having passed.
    if (all_apps) {
      std::string out = "success, " + std::to_string(list->size()) +
                        (list->size() == 1 ? " app\n" : " apps\n");
      for (const EncodableValue& item : *list) {
        out += "    " + ResponseText(std::get<CustomEncodableValue>(item)
                                         .Get<CoreInitializeResponse>()) + "\n";
      }
      return out;
    }
  }
  return "success: " + ValueText(result) + "\n";
}

// The json pairs are members, not a whole object, so that DescribeReplies can put them between the
// channel and the raw hex. The values are already JSON text.
struct ReplyDescription {
  std::string text;  // after "<operation>  "
  std::vector<std::pair<std::string, std::string>> json;
  bool ok = true;
};

// Tells outcomes apart by the length of the decoded list: one item is a success with its result,
// three are an error's code, message and details. Both leave ok true, as does an empty reply,
// because ok says whether the reply could be understood, not whether the operation succeeded.
ReplyDescription DescribeBridgeReply(const std::vector<uint8_t>& bytes) {
  ReplyDescription d;
  // Tested before decoding, so that no bytes at all is reported as its own outcome and not as an
  // unreadable reply.
  if (bytes.empty()) {
    d.text = "EMPTY reply: the channel layer could not decode the request\n";
    d.json = {{"outcome", JsonString("empty")}};
    return d;
  }
  std::unique_ptr<EncodableValue> decoded = BridgeCodec().DecodeMessage(bytes.data(), bytes.size());
  // Stays null both when decoding failed and when the value is not a list; decoded itself tells
  // the two apart further down.
  const auto* envelope = decoded ? std::get_if<EncodableList>(decoded.get()) : nullptr;
  if (envelope != nullptr && envelope->size() == 1) {
    d.text = SuccessText((*envelope)[0]);
    d.json = {{"outcome", JsonString("success")}, {"result", ValueJson((*envelope)[0])}};
    return d;
  }
  if (envelope != nullptr && envelope->size() == 3) {
    const EncodableList& e = *envelope;
    d.text = "error: code " + ValueText(e[0]) + ", message " + ValueText(e[1]) + ", details " +
             ValueText(e[2]) + "\n";
    d.json = {{"outcome", JsonString("error")},
              {"code", ValueJson(e[0])},
              {"message", ValueJson(e[1])},
              {"details", ValueJson(e[2])}};
    return d;
  }
  // Reached when the bytes did not decode, or decoded to something other than a list of one or
  // three items. In the second case the value is still shown, to help find out what was sent.
  d.ok = false;
  d.text = decoded ? "NOT AN ENVELOPE: " + ValueText(*decoded) + "\n"
                   : "UNREADABLE reply of " + std::to_string(bytes.size()) + " bytes\n";
  d.json = {{"outcome", JsonString(decoded ? "not-an-envelope" : "unreadable")},
            {"value", decoded ? ValueJson(*decoded) : "null"}};
  return d;
}

}  // namespace

const char* RequestFormHelp() {
  return "  initializeApp NAME [apiKey=V] [appId=V] [messagingSenderId=V] [projectId=V]\n"
         "                     [databaseUrl=V] [storageBucket=V] [trackingId=V]\n"
         "  initializeCore\n"
         "  optionsFromResource\n"
         "  setAutomaticDataCollectionEnabled NAME true|false\n"
         "  setAutomaticResourceManagementEnabled NAME true|false\n"
         "  delete NAME\n";
}

// Takes the operation from words[0] and checks the remaining words against its argument shape.
// *request is written only after every check has passed, so a failed call leaves it as it was.
bool ParseRequest(const std::vector<std::string>& words, BridgeRequest* request,
                  std::string* error) {
  if (words.empty()) {
    *error = "no request given: name one of initializeApp, initializeCore, optionsFromResource, "
             "setAutomaticDataCollectionEnabled, setAutomaticResourceManagementEnabled, delete.";
    return false;
  }
  const Operation* operation = nullptr;
  for (const Operation& candidate : kOperations) {
    if (words[0] == candidate.name) operation = &candidate;
  }
  if (operation == nullptr) {
    *error = Quote(words[0]) +
             " is not a bridge request: use initializeApp, initializeCore, optionsFromResource, "
             "setAutomaticDataCollectionEnabled, setAutomaticResourceManagementEnabled or delete.";
    return false;
  }
  const std::string name = operation->name;
  EncodableValue message;
  switch (operation->arguments) {
    case Arguments::kNone:
      // The operation's name is itself a word, so the count in each case is one more than the
      // number of arguments.
      if (words.size() != 1) {
        *error = name + " takes no arguments.";
        return false;
      }
      break;  // the bridge does not read the message; a peer sends null
    case Arguments::kName:
      if (words.size() != 2) {
        *error = name + " takes one argument, the app's name.";
        return false;
      }
      message = EncodableList{EncodableValue(words[1])};
      break;
    case Arguments::kNameAndFlag:
      // Only the exact lower-case words are accepted; "True" or "1" is refused and not read as
      // false.
      if (words.size() != 3 || (words[2] != "true" && words[2] != "false")) {
        *error = name + " takes the app's name and true or false.";
        return false;
      }
      message = EncodableList{EncodableValue(words[1]), EncodableValue(words[2] == "true")};
      break;
    case Arguments::kNameAndOptions: {
      if (words.size() < 2) {
        *error = name + " takes the app's name, then KEY=VALUE options.";
        return false;
      }
      CoreFirebaseOptions options;
      // ParseOptions has already put its sentence into *error. The options start at index 2, after
      // the operation and the app's name.
      if (!ParseOptions(words, 2, &options, error)) return false;
      message = EncodableList{EncodableValue(words[1]),
                              EncodableValue(CustomEncodableValue(options))};
      break;
    }
  }
  // The message still holds null for the operations without arguments, and that null is encoded
  // like any other message.
  request->channel = std::string(operation->prefix) + name;
  request->message = Encode(message);
  return true;
}

// Quotes may open and close anywhere in a word, so a"b c"d is the single word "ab cd", and a pair
// of quotes with nothing between them is an empty word. A blank line succeeds with no words, which
// ParseRequest then refuses. *words changes only on success.
bool SplitRequestLine(std::string_view line, std::vector<std::string>* words,
                      std::string* error) {
  std::vector<std::string> result;
  size_t i = 0;
  while (i < line.size()) {
    // The carriage return counts as a blank so that a line from a file with Windows line ends
    // leaves none in its last word.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    // Blanks end the word only outside quotes. The outer loop has skipped leading blanks, so at
    // least one character is consumed here and the outer loop advances.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      const char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && quoted) {
        // The length test comes first because the backslash may be the last character of the line.
        if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
          *error = "a backslash inside quotes must be followed by \" or \\.";
          return false;
        }
        word += line[i++];
      } else {
        word += c;
      }
    }
    if (quoted) {
      *error = "a double quote is not closed.";
      return false;
    }
    result.push_back(std::move(word));
  }
  *words = std::move(result);
  return true;
}

// Adds no line end; the caller joins the lines.
std::string ScenarioLine(const BridgeRequest& request) {
  return request.channel + " " +
         keldan::EncodeHex(request.message.data(), request.message.size());
}

// Goes through the file once, building the text and the JSON lists side by side. Bad lines are
// recorded and passed over, so one of them does not hide the replies after it.
RepliesReport DescribeReplies(std::string_view replies_file) {
  RepliesReport report;
  std::vector<std::string> arguments, replies, errors;
  size_t line_number = 0;
  while (!replies_file.empty()) {
    // Counted before blank lines are skipped, so the numbers in the error texts match those of an
    // editor.
    ++line_number;
    const size_t end = replies_file.find('\n');
    const std::string_view text = replies_file.substr(0, end);
    // A last line without a line end takes all that remains; otherwise the line end goes too. The
    // view in text stays valid, because only the view replies_file is shortened, not the
    // characters behind it.
    replies_file.remove_prefix(end == std::string_view::npos ? replies_file.size() : end + 1);
    if (text.empty() || text == "\r") continue;

    scenario_app::RepliesLine line;
    if (!scenario_app::ParseRepliesLine(text, &line)) {
      report.ok = false;
      report.text += "line " + std::to_string(line_number) + ": not a replies file line: " +
                     Quote(text) + "\n";
      errors.push_back(JsonString("line " + std::to_string(line_number) +
                                  ": not a replies file line"));
      continue;
    }
    using Kind = scenario_app::RepliesLine::Kind;
    const std::string argument(line.bytes.begin(), line.bytes.end());
    const std::string operation = OperationOf(line.channel);
    // Falls back to the full channel, so lines for channels outside the bridge can still be told
    // apart.
    const std::string shown = operation.empty() ? line.channel : operation;
    switch (line.kind) {
      case Kind::kArgument:
        report.text += "argument " + Quote(argument) + "\n";
        arguments.push_back(JsonString(argument));
        break;
      case Kind::kError:
        report.ok = false;
        report.text += "ERROR from the application: " + Quote(line.text) + "\n";
        errors.push_back(JsonString(line.text));
        break;
      // Times and spans go into the text only; the JSON has no member for them.
      case Kind::kTime:
        report.text += shown + "  took " + std::to_string(line.microseconds) + " us\n";
        break;
      case Kind::kSpan:
        report.text += std::to_string(line.requests) + " requests in " +
                       std::to_string(line.microseconds) +
                       " us, from the first sent to the last reply\n";
        break;
      // A timeout joins the replies in the JSON, so a request that got no answer still has an
      // entry, in file order with the others.
      case Kind::kTimeout:
        report.ok = false;
        report.text += shown + "  TIMEOUT: no reply came\n";
        replies.push_back(JsonObject({{"channel", JsonString(line.channel)},
                                      {"operation", JsonString(operation)},
                                      {"outcome", JsonString("timeout")}}));
        break;
      case Kind::kReply: {
        std::vector<std::pair<std::string, std::string>> members = {
            {"channel", JsonString(line.channel)}, {"operation", JsonString(operation)}};
        if (operation.empty()) {
          // Not a bridge channel: its bytes are not bridge codec values.
          report.text += shown + "  reply of " + std::to_string(line.bytes.size()) + " bytes: " +
                         Quote(argument) + "\n";
          members.emplace_back("outcome", JsonString("other-channel"));
        } else {
          ReplyDescription description = DescribeBridgeReply(line.bytes);
          // Joined with the earlier result, so a good reply cannot clear a failure recorded before
          // it.
          report.ok = report.ok && description.ok;
          report.text += shown + "  " + description.text;
          members.insert(members.end(), description.json.begin(), description.json.end());
        }
        // The raw bytes are kept for every reply, so one that could not be decoded can still be
        // examined.
        members.emplace_back("hex", HexJson(line.bytes));
        replies.push_back(JsonObject(members));
        break;
      }
    }
  }
  report.json = JsonObject({{"arguments", JsonArray(arguments)},
                            {"replies", JsonArray(replies)},
                            {"errors", JsonArray(errors)},
                            {"ok", report.ok ? "true" : "false"}}) +
                "\n";
  return report;
}

}  // namespace keldan_doctor
