// The scenario application's script: the text file that lists the platform
// messages to send, and the hexadecimal forms of its replies file. Pure: no
// operating system calls, so it also builds and is tested natively.
#ifndef KELDAN_APPS_SCENARIO_SCENARIO_SCRIPT_H_
#define KELDAN_APPS_SCENARIO_SCENARIO_SCRIPT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scenario_app {

// One step of a scenario, run in file order.
struct ScenarioStep {
  enum class Kind {
    kRequest,   // send `message` on `channel`, wait for its reply
    kWait,      // sleep `wait_ms`
    kRender,    // submit a frame that shows `text`
    kWaitFile,  // wait until the file at `text` (a Windows path) exists
  };
  Kind kind = Kind::kRequest;
  std::string channel;
  std::vector<uint8_t> message;
  uint32_t wait_ms = 0;
  std::string text;
};

struct Scenario {
  std::vector<ScenarioStep> steps;
  // "@no-frame": the first frame is never rendered, so the window stays hidden.
  bool render_first_frame = true;
  // "@keep-open": the window is not asked to close after the last step.
  bool close_when_done = true;
  // "@timing": every reply (or timeout) line is followed by a TimeLine, and
  // the last step by a SpanLine.
  bool timing = false;

  size_t RequestCount() const;
};

// Longest "@wait" accepted, in milliseconds.
constexpr uint32_t kMaxWaitMs = 600000;

// Parses a scenario file. One entry per line:
//   CHANNEL HEX        a request (HEX may be empty and may hold blanks between bytes)
//   @wait N            sleep N milliseconds
//   @render TEXT       submit a frame that shows TEXT ("\n" stands for a line break)
//   @wait-file PATH    wait until PATH exists
//   @no-frame          render no first frame (anywhere in the file)
//   @keep-open         leave the window open at the end (anywhere in the file)
//   @timing            add a "TIME" line after each reply and a "SPAN" line at
//                      the end (anywhere in the file); the answers are then
//                      written to the replies file in batches, before every
//                      other step and at the end
// Blank lines and lines starting with '#' are skipped; a trailing '\r' is
// dropped. Gives false and a message "line N: ..." for the first bad line.
bool ParseScenario(std::string_view text, Scenario* scenario, std::string* error);

// The paths given by "--scenario=PATH" and "--replies=PATH"; empty when absent.
// Other arguments are ignored; a repeated option takes its last value.
struct ScenarioArguments {
  std::string scenario_path;
  std::string replies_path;
};
ScenarioArguments ParseScenarioArguments(int argc, const char* const* argv);

// Lines of the replies file, each without its line end.
std::string ArgumentLine(std::string_view argument);  // "ARG <hex>"
// "<channel> <hex>", or "<channel> EMPTY" for an empty reply.
std::string ReplyLine(std::string_view channel, const uint8_t* data, size_t size);
// The same line with its line end, added to the end of *text.
void AppendReplyLine(std::string_view channel, const uint8_t* data, size_t size,
                     std::string* text);
std::string TimeoutLine(std::string_view channel);    // "<channel> TIMEOUT"
std::string ErrorLine(std::string_view text);         // "ERROR <text>"
// "TIME <channel> <microseconds>": how long the request on channel waited for
// its reply (or its timeout), written only under "@timing".
std::string TimeLine(std::string_view channel, uint64_t microseconds);
// The same line with its line end, added to the end of *text.
void AppendTimeLine(std::string_view channel, uint64_t microseconds, std::string* text);
// "SPAN <requests> <microseconds>": how many requests were sent, and the time
// from sending the first of them to the reply (or timeout) of the last,
// written after the last step only under "@timing". The replies file is
// written inside that time, so the span less the TIME lines' sum is what the
// application itself spent between requests.
std::string SpanLine(size_t requests, uint64_t microseconds);

// One line of a replies file, read back.
struct RepliesLine {
  enum class Kind {
    kArgument,  // "ARG <hex>": `bytes` is one argument the application got
    kReply,     // "<channel> <hex>" or "<channel> EMPTY": `bytes` is the reply
    kTimeout,   // "<channel> TIMEOUT"
    kError,     // "ERROR <text>"
    kTime,      // "TIME <channel> <microseconds>"
    kSpan,      // "SPAN <requests> <microseconds>"
  };
  Kind kind = Kind::kReply;
  std::string channel;
  std::vector<uint8_t> bytes;
  std::string text;
  uint64_t microseconds = 0;
  uint64_t requests = 0;  // kSpan
};

// Reads one line (without its line end; a trailing '\r' is dropped) as the
// lines above write it. False, with *line unchanged, for a line of no known
// form (bad hex, no channel, a number out of range).
bool ParseRepliesLine(std::string_view text, RepliesLine* line);

}  // namespace scenario_app

#endif  // KELDAN_APPS_SCENARIO_SCENARIO_SCRIPT_H_
