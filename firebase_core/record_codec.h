// The bridge's records on the wire, read and written straight from and into
// the records, without the field lists that ToFieldList and FromFieldList
// build: the same bytes, and the same outcome for every input, at a fraction
// of the allocations. Used by PigeonInternalCodecSerializer; internal to the
// bridge's codec.
#ifndef FIREBASE_CORE_RECORD_CODEC_H_
#define FIREBASE_CORE_RECORD_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "messages.h"

namespace firebase_core_windows {
namespace record_codec {

constexpr uint8_t kCoreFirebaseOptionsType = 129;
constexpr uint8_t kCoreInitializeResponseType = 130;

// Standard type codes that the record reader and writer handle themselves.
constexpr uint8_t kNullType = 0;
constexpr uint8_t kTrueType = 1;
constexpr uint8_t kFalseType = 2;
constexpr uint8_t kStringType = 7;
constexpr uint8_t kListType = 12;
constexpr uint8_t kMapType = 13;

constexpr size_t kOptionsFieldCount = 14;
constexpr size_t kResponseFieldCount = 4;

constexpr char kInvalidSubscript[] = "invalid vector subscript";

// The options' fields in the order of their field list.
inline constexpr std::string CoreFirebaseOptions::*kRequiredFields[] = {
    &CoreFirebaseOptions::api_key, &CoreFirebaseOptions::app_id,
    &CoreFirebaseOptions::messaging_sender_id, &CoreFirebaseOptions::project_id};
inline constexpr std::optional<std::string> CoreFirebaseOptions::*kOptionalFields[] = {
    &CoreFirebaseOptions::option_4,  &CoreFirebaseOptions::database_url,
    &CoreFirebaseOptions::storage_bucket, &CoreFirebaseOptions::option_7,
    &CoreFirebaseOptions::tracking_id, &CoreFirebaseOptions::option_9,
    &CoreFirebaseOptions::option_10, &CoreFirebaseOptions::option_11,
    &CoreFirebaseOptions::option_12, &CoreFirebaseOptions::option_13};
constexpr size_t kRequiredFieldCount = std::size(kRequiredFields);
static_assert(kRequiredFieldCount + std::size(kOptionalFields) == kOptionsFieldCount);

template <typename Options, typename Visit, size_t... kRequired, size_t... kOptional>
void VisitFields(Options& options, Visit& visit, std::index_sequence<kRequired...>,
                 std::index_sequence<kOptional...>) {
  (visit(options.*kRequiredFields[kRequired]), ...);
  (visit(options.*kOptionalFields[kOptional]), ...);
}

// Calls visit on each of the options' fields in the order of their field
// list, unrolled: a loop over the tables above costs a load per field.
template <typename Options, typename Visit>
void ForEachField(Options& options, Visit&& visit) {
  VisitFields(options, visit, std::make_index_sequence<std::size(kRequiredFields)>(),
              std::make_index_sequence<std::size(kOptionalFields)>());
}


// The value of a record of type 129 or 130 whose type byte has been read,
// read through serializer (so that records nested in it are read too).
flutter::EncodableValue ReadOptionsValue(const PigeonInternalCodecSerializer& serializer,
                                         flutter::ByteStreamReader* stream);
flutter::EncodableValue ReadResponseValue(const PigeonInternalCodecSerializer& serializer,
                                          flutter::ByteStreamReader* stream);

// Writes the record's type byte and field list.
void WriteRecord(const PigeonInternalCodecSerializer& serializer,
                 const CoreFirebaseOptions& options, flutter::ByteStreamWriter* stream);
void WriteRecord(const PigeonInternalCodecSerializer& serializer,
                 const CoreInitializeResponse& response, flutter::ByteStreamWriter* stream);

}  // namespace record_codec
}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_RECORD_CODEC_H_
