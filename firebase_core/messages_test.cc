// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's records on the wire: the worked encodings byte for byte, the
// field-list checks with their failure texts, and record bodies that cannot be
// read.
#include "firebase_core/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "flutter/basic_message_channel.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/plain_streams.h"
#include "tests/support/record_field_lists.h"

namespace firebase_core_windows {
namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using Bytes = std::vector<uint8_t>;

using keldan::test::FromFieldList;
using keldan::test::Hex;
using keldan::test::ToFieldList;

// Takes its parts by value through an initializer list, so each call copies every part and builds
// a new vector. A loop that joins onto its own result, as OptionsWithElement does, recopies what
// it has so far, which is fine at these sizes.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Gives the characters alone, embedded NULs included, with no type byte and no size. The caller
// writes those itself: the 31-character error text below stands behind 07 1F, since 0x1F is 31.
Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Encode(const EncodableValue& value) {
  // A null result is recorded with EXPECT and replaced by empty bytes, because ASSERT cannot be
  // used in a function that returns a value. The caller's own comparison then goes on without
  // dereferencing null.
  auto bytes = BridgeCodec().EncodeMessage(value);
  EXPECT_NE(bytes, nullptr);
  return bytes ? *bytes : Bytes();
}

std::string WithoutCarriageReturns(std::string text) {
  // Standard error may be captured with \r\n line ends where the stream is in text mode, so tests
  // that spell out a whole line strip the \r first and compare against \n alone.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The options of the worked encodings: empty API key, "b", "c", "d", nothing else.
CoreFirebaseOptions SmallOptions() {
  // api_key keeps its default, which goes out as an empty text (07 00) and not as null. The ten
  // fields after project_id stay unset and go out as null (00).
  CoreFirebaseOptions options;
  options.app_id = "b";
  options.messaging_sender_id = "c";
  options.project_id = "d";
  return options;
}

// 81 is the options record and 0C 0E the head of its 14-element list. Four texts follow, the empty
// one as 07 00 and the others as 07 01 and a letter, then ten nulls. That makes 3 + 11 + 10 = 24
// bytes.
const char kSmallOptionsHex[] =
    "81 0C 0E 07 00 07 01 62 07 01 63 07 01 64 00 00 00 00 00 00 00 00 00 00";

// app_flag stays unset and extras stays empty, so unless the caller changes them the record ends
// in 00 for the flag and 0D 00 for the map.
CoreInitializeResponse ResponseFor(const std::string& name, const CoreFirebaseOptions& options) {
  CoreInitializeResponse response;
  response.name = name;
  response.options = options;
  return response;
}

TEST(BridgeCodec, WorkedEncodingsMatchByteForByteBothWays) {
  // Differs from SmallOptions in one field only: a text that is set but empty. It must come out as
  // 07 00 where the unset field gives 00, and come back as set, or the two states would merge on
  // the wire.
  CoreFirebaseOptions empty_option_4 = SmallOptions();
  empty_option_4.option_4 = "";
  const std::string text = "app_name_arg unexpectedly null.";
  // Each value is held against literal bytes in both directions, so an encoder and a decoder that
  // share the same mistake do not pass. The int32 7 in the FlutterError case, for instance, is 03
  // followed by 07 00 00 00, low byte first.
  struct WireCase {
    const char* label;
    EncodableValue value;
    Bytes bytes;
  } cases[] = {
      {"options record", EncodableValue(CustomEncodableValue(SmallOptions())),
       Hex(kSmallOptionsHex)},
      {"success without result", WrapResult(EncodableValue()), Hex("0C 01 00")},
      {"error from a text", WrapError(text),
       Join({Hex("0C 03 07 1F"), TextBytes(text), Hex("07 05 45 72 72 6F 72 00")})},
      {"response record", EncodableValue(CustomEncodableValue(ResponseFor("x", SmallOptions()))),
       Join({Hex("82 0C 04 07 01 78"), Hex(kSmallOptionsHex), Hex("00 0D 00")})},
      {"empty option_4 is a text, not null", EncodableValue(CustomEncodableValue(empty_option_4)),
       Hex("81 0C 0E 07 00 07 01 62 07 01 63 07 01 64 07 00 00 00 00 00 00 00 00 00 00")},
      {"error from a FlutterError", WrapError(FlutterError("c", "m", EncodableValue(int32_t{7}))),
       Hex("0C 03 07 01 63 07 01 6D 03 07 00 00 00")},
      {"no apps", WrapResult(EncodableValue(EncodableList{})), Hex("0C 01 0C 00")},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Encode(c.value), c.bytes);
    auto decoded = BridgeCodec().DecodeMessage(c.bytes);
    // ASSERT and not EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, c.value);
  }
  auto options = BridgeCodec().DecodeMessage(Hex(kSmallOptionsHex));
  ASSERT_NE(options, nullptr);
  const auto& record = flutter::GetAs<CustomEncodableValue>(*options).Get<CoreFirebaseOptions>();
  ForEachField<CoreFirebaseOptions>([&](const auto& field) {
    // The test must be if constexpr: the lambda is instantiated for required fields too, and those
    // are plain strings without has_value. The decay strips the const reference from the
    // parameter's type so that kRequired can be named.
    if constexpr (!std::decay_t<decltype(field)>::kRequired) {
      EXPECT_FALSE(field.Of(record).has_value()) << field.name;
    }
  });
}

TEST(BridgeCodec, FullRecordsRoundTrip) {
  // Filled by position, so the values follow the declaration order of the members. All fourteen
  // differ, which makes two fields swapped in encoding or decoding show up in the comparison.
  CoreFirebaseOptions full{"k", "i", "s", "p",  "4",  "db", "sb",
                           "7", "t", "9", "10", "11", "12", "13"};
  CoreInitializeResponse response = ResponseFor("__FIRAPP_DEFAULT", full);
  // False is set on purpose: an unset flag is written as 00 and false as 02, and the round trip
  // must keep them apart.
  response.app_flag = false;
  // Keys of two kinds, a text and an int32, with a record and a double as their values, so extras
  // must go through the general value encoding and a record can stand inside another record's map.
  response.extras = {
      {EncodableValue("nested"), EncodableValue(CustomEncodableValue(SmallOptions()))},
      {EncodableValue(int32_t{1}), EncodableValue(1.5)}};
  // The explicit length 6 keeps the NUL and the x behind it. Without it the string would end at
  // "name" and the case would test nothing special.
  EncodableValue message(EncodableList{EncodableValue(std::string("name\0x", 6)),
                                       EncodableValue(CustomEncodableValue(full)),
                                       EncodableValue(CustomEncodableValue(response))});
  auto decoded = BridgeCodec().DecodeMessage(Encode(message));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, message);
  const auto& list = flutter::GetAs<EncodableList>(*decoded);
  EXPECT_EQ(flutter::GetAs<CustomEncodableValue>(list[2]).Get<CoreInitializeResponse>(), response);
}

// The bytes of a record as the value tree gives them, after prefix: its type
// byte, then its field list written as a list value by the same serializer.
template <typename Record>
Bytes ThroughFieldList(const Bytes& prefix, uint8_t type, const Record& record) {
  // The prefix goes into the same buffer that the writer appends to, so padding for 8-byte values
  // is worked out from the record's real offset in the message and not from zero.
  Bytes bytes = prefix;
  bytes.push_back(type);
  flutter::ByteBufferStreamWriter writer(&bytes);
  // Only the outermost record is turned into a list here. A record held inside it, such as one in
  // extras, is still a custom value and goes through the serializer's own record writing.
  PigeonInternalCodecSerializer::GetInstance().WriteValue(EncodableValue(ToFieldList(record)),
                                                          &writer);
  return bytes;
}

// Pairs a value with a function that builds its expected bytes. The function takes the prefix
// because the expected padding depends on where the record starts, and it hides the record's type
// so that options and responses fit in one table.
struct DirectCase {
  const char* label;
  EncodableValue value;
  std::function<Bytes(const Bytes& prefix)> through_field_list;
};

DirectCase Direct(const char* label, const CoreFirebaseOptions& options) {
  // The record is captured by value: the function runs later, in the test's loop, when a temporary
  // passed as options is long gone.
  return {label, EncodableValue(CustomEncodableValue(options)),
          [options](const Bytes& prefix) { return ThroughFieldList(prefix, 0x81, options); }};
}

// Overload for responses. It must pass 0x82, the type byte the serializer writes for this record,
// as the options overload passes 0x81.
DirectCase Direct(const char* label, const CoreInitializeResponse& response) {
  return {label, EncodableValue(CustomEncodableValue(response)),
          [response](const Bytes& prefix) { return ThroughFieldList(prefix, 0x82, response); }};
}

TEST(BridgeCodec, RecordsWrittenDirectlyGiveTheBytesOfTheirFieldLists) {
  CoreFirebaseOptions full{"k", "i", "s", "p",  "4",  "db", "sb",
                           "7", "t", "9", "10", "11", "12", "13"};
  CoreFirebaseOptions odd = SmallOptions();
  // Ten characters with a NUL as the fourth. A writer that measured texts as C strings would send
  // a size of 3 and drop the rest.
  odd.api_key = std::string("nul\0inside", 10);
  odd.option_4 = "";
  odd.option_13 = "last";
  CoreFirebaseOptions long_texts = SmallOptions();
  // Beyond the one-byte form, a size of 300 is written as FE 2C 01, and 70000 as FF 70 11 01 00,
  // both low byte first.
  long_texts.api_key = std::string(300, 'k');
  long_texts.database_url = std::string(70000, 'd');
  // Texts of every length class the writer copies differently (up to 8, 16,
  // 32 and 64 bytes, and beyond), at both ends of each class, each text the
  // start of a sequence that shows any byte out of place.
  auto text = [](size_t length) {
    std::string sequence;
    // The characters run from '!' to 'z' and repeat after 90, so neighbours differ and a chunk
    // copied to the wrong place or twice changes the text. One repeated letter would hide that.
    for (size_t i = 0; i < length; ++i) sequence += static_cast<char>('!' + i % 90);
    return sequence;
  };
  // Lengths on both sides of 8, 16 and 32 stand next to each other, so bytes copied past the end
  // of one text would land where the next one's type byte and size belong.
  CoreFirebaseOptions short_lengths{text(0),  text(1),  text(2),  text(3),  text(4),
                                    text(7),  text(8),  text(9),  text(15), text(16),
                                    text(17), text(31), text(32), text(33)};
  CoreFirebaseOptions long_lengths{text(63), text(64),  text(65),  text(5),  text(6),
                                   text(10), text(12),  text(20),  text(24), text(40),
                                   text(48), text(100), text(200), text(253)};
  // The only long text one byte beyond the one-byte size form, the others short.
  CoreFirebaseOptions one_long_text = SmallOptions();
  // 254 is the smallest length that needs the 3-byte size, FE FE 00. Code that measures or writes
  // short texts by a faster route must leave it when just one text is this long, whichever field
  // holds it.
  one_long_text.storage_bucket = std::string(254, 'b');
  CoreFirebaseOptions size_limits = SmallOptions();
  // The four edges of the size forms: 253 is the last one-byte size (FD), 254 the first 3-byte one
  // (FE FE 00), 65535 the last of those (FE FF FF), and 65536 the first 5-byte one (FF 00 00 01
  // 00).
  size_limits.api_key = std::string(253, 'k');
  size_limits.app_id = std::string(254, 'i');
  size_limits.option_4 = std::string(65535, '4');
  size_limits.database_url = std::string(65536, 'd');
  // The flag has three states, unset, true and false, written as 00, 01 and 02, so it is passed as
  // an optional and each state gets its own case.
  auto response = [](std::optional<bool> flag, EncodableMap extras) {
    CoreInitializeResponse r = ResponseFor("app", SmallOptions());
    r.app_flag = flag;
    r.extras = std::move(extras);
    return r;
  };
  const DirectCase cases[] = {
      Direct("options, small", SmallOptions()),
      Direct("options, every field set", full),
      Direct("options, NUL inside, empty and last optional texts", odd),
      Direct("options, 3- and 5-byte sizes", long_texts),
      Direct("options, texts at the limits of the size forms", size_limits),
      Direct("options, one text of 254 bytes", one_long_text),
      Direct("options, texts of 0 to 33 bytes", short_lengths),
      Direct("options, texts of 5 to 253 bytes", long_lengths),
      Direct("response, texts of 0 to 33 bytes", ResponseFor(text(19), short_lengths)),
      Direct("response, a name of 255 bytes", ResponseFor(std::string(255, 'n'), SmallOptions())),
      Direct("response, flag absent", response(std::nullopt, {})),
      Direct("response, flag true", response(true, {})),
      Direct("response, flag false", response(false, {})),
      Direct("response, every option and a long name", ResponseFor(std::string(260, 'n'), full)),
      Direct("response, extras with a padded double, a typed list and records as values and key",
             response(true, {{EncodableValue("d"), EncodableValue(1.5)},
                             {EncodableValue(int32_t{2}), EncodableValue(std::vector<int64_t>{-1})},
                             {EncodableValue("o"), EncodableValue(CustomEncodableValue(full))},
                             {EncodableValue("r"),
                              EncodableValue(CustomEncodableValue(response(false, {})))},
                             {EncodableValue(CustomEncodableValue(SmallOptions())),
                              EncodableValue("a record as a key")}})),
  };
  for (const DirectCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Encode(c.value), c.through_field_list({}));
    // Behind an odd number of bytes, where padding inside the record differs.
    EncodableValue behind_odd(EncodableList{EncodableValue("x"), c.value});
    // The prefix is a two-element list head and the text "x", five bytes in all, so the record
    // starts at offset 5. A double that needs no padding at offset 16 then falls at 21 and needs
    // three zero bytes to reach 24.
    EXPECT_EQ(Encode(behind_odd), c.through_field_list(Hex("0C 02 07 01 78")));
    // Written to a stream other than the codec's own, through the staged writer.
    const PigeonInternalCodecSerializer& serializer = PigeonInternalCodecSerializer::GetInstance();
    EXPECT_EQ(keldan::test::EncodePlain(serializer, c.value), c.through_field_list({}));
    EXPECT_EQ(keldan::test::EncodePlain(serializer, behind_odd),
              c.through_field_list(Hex("0C 02 07 01 78")));
  }
}

// Builds a new list on each call, so a case that changes its list cannot affect another case.
EncodableList OptionsList() { return ToFieldList(SmallOptions()); }
EncodableList ResponseList() { return ToFieldList(ResponseFor("x", SmallOptions())); }

template <typename Change>
EncodableList Changed(EncodableList list, Change change) {
  // The list was taken by value, so the change works on this function's own copy, which can then
  // be passed on in one expression.
  change(list);
  return list;
}

// The text FromFieldList fails with, or "" when it accepts the list.
template <typename Record>
std::string Rejection(const EncodableList& list) {
  // Only CodecError is turned into text. An exception of another type leaves the function and
  // fails the test, as it should, since the records promise no other kind here.
  try {
    FromFieldList<Record>(list);
  } catch (const flutter::CodecError& error) {
    return error.what();
  }
  return "";
}

TEST(BridgeRecords, FieldListChecksRejectWithTheirTexts) {
  // Three kinds of failure, three texts: a value of the wrong kind, a custom value that holds
  // another record type, and a list too short. Because the texts differ, a list with two faults
  // shows which check ran first.
  const std::string kBadVariant = "bad variant access";
  const std::string kBadAnyCast = "Bad any_cast";
  const std::string kSubscript = "invalid vector subscript";
  // reject is a function so that each check runs inside the loop, under its own label, and both
  // record types can share the table. An empty text means the list is accepted.
  struct ListCase {
    const char* label;
    std::function<std::string()> reject;
    std::string text;
  } cases[] = {
      {"options: well formed", [] { return Rejection<CoreFirebaseOptions>(OptionsList()); }, ""},
      {"options: 15 elements, the last ignored",
       [] {
         // Only a list that is too short is refused. The added integer would be the wrong kind for
         // a text field, so accepting it shows that elements past the fourteenth are not looked
         // at.
         return Rejection<CoreFirebaseOptions>(
             Changed(OptionsList(), [](EncodableList& l) { l.emplace_back(int32_t{5}); }));
       },
       ""},
      {"options: element 2 null with element 0 valid",
       [] {
         // Element 2 is one of the four required texts, for which null is as wrong as an integer.
         // From element 4 on, null means the field is unset.
         return Rejection<CoreFirebaseOptions>(
             Changed(OptionsList(), [](EncodableList& l) { l[2] = EncodableValue(); }));
       },
       kBadVariant},
      {"options: element 9 true",
       [] {
         // Optional fields take null or a text and nothing else, so being optional does not excuse
         // a value of another kind.
         return Rejection<CoreFirebaseOptions>(
             Changed(OptionsList(), [](EncodableList& l) { l[9] = EncodableValue(true); }));
       },
       kBadVariant},
      {"options: element 0 an integer",
       [] {
         return Rejection<CoreFirebaseOptions>(
             Changed(OptionsList(), [](EncodableList& l) { l[0] = EncodableValue(int32_t{1}); }));
       },
       kBadVariant},
      {"options: element 3 missing is found before element 0 of the wrong kind",
       [] {
         // Two faults at once: element 0 is an integer, which alone gives the bad variant text,
         // and element 3 does not exist. The subscript text shows that the missing element is met
         // first.
         return Rejection<CoreFirebaseOptions>(
             EncodableList{EncodableValue(int32_t{1}), EncodableValue(""), EncodableValue("")});
       },
       kSubscript},
      {"options: 13 elements",
       [] {
         // The element removed is the last optional field, which was null. A missing element is
         // still refused: unset fields must be present as null.
         return Rejection<CoreFirebaseOptions>(
             Changed(OptionsList(), [](EncodableList& l) { l.pop_back(); }));
       },
       kSubscript},
      {"options: empty", [] { return Rejection<CoreFirebaseOptions>({}); }, kSubscript},
      {"response: well formed with a flag and extras",
       [] {
         return Rejection<CoreInitializeResponse>(Changed(ResponseList(), [](EncodableList& l) {
           // A flag that is set, an entry in extras and a fifth element at once. All of it must be
           // accepted, and the extra text ignored.
           l[2] = EncodableValue(true);
           l[3] = EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue()}});
           l.emplace_back("ignored");
         }));
       },
       ""},
      {"response: element 1 holds a response",
       [] {
         return Rejection<CoreInitializeResponse>(Changed(ResponseList(), [](EncodableList& l) {
           // The element is a custom value, so the check of its kind passes, but it holds the
           // wrong record. That is why the text is the any_cast one and not the variant one.
           l[1] = EncodableValue(CustomEncodableValue(ResponseFor("y", SmallOptions())));
         }));
       },
       kBadAnyCast},
      {"response: element 1 the options as a plain list",
       [] {
         return Rejection<CoreInitializeResponse>(Changed(
             ResponseList(), [](EncodableList& l) { l[1] = EncodableValue(OptionsList()); }));
       },
       kBadVariant},
      {"response: element 3 null is tested before element 1",
       [] {
         return Rejection<CoreInitializeResponse>(Changed(ResponseList(), [](EncodableList& l) {
           // Element 1 alone would give the any_cast text and element 3 alone the variant text.
           // The variant text is expected, so element 3 must be checked first.
           l[1] = EncodableValue(CustomEncodableValue(ResponseFor("y", SmallOptions())));
           l[3] = EncodableValue();
         }));
       },
       kBadVariant},
      {"response: element 1 is tested before the name",
       [] {
         return Rejection<CoreInitializeResponse>(Changed(ResponseList(), [](EncodableList& l) {
           // Here the name alone would give the variant text. The any_cast text is expected, so
           // the options are checked before the name. With the case above, the order is element 3,
           // then 1, then 0.
           l[0] = EncodableValue(int32_t{0});
           l[1] = EncodableValue(CustomEncodableValue(ResponseFor("y", SmallOptions())));
         }));
       },
       kBadAnyCast},
      {"response: name an integer",
       [] {
         return Rejection<CoreInitializeResponse>(
             Changed(ResponseList(), [](EncodableList& l) { l[0] = EncodableValue(int32_t{0}); }));
       },
       kBadVariant},
      {"response: flag a text",
       [] {
         return Rejection<CoreInitializeResponse>(
             Changed(ResponseList(), [](EncodableList& l) { l[2] = EncodableValue("true"); }));
       },
       kBadVariant},
      {"response: 3 elements",
       [] {
         return Rejection<CoreInitializeResponse>(
             Changed(ResponseList(), [](EncodableList& l) { l.pop_back(); }));
       },
       kSubscript},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.reject(), c.text);
  }
}

// Options record bytes whose list element at position holds the given value bytes.
Bytes OptionsWithElement(size_t position, const Bytes& element) {
  Bytes bytes = Hex("81 0C 0E");
  for (size_t i = 0; i < 14; ++i) {
    // The other elements get the least that is valid for them, an empty text for the first four
    // and null after that, so the given element is the only thing that can make the record
    // unreadable. It may be several bytes long, or a whole record.
    bytes = Join({bytes, i == position ? element : (i < 4 ? Hex("07 00") : Hex("00"))});
  }
  return bytes;
}

// count options records, each the body of the one before.
Bytes RecordChain(size_t count) {
  // The parentheses matter: they make count copies of 0x81, where braces would make a vector of
  // two elements. RecordChain(3) is 81 81 81 0C 00.
  Bytes bytes(count, 0x81);
  return Join({bytes, Hex("0C 00")});
}

// Each body must make the whole message undecodable: DecodeMessage returns null and lets no
// exception out. In the argument list case the text in front is well formed, yet nothing of the
// message is kept. The chain of 100000 records must be stopped by a depth limit before the
// recursion exhausts the stack.
TEST(BridgeCodec, UnreadableRecordBodiesMakeTheMessageUndecodable) {
  struct BodyCase {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"options body null", Hex("81 00")},
      {"options body a string", Hex("81 07 01 61")},
      {"options body missing", Hex("81")},
      {"options body a short list", Hex("81 0C 01 07 00")},
      {"options element 2 null", OptionsWithElement(2, Hex("00"))},
      {"options element 9 true", OptionsWithElement(9, Hex("01"))},
      {"options body another options record", Join({Hex("81"), Hex(kSmallOptionsHex)})},
      {"response holding a response", Join({Hex("82 0C 04 07 01 78 82 0C 04 07 01 79"),
                                            Hex(kSmallOptionsHex), Hex("00 0D 00 00 0D 00")})},
      {"response body cut short", Join({Hex("82 0C 04 07 01 78"), Hex(kSmallOptionsHex)})},
      {"inside an argument list", Join({Hex("0C 02 07 01 61 81 0C 00")})},
      {"records nested too deep", RecordChain(100000)},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BridgeCodec().DecodeMessage(c.bytes), nullptr);
  }
}

// Reads record bodies the way the records are defined: the body as a list of
// values first, then FromFieldList over it. The bridge's serializer reads the
// bodies straight into the records and must agree with it on every input.
class FieldListSerializer : public PigeonInternalCodecSerializer {
 public:
  EncodableValue ReadValueOfType(uint8_t type, flutter::ByteStreamReader* stream) const override {
    // Type bytes other than the two records go to the base class. The values inside a list or map
    // come back through this virtual method, so records nested at any depth are read through their
    // field lists too.
    if (type != 0x81 && type != 0x82) {
      return PigeonInternalCodecSerializer::ReadValueOfType(type, stream);
    }
    // The whole body is read before any field is checked, so bytes that cannot be read are
    // reported ahead of a field of the wrong kind. A direct reader has to keep that order to fail
    // with the same text.
    EncodableValue body = ReadValue(stream);
    auto* list = std::get_if<EncodableList>(&body);
    // The same text a field of the wrong kind gives, because the test compares failure texts
    // between the two serializers.
    if (list == nullptr) throw flutter::CodecError("bad variant access");
    if (type == 0x81) {
      return EncodableValue(CustomEncodableValue(FromFieldList<CoreFirebaseOptions>(*list)));
    }
    return EncodableValue(CustomEncodableValue(FromFieldList<CoreInitializeResponse>(*list)));
  }
};

// The heads of count lists of one element, each inside the one before.
Bytes InLists(size_t count) {
  // The result is unfinished: InLists(2) is 0C 01 0C 01, and the caller must add the innermost
  // value. A null behind 255 such heads is the deepest that decodes. A record uses two levels, its
  // type byte and its body list, so its fields still fit behind 253 heads but not behind 254.
  Bytes bytes;
  for (size_t i = 0; i < count; ++i) bytes = Join({bytes, Hex("0C 01")});
  return bytes;
}

// The text that reading bytes through serializer fails with, or "" when it
// reads them.
std::string ReadFailure(const flutter::StandardCodecSerializer& serializer, const Bytes& bytes) {
  // Reads with the serializer itself and not through a codec, because DecodeMessage turns a
  // failure into null and the text would be lost. The reader works on the caller's bytes, which
  // outlive it here.
  flutter::ByteBufferStreamReader stream(bytes.data(), bytes.size());
  try {
    serializer.ReadValue(&stream);
  } catch (const flutter::CodecError& error) {
    return error.what();
  }
  return "";
}

// Response record bytes with the given four element bytes and what follows them.
Bytes ResponseWith(const Bytes& count, const Bytes& elements) {
  // The count is passed apart from the elements so that a case can claim 3 or 5 of them, or claim
  // 4 and supply fewer.
  return Join({Hex("82 0C"), count, elements});
}

TEST(BridgeCodec, RecordBodiesReadDirectlyDecodeAsThroughTheirFieldLists) {
  // Static because the codec is given the serializer's address and uses it on every later call.
  static const FieldListSerializer reference;
  const flutter::StandardMessageCodec& through_lists =
      flutter::StandardMessageCodec::GetInstance(&reference);
  const Bytes small = Hex(kSmallOptionsHex);
  const Bytes name = Hex("07 01 78");
  const Bytes no_flag_no_extras = Hex("00 0D 00");
  // decodes states the expected outcome for itself. Comparing the readers only with each other
  // would pass a case that all of them wrongly refuse or wrongly accept.
  struct ReadCase {
    const char* label;
    bool decodes;
    Bytes bytes;
  } cases[] = {
      {"options, small", true, small},
      {"options, unknown code as an optional field", true, OptionsWithElement(4, Hex("83"))},
      {"options, unknown code as a required field", false, OptionsWithElement(0, Hex("83"))},
      {"options, large integer digits as a field", true, OptionsWithElement(5, Hex("05 02 31 41"))},
      {"options, 3-byte text size", true,
       OptionsWithElement(1, Join({Hex("07 FE 00 01"), Bytes(256, 'a')}))},
      {"options, an integer as a field", false, OptionsWithElement(6, Hex("03 01 00 00 00"))},
      {"options, a record as a field", false, OptionsWithElement(7, small)},
      {"options, a list as a required field", false, OptionsWithElement(3, Hex("0C 01 83"))},
      {"options, wrong field then unknown codes", false,
       Join({Hex("81 0C 0F 00 07 00 07 00 07 00"), Bytes(10, 0x00), Hex("84")})},
      {"options, 16 elements, the last ones ignored", true,
       Join({Hex("81 0C 10 07 00 07 00 07 00 07 00"), Bytes(10, 0x00), Hex("06 00 00"),
             Hex("00 00 00 00 00 00 F8 3F 0D 01 83 83")})},
      {"options, extra element a bad record", false,
       Join({Hex("81 0C 0F 07 00 07 00 07 00 07 00"), Bytes(10, 0x00), Hex("81 00")})},
      {"options, 13 elements", false,
       Join({Hex("81 0C 0D 07 00 07 00 07 00 07 00"), Bytes(9, 0x00)})},
      {"options, empty body", false, Hex("81 0C 00")},
      {"options, body an unknown code", false, Hex("81 83")},
      {"options, body a map", false, Hex("81 0D 01 83 83")},
      {"options, count beyond the bytes", false, Hex("81 0C 0E 07 00")},
      {"options, count beyond the bytes that the next element leaves", false,
       Hex("0C 02 81 0C 05 83 83 83 83 00")},
      {"options, text size beyond the bytes", false, OptionsWithElement(0, Hex("07 05 61"))},
      {"options, cut inside", false, Hex("81 0C 0E 07 00 07")},
      {"response, small", true, ResponseWith(Hex("04"), Join({name, small, no_flag_no_extras}))},
      {"response, flag true", true, ResponseWith(Hex("04"), Join({name, small, Hex("01 0D 00")}))},
      {"response, flag false", true, ResponseWith(Hex("04"), Join({name, small, Hex("02 0D 00")}))},
      {"response, flag an unknown code", true,
       ResponseWith(Hex("04"), Join({name, small, Hex("85 0D 00")}))},
      {"response, flag a string", false,
       ResponseWith(Hex("04"), Join({name, small, Hex("07 00 0D 00")}))},
      {"response, extras with entries", true,
       ResponseWith(Hex("04"), Join({name, small, Hex("00 0D 02 07 01 64 06 00 00 00"),
                                     Hex("00 00 00 00 00 00 F8 3F 83"), small}))},
      {"response, extras a list", false,
       ResponseWith(Hex("04"), Join({name, small, Hex("00 0C 00")}))},
      {"response, cut after the extras' type byte", false,
       ResponseWith(Hex("04"), Join({name, small, Hex("00 0D")}))},
      {"response, name null", false,
       ResponseWith(Hex("04"), Join({Hex("00"), small, no_flag_no_extras}))},
      {"response, name an unknown code", false,
       ResponseWith(Hex("04"), Join({Hex("83"), small, no_flag_no_extras}))},
      {"response, name as large integer digits", true,
       ResponseWith(Hex("04"), Join({Hex("05 01 31"), small, no_flag_no_extras}))},
      {"response, options null", false,
       ResponseWith(Hex("04"), Join({name, Hex("00"), no_flag_no_extras}))},
      {"response, options an unknown code", false,
       ResponseWith(Hex("04"), Join({name, Hex("83"), no_flag_no_extras}))},
      {"response, options a response", false,
       ResponseWith(Hex("04"),
                    Join({name, ResponseWith(Hex("04"), Join({name, small, no_flag_no_extras})),
                          no_flag_no_extras}))},
      {"response, name null and options a response", false,
       ResponseWith(
           Hex("04"),
           Join({Hex("00"), ResponseWith(Hex("04"), Join({name, small, no_flag_no_extras})),
                 no_flag_no_extras}))},
      {"response, options a bad record", false,
       ResponseWith(Hex("04"), Join({name, OptionsWithElement(2, Hex("00")), Hex("83 0D 00")}))},
      {"response, options a plain list", false,
       ResponseWith(Hex("04"), Join({name, Hex("0C 00"), no_flag_no_extras}))},
      {"response, 5 elements", true,
       ResponseWith(Hex("05"), Join({name, small, no_flag_no_extras, Hex("84")}))},
      {"response, 3 elements", false, ResponseWith(Hex("03"), Join({name, small, Hex("00")}))},
      {"response, body an unknown code", false, Hex("82 83")},
      {"response, cut after the options", false, ResponseWith(Hex("04"), Join({name, small}))},
      {"records nested too deep", false, RecordChain(300)},
      {"a record's fields at the deepest level allowed", true, Join({InLists(253), small})},
      {"a record's fields one level deeper", false, Join({InLists(254), small})},
      {"records inside lists and maps", true,
       Join({Hex("0C 03"), small, Hex("0D 01 07 01 6B"),
             ResponseWith(Hex("04"), Join({name, small, no_flag_no_extras})), Hex("0C 01"),
             small})},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Unknown type codes read as null and print a line, so the captured text shows which ones a
    // reader met and how many. GoogleTest allows one capture at a time, so each must be collected
    // before the next begins.
    testing::internal::CaptureStderr();
    auto expected = through_lists.DecodeMessage(c.bytes);
    std::string expected_lines = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    auto decoded = BridgeCodec().DecodeMessage(c.bytes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected_lines);
    // Read from a stream other than the codec's own buffer.
    testing::internal::CaptureStderr();
    auto plain = keldan::test::DecodePlain(PigeonInternalCodecSerializer::GetInstance(), c.bytes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected_lines);
    // These three must hold before the values are compared: once all pointers agree with decodes,
    // a non-null result means that expected can be dereferenced as well.
    ASSERT_EQ(decoded != nullptr, c.decodes);
    ASSERT_EQ(expected != nullptr, c.decodes);
    ASSERT_EQ(plain != nullptr, c.decodes);
    // A body is refused with the text that its field list is refused with.
    testing::internal::CaptureStderr();
    // The lines printed during these two reads are captured only to keep them out of the test's
    // output. They were compared above, so the text is dropped.
    std::string failure = ReadFailure(PigeonInternalCodecSerializer::GetInstance(), c.bytes);
    std::string expected_failure = ReadFailure(reference, c.bytes);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure, expected_failure);
    if (decoded != nullptr) {
      EXPECT_EQ(*decoded, *expected);
    }
    if (plain != nullptr) {
      EXPECT_EQ(*plain, *expected);
    }
  }
}

// A map key whose comparisons are counted: one sits at every level of a
// nested value and shows how often a comparison of the whole reaches it.
struct CountedKey {
  int level;
};
// Counts across the whole program run, so a test must set it to zero just before the comparisons
// it measures.
int counted_comparisons = 0;
int ThreeWayCompare(const CountedKey& a, const CountedKey& b) {
  ++counted_comparisons;
  // Gives 1, 0 or -1: level 3 against level 1 is 1 - 0 = 1. Subtracting two truth values cannot
  // overflow, as subtracting the levels could.
  return (a.level > b.level) - (a.level < b.level);
}

// A response whose extras hold the response of the level below and a counted
// key, depth levels deep.
CoreInitializeResponse NestedResponses(int depth) {
  // The innermost response has no counted key, so depth is exactly the number of counted keys in
  // the result, and a depth of 0 gives a plain response.
  CoreInitializeResponse response = ResponseFor("x", SmallOptions());
  for (int level = 1; level <= depth; ++level) {
    CoreInitializeResponse outer = ResponseFor("x", SmallOptions());
    // The inner response is a key of the map and not a value, so ordering the outer response has
    // to order the inner one. It is moved in, and the variable gets the outer response at the end
    // of the step.
    outer.extras.emplace(CustomEncodableValue(std::move(response)), EncodableValue());
    outer.extras.emplace(CustomEncodableValue(CountedKey{level}), EncodableValue());
    response = std::move(outer);
  }
  return response;
}

// The bytes of a map whose two keys are the same response, the extras of each
// level holding the next: decoding it compares the two keys.
Bytes TwoKeysOfNestedResponses(int depth) {
  Bytes response =
      ResponseWith(Hex("04"), Join({Hex("07 01 78"), Hex(kSmallOptionsHex), Hex("00 0D 00")}));
  for (int level = 1; level <= depth; ++level) {
    // Each step wraps the previous bytes once, as the single key of an extras map with a null
    // value, and adds 34 bytes. The innermost response takes 33, so 60 levels make 2073 bytes per
    // key, and the message grows in step with the depth.
    response = ResponseWith(Hex("04"), Join({Hex("07 01 78"), Hex(kSmallOptionsHex),
                                             Hex("00 0D 01"), response, Hex("00")}));
  }
  return Join({Hex("0D 02"), response, Hex("00"), response, Hex("00")});
}

TEST(BridgeRecords, ComparingNestedRecordsReachesEachLevelOnce) {
  // Equality, ordering both ways and a map insertion of an equal key (two
  // lookups): five whole comparisons, each reaching every level's key once,
  // however deep.
  for (int depth = 1; depth <= 64; depth *= 2) {
    SCOPED_TRACE(depth);
    const EncodableValue a{CustomEncodableValue(NestedResponses(depth))};
    const EncodableValue b{CustomEncodableValue(NestedResponses(depth))};
    // Reset after both values are built, since filling their maps compares keys as well.
    counted_comparisons = 0;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    // The first entry goes into an empty map. Adding the equal key b then asks for the order both
    // ways, which gives the last two of the five comparisons. At depth 64 the total is 320.
    EncodableMap map{{a, EncodableValue()}};
    map.emplace(b, EncodableValue());
    EXPECT_EQ(map.size(), 1u);
    ASSERT_EQ(counted_comparisons, 5 * depth);
  }
  // The same records from the wire: the two keys are found equal.
  auto decoded = BridgeCodec().DecodeMessage(TwoKeysOfNestedResponses(60));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(std::get<EncodableMap>(*decoded).size(), 1u);
}

// 0x83 is 131, the number in the line. Unlike an unreadable record body, an unknown code is not a
// failure: the result is a message that holds null, not a null pointer.
TEST(BridgeCodec, UnknownCodeAtTheTopIsANullMessageWithOneLine) {
  testing::internal::CaptureStderr();
  auto decoded = BridgeCodec().DecodeMessage(Hex("83"));
  EXPECT_EQ(WithoutCarriageReturns(testing::internal::GetCapturedStderr()),
            "Unknown type in StandardCodecSerializer::ReadValueOfType: 131\n");
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->IsNull());
}

TEST(BridgeCodec, OtherCustomValuesAreWrittenAsNullWithOneLine) {
  testing::internal::CaptureStderr();
  // WrapError spells a FlutterError out as a list, but here it is put in as a custom value, which
  // the serializer has no record type for. Encoding still succeeds with null in its place, so the
  // bytes equal those of a success without a result.
  Bytes bytes = Encode(WrapResult(EncodableValue(CustomEncodableValue(FlutterError("c")))));
  EXPECT_EQ(WithoutCarriageReturns(testing::internal::GetCapturedStderr()),
            "Unhandled custom type in StandardCodecSerializer::WriteValue. "
            "Custom types require codec extensions.\n");
  EXPECT_EQ(bytes, Hex("0C 01 00"));
}

TEST(BridgeEnvelopes, ErrorFromTextHasTextThenErrorThenNull) {
  // The empty text and the one with a NUL must go into the envelope unchanged, so neither may be
  // treated as a missing message or cut short.
  for (const std::string& text :
       {std::string(), std::string("bad variant access"), std::string("nul\0inside", 10)}) {
    EncodableValue envelope = WrapError(text);
    EXPECT_EQ(envelope, EncodableValue(EncodableList{EncodableValue(text), EncodableValue("Error"),
                                                     EncodableValue()}));
  }
}

TEST(BridgeEnvelopes, ErrorOrHoldsOneSide) {
  ErrorOr<CoreInitializeResponse> success(ResponseFor("a", SmallOptions()));
  ErrorOr<CoreInitializeResponse> failure(FlutterError("no-app", "App could not be created"));
  EXPECT_FALSE(success.has_error());
  EXPECT_EQ(success.value().name, "a");
  EXPECT_TRUE(failure.has_error());
  EXPECT_EQ(failure.error().code, "no-app");
  // Asking for the side that is not held must throw, not return a default value. These checks use
  // the outcomes in place, so they have to come before the moves below.
  EXPECT_THROW(failure.value(), flutter::CodecError);
  EXPECT_THROW(success.error(), flutter::CodecError);
  // An outcome given up hands its value over to be moved from.
  EXPECT_THROW(std::move(failure).value(), flutter::CodecError);
  // Moving out leaves success without a usable value, so nothing reads it after this line.
  CoreInitializeResponse taken = std::move(success).value();
  EXPECT_EQ(taken, ResponseFor("a", SmallOptions()));
}

// Records the handler of each channel, as the engine's messenger would.
class HandlerTable : public flutter::BinaryMessenger {
 public:
  // Does nothing: the channel test only receives messages, so nothing sent from this side needs to
  // arrive.
  void Send(const std::string&, const uint8_t*, size_t, flutter::BinaryReply) const override {}
  void SetMessageHandler(const std::string& channel,
                         flutter::BinaryMessageHandler handler) override {
    // A second handler for the same channel replaces the first. The map is public so that the test
    // can call a handler directly, as if a message had come in.
    handlers[channel] = std::move(handler);
  }
  std::map<std::string, flutter::BinaryMessageHandler> handlers;
};

TEST(BridgeChannel, UndecodableRecordGetsOneEmptyReply) {
  HandlerTable messenger;
  flutter::BasicMessageChannel<> channel(&messenger, "bridge.initializeApp", &BridgeCodec());
  int handled = 0;
  channel.SetMessageHandler(
      [&](const EncodableValue&, const flutter::MessageReply<EncodableValue>& reply) {
        // Counts calls so that the test can tell a reply from this handler from one the channel
        // sends by itself when decoding fails.
        ++handled;
        reply(WrapResult(EncodableValue()));
      });
  std::vector<Bytes> replies;
  auto record_reply = [&](const uint8_t* reply, size_t size) {
    // Copies the reply, since the pointer need not stay valid after the callback returns. An empty
    // reply is kept as an empty vector, so it still counts as a reply.
    replies.emplace_back(reply, reply + size);
  };
  // An argument list whose first element, "a", is well formed and whose second is an options
  // record with true as element 9. The fault sits deep in the message, yet the handler must not be
  // given the readable part.
  Bytes bad = Join({Hex("0C 02 07 01 61"), OptionsWithElement(9, Hex("01"))});
  testing::internal::CaptureStderr();
  messenger.handlers.at("bridge.initializeApp")(bad.data(), bad.size(), record_reply);
  EXPECT_EQ(WithoutCarriageReturns(testing::internal::GetCapturedStderr()),
            "Unable to decode message on channel bridge.initializeApp\n");
  // Exactly one reply, and an empty one: without any, the sender would wait for ever. The handler
  // must not have run.
  EXPECT_EQ(replies, std::vector<Bytes>{Bytes()});
  EXPECT_EQ(handled, 0);

  // The same channel then gets a readable message, which shows that the failure left it working.
  // replies now holds two entries, so the last one is compared.
  Bytes good = Join({Hex("0C 02 07 01 61"), Hex(kSmallOptionsHex)});
  messenger.handlers.at("bridge.initializeApp")(good.data(), good.size(), record_reply);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(replies.back(), Hex("0C 01 00"));
}

}  // namespace
}  // namespace firebase_core_windows
