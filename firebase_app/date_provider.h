// Today's date as a UTC day string ("%Y-%m-%d").
#ifndef FIREBASE_APP_DATE_PROVIDER_H_
#define FIREBASE_APP_DATE_PROVIDER_H_

#include <string>

namespace firebase {
namespace heartbeat {

class DateProvider {
 public:
  virtual ~DateProvider() = default;
  virtual std::string CurrentDay() const = 0;
};

// Reads the system clock.
class DateProviderImpl : public DateProvider {
 public:
  std::string CurrentDay() const override;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_DATE_PROVIDER_H_
