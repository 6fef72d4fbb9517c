// Today's date as a UTC day string ("%Y-%m-%d"). Tests replace the clock with
// a provider of their own that gives a fixed day.
#ifndef FIREBASE_APP_DATE_PROVIDER_H_
#define FIREBASE_APP_DATE_PROVIDER_H_

#include <ctime>
#include <string>

namespace firebase {
namespace heartbeat {

class DateProvider {
 public:
  virtual ~DateProvider() = default;
  // Today's day string, for example "2024-03-07". May be called from any thread.
  virtual std::string CurrentDay() const = 0;
};

// Reads the system clock and gives the UTC date (not local time). Gives the
// empty string when the clock cannot be turned into a calendar date.
class DateProviderImpl : public DateProvider {
 public:
  std::string CurrentDay() const override;
};

// The calendar date of utc as "%Y-%m-%d" in the classic locale.
std::string FormatDay(const std::tm& utc);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_DATE_PROVIDER_H_
