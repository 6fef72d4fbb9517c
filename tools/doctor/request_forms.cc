/*
 * Turns a bridge request written as words into the channel and encoded message that a scenario
 * line carries. SplitRequestLine cuts a line of text into words; ParseRequest looks up the first
 * word in kOperations, checks the rest against that row's argument kind, then builds and encodes
 * the message; ScenarioLine joins the channel and the bytes in hex. OperationOfChannel reads the
 * same table the other way round. The accepted options, their part of the help and the error that
 * names them come from the record's field list, so they change together with it.
 */
#include "request_forms.h"

#include <memory>
#include <optional>
#include <type_traits>

#include "channel_names.h"
#include "doctor_text.h"
#include "hex.h"
#include "messages.h"

namespace keldan_doctor {
namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::ForEachField;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;

// The shape of the words after the operation's name. ParseRequest has one case for each shape, so
// a new value needs a new case there.
enum class Arguments { kNone, kName, kNameAndFlag, kNameAndOptions };

struct Operation {
  const char* name;
  const char* prefix;
  Arguments arguments;
};

// A channel is the row's prefix followed by its name, and both ParseRequest and OperationOfChannel
// depend on that. A new operation needs a row here, and its name also in the two error texts of
// ParseRequest and in RequestFormHelp, which spell the names out by hand.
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

// Calls visit(field) for each options field that a request may set: the ones
// the native side uses.
template <typename Visit>
void ForEachRequestOption(Visit&& visit) {
  // The visitor is a generic lambda because the fields differ in type: a required one and an
  // optional one are told apart at compile time in RequestFormHelp.
  ForEachField<CoreFirebaseOptions>([&](const auto& field) {
    if (field.used) visit(field);
  });
}

// The readable names of the options a request may set, for a sentence:
// "apiKey, appId, ..., trackingId".
std::string RequestOptionNames() {
  std::string names;
  ForEachRequestOption([&](const auto& field) {
    names += (names.empty() ? "" : ", ") + std::string(field.readable);
  });
  return names;
}

std::vector<uint8_t> Encode(const EncodableValue& value) {
  // The codec hands back a pointer; a null one becomes an empty message, so callers need no check
  // of their own.
  std::unique_ptr<std::vector<uint8_t>> bytes = BridgeCodec().EncodeMessage(value);
  return bytes ? *bytes : std::vector<uint8_t>();
}

// Sets the option of one KEY=VALUE word; false with a sentence in *error when
// KEY is none of the options, and *matched stays false.
bool SetOption(const std::string& word, CoreFirebaseOptions* options,
               std::vector<std::string>* given, std::string* error) {
  // The first equals sign ends the key, so "apiKey=a=b" sets apiKey to "a=b". Without one, key is
  // the whole word and equals is npos, which the visitor below refuses to match.
  const size_t equals = word.find('=');
  const std::string key = word.substr(0, equals);
  bool matched = false;
  bool twice = false;
  ForEachRequestOption([&](const auto& field) {
    if (matched || equals == std::string::npos ||
        (key != field.readable && key != field.name)) {
      return;
    }
    matched = true;
    // The list holds readable names whichever spelling was used, so "apiKey=x" followed by
    // "api_key=y" is caught as the same option given twice.
    for (const std::string& done : *given) twice = twice || done == field.readable;
    if (twice) {
      *error = std::string("the option ") + field.readable + " is given twice.";
      return;
    }
    // Assigning even an empty text makes an optional field present, which is how "trackingId="
    // differs from leaving the word out.
    given->push_back(field.readable);
    field.Of(*options) = word.substr(equals + 1);
  });
  if (!matched) {
    *error = Quote(word) + " is not an option: write KEY=VALUE with KEY one of " +
             RequestOptionNames() + ".";
  }
  // A repeated option did match, so the message about an unknown option is skipped and the one
  // about the repetition stays in *error.
  return matched && !twice;
}

bool ParseOptions(const std::vector<std::string>& words, size_t first,
                  CoreFirebaseOptions* options, std::string* error) {
  // Lives for the whole request, since a repetition can only be noticed across words. Parsing
  // stops at the first bad word, and options may then be partly filled; ParseRequest drops them.
  std::vector<std::string> given;
  for (size_t i = first; i < words.size(); ++i) {
    if (!SetOption(words[i], options, &given, error)) return false;
  }
  return true;
}

}  // namespace

std::string RequestFormHelp() {
  // initializeApp's required options on its line, the optional ones below.
  std::string required, optional;
  ForEachRequestOption([&](const auto& field) {
    // Whether a field is required is a static member of its type. The lambda's parameter is a
    // const reference, so the type has to be decayed before the member can be named.
    std::string& line = std::decay_t<decltype(field)>::kRequired ? required : optional;
    line += std::string(line.empty() ? "" : " ") + "[" + field.readable + "=V]";
  });
  // The 21 blanks put the optional options under the first required one: "  initializeApp NAME "
  // is 2 + 13 + 1 + 4 + 1 characters long.
  return "  initializeApp NAME " + required + "\n" + std::string(21, ' ') + optional + "\n" +
         "  initializeCore\n"
         "  optionsFromResource\n"
         "  setAutomaticDataCollectionEnabled NAME true|false\n"
         "  setAutomaticResourceManagementEnabled NAME true|false\n"
         "  delete NAME\n";
}

std::string OperationOfChannel(const std::string& channel) {
  for (const Operation& operation : kOperations) {
    if (channel == std::string(operation.prefix) + operation.name) return operation.name;
  }
  return std::string();
}

bool ParseRequest(const std::vector<std::string>& words, BridgeRequest* request,
                  std::string* error) {
  if (words.empty()) {
    *error = "no request given: name one of initializeApp, initializeCore, optionsFromResource, "
             "setAutomaticDataCollectionEnabled, setAutomaticResourceManagementEnabled, delete.";
    return false;
  }
  // No row repeats a name, so running through the whole table without stopping finds the same row
  // as stopping at the match. The comparison is exact, including case.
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
  // Starts out as null, and stays null for the operations without arguments.
  EncodableValue message;
  switch (operation->arguments) {
    case Arguments::kNone:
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
      // Words 0 and 1 are the operation and the app's name, so the options start at word 2. None
      // at all is accepted, which leaves the record at its defaults.
      if (!ParseOptions(words, 2, &options, error)) return false;
      message = EncodableList{EncodableValue(words[1]),
                              EncodableValue(CustomEncodableValue(options))};
      break;
    }
  }
  // The request is written only after every check has passed, so a caller's request is untouched
  // when this returns false.
  request->channel = std::string(operation->prefix) + name;
  request->message = Encode(message);
  return true;
}

bool SplitRequestLine(std::string_view line, std::vector<std::string>* words,
                      std::string* error) {
  std::vector<std::string> result;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    // Quotes switch blank handling on and off inside a word instead of delimiting it, so appId="a
    // b" is the single word appId=a b. The outer loop stops at a non-blank character, so "" still
    // yields an empty word.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      const char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && quoted) {
        // Escapes exist inside quotes alone; elsewhere a backslash is an ordinary character, so
        // C:\x needs no doubling when unquoted.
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

std::string ScenarioLine(const BridgeRequest& request) {
  return request.channel + " " +
         keldan::EncodeHex(request.message.data(), request.message.size());
}

}  // namespace keldan_doctor
