// Equality and ordering of the bridge's records, field by field.
#include "firebase_core/records.h"

namespace firebase_core_windows {

bool operator==(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return FieldValues(a) == FieldValues(b);
}

bool operator<(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return FieldValues(a) < FieldValues(b);
}

bool operator==(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return FieldValues(a) == FieldValues(b);
}

bool operator<(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return FieldValues(a) < FieldValues(b);
}

}  // namespace firebase_core_windows
