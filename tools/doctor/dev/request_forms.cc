// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/dev/request_forms.h"

#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>

#include "base/hex.h"
#include "firebase_core/messages.h"
#include "firebase_core/operations.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::ForEachField;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;

using firebase_core_windows::kOperations;
using firebase_core_windows::Operation;
using firebase_core_windows::OperationArguments;

// The operations' names joined for a sentence: "a, b, c" with last_separator
// before the last one.
std::string OperationNames(const char* last_separator) {
  std::string names;
  const size_t count = std::size(kOperations);
  for (size_t i = 0; i < count; ++i) {
    // The last separator goes before the final name only: for the names a, b, c, " or " gives "a,
    // b or c", and ", " gives a plain list.
    if (i > 0) names += i + 1 == count ? last_separator : ", ";
    names += kOperations[i]->name;
  }
  return names;
}

// Calls visit(field) for each options field that a request may set: the ones
// the native side uses.
template <typename Visit>
void ForEachRequestOption(Visit&& visit) {
  ForEachField<CoreFirebaseOptions>([&](const auto& field) {
    // The parser, its error sentence and the help text all go through this filter, so they agree
    // on which options exist.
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
  std::unique_ptr<std::vector<uint8_t>> bytes = BridgeCodec().EncodeMessage(value);
  // A null result from the codec becomes an empty message, so callers get no separate sign of
  // failure.
  return bytes ? *bytes : std::vector<uint8_t>();
}

// Sets the option of one KEY=VALUE word; fails with a sentence when KEY is
// none of the options or was given before.
keldan::Status SetOption(const std::string& word, CoreFirebaseOptions* options,
                         std::vector<std::string>* given) {
  // Only the first equals sign splits the word, so apiKey=a=b sets apiKey to "a=b". Without one,
  // substr takes the whole word as the key, and the test in the visitor below then keeps it from
  // matching.
  const size_t equals = word.find('=');
  const std::string key = word.substr(0, equals);
  bool matched = false;
  bool twice = false;
  std::string sentence;
  ForEachRequestOption([&](const auto& field) {
    // The walk over the fields cannot be stopped early, so once a field has matched the remaining
    // ones return here at once. Both the readable name and the record's field name are accepted.
    if (matched || equals == std::string::npos || (key != field.readable && key != field.name)) {
      return;
    }
    matched = true;
    // The list holds readable names whichever spelling was typed, so apiKey=a followed by
    // api_key=b is caught as a repeat.
    for (const std::string& done : *given) twice = twice || done == field.readable;
    if (twice) {
      sentence = std::string("the option ") + field.readable + " is given twice.";
      return;
    }
    given->push_back(field.readable);
    // The same assignment must compile for a plain string and for an optional one. An empty text
    // after the equals sign makes an optional field present and empty.
    field.Of(*options) = word.substr(equals + 1);
  });
  if (!matched) {
    return keldan::Failure(Quote(word) + " is not an option: write KEY=VALUE with KEY one of " +
                           RequestOptionNames() + ".");
  }
  if (twice) return keldan::Failure(sentence);
  return keldan::Status();
}

keldan::StatusOr<CoreFirebaseOptions> ParseOptions(const std::vector<std::string>& words,
                                                   size_t first) {
  CoreFirebaseOptions options;
  std::vector<std::string> given;
  for (size_t i = first; i < words.size(); ++i) {
    keldan::Status set = SetOption(words[i], &options, &given);
    // The first bad word ends the parse, and the partly filled options are discarded.
    if (!set.ok()) return set;
  }
  return options;
}

}  // namespace

std::string RequestFormHelp() {
  // initializeApp's required options on its line, the optional ones below.
  std::string required, optional;
  ForEachRequestOption([&](const auto& field) {
    // kRequired belongs to the field's type, and the parameter is a const reference, so decay_t
    // strips it down to the type that can be named before the two colons.
    std::string& line = std::decay_t<decltype(field)>::kRequired ? required : optional;
    line += std::string(line.empty() ? "" : " ") + "[" + field.readable + "=V]";
  });
  std::string help;
  for (const Operation* operation : kOperations) {
    const std::string form = "  " + std::string(operation->name);
    switch (operation->arguments) {
      case OperationArguments::kNone:
        help += form + "\n";
        break;
      case OperationArguments::kName:
        help += form + " NAME\n";
        break;
      case OperationArguments::kNameAndFlag:
        help += form + " NAME true|false\n";
        break;
      case OperationArguments::kNameAndOptions: {
        const std::string head = form + " NAME ";
        help += head;
        help += required;
        help += '\n';
        // The optional options line up under the required ones by padding with the width of the
        // head. For initializeApp that is 2 + 13 + 6 = 21 spaces: the indent, the name and " NAME
        // ".
        help.append(head.size(), ' ');
        help += optional;
        help += '\n';
        break;
      }
    }
  }
  return help;
}

std::string OperationOfChannel(const std::string& channel) {
  for (const Operation* operation : kOperations) {
    // This compares with the same Channel() that ParseRequest puts into a request, so a reply's
    // channel leads back to the operation that was asked for.
    if (channel == operation->Channel()) return operation->name;
  }
  // DescribeReplies relies on the empty result to tell replies of other channels, which it must
  // not decode.
  return std::string();
}

keldan::StatusOr<BridgeRequest> ParseRequest(const std::vector<std::string>& words) {
  using keldan::Failure;
  // This has to come before the lookup, which reads words[0].
  if (words.empty()) {
    return Failure("no request given: name one of " + OperationNames(", ") + ".");
  }
  const Operation* operation = nullptr;
  for (const Operation* candidate : kOperations) {
    // The match is exact, including upper and lower case.
    if (words[0] == candidate->name) operation = candidate;
  }
  if (operation == nullptr) {
    return Failure(Quote(words[0]) + " is not a bridge request: use " + OperationNames(" or ") +
                   ".");
  }
  const std::string name = operation->name;
  // A default EncodableValue is null, and that is what gets encoded when the operation takes no
  // arguments.
  EncodableValue message;
  switch (operation->arguments) {
    case OperationArguments::kNone:
      if (words.size() != 1) return Failure(name + " takes no arguments.");
      break;  // the bridge does not read the message; a peer sends null
    case OperationArguments::kName:
      if (words.size() != 2) return Failure(name + " takes one argument, the app's name.");
      // Arguments travel as one list in their fixed order, even when there is just one: delete x
      // is sent as ["x"].
      message = EncodableList{EncodableValue(words[1])};
      break;
    case OperationArguments::kNameAndFlag:
      if (words.size() != 3 || (words[2] != "true" && words[2] != "false")) {
        return Failure(name + " takes the app's name and true or false.");
      }
      // The check above has let through only the two spellings, so a word that is not "true" is
      // "false" here.
      message = EncodableList{EncodableValue(words[1]), EncodableValue(words[2] == "true")};
      break;
    case OperationArguments::kNameAndOptions: {
      if (words.size() < 2) {
        return Failure(name + " takes the app's name, then KEY=VALUE options.");
      }
      // Parsing starts at index 2, after the operation and the app's name. No options at all is
      // accepted and leaves the record's defaults.
      keldan::StatusOr<CoreFirebaseOptions> options = ParseOptions(words, 2);
      if (!options.ok()) return options.status();
      // The record is wrapped as a custom value because a plain EncodableValue has no alternative
      // for it; the codec then writes it in the bridge's own form.
      message = EncodableList{EncodableValue(words[1]),
                              EncodableValue(CustomEncodableValue(std::move(options).value()))};
      break;
    }
  }
  BridgeRequest request;
  request.channel = operation->Channel();
  request.message = Encode(message);
  return request;
}

keldan::StatusOr<std::vector<std::string>> SplitRequestLine(std::string_view line) {
  std::vector<std::string> result;
  size_t i = 0;
  while (i < line.size()) {
    // Runs of blanks are skipped here, so they give no empty words. "\r" counts as a blank so that
    // a line from a CRLF file does not end in a stray character.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    // Blanks end a word only outside quotes, and quotes may open in the middle of one: apiKey="a
    // b" c gives the words apiKey=a b and c. A bare pair of quotes gives an empty word.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      const char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && quoted) {
        // The end of the line is tested first, since a backslash may be its last character. Inside
        // quotes, "a\"b" gives a"b.
        if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
          return keldan::Failure("a backslash inside quotes must be followed by \" or \\.");
        }
        word += line[i++];
      } else {
        word += c;
      }
    }
    // The inner loop can end with quoted still true only by running out of line.
    if (quoted) return keldan::Failure("a double quote is not closed.");
    result.push_back(std::move(word));
  }
  return result;
}

std::string ScenarioLine(const BridgeRequest& request) {
  // Hex keeps the encoded message on one line without blanks, so the single space separates it
  // from the channel.
  return request.channel + " " + keldan::EncodeHex(request.message.data(), request.message.size());
}

}  // namespace keldan::doctor
