// The demo application: the bundle's default stand-in for compiled application
// code. It shows in the window what it got and what it does, then stays until
// the user closes the window. Exports FlutterAppMain.
#include <string>
#include <vector>

#include "app_messenger.h"
#include "demo_report.h"
#include "flutter_app_host.h"

namespace demo_app {
namespace {

void RunDemo(const FlutterAppHost* host, int argc, const char* const* argv) {
  keldan_apps::AppMessenger app(host);
  std::vector<std::string> arguments;
  for (int i = 0; argv != nullptr && i < argc; ++i) arguments.push_back(argv[i] ? argv[i] : "");
  DemoReport report(arguments);
  app.Render(report.Text());
  app.WaitForShutdown();
}

}  // namespace
}  // namespace demo_app

extern "C" __declspec(dllexport) void FlutterAppMain(const FlutterAppHost* host,
                                                     const char* entrypoint, int argc,
                                                     const char* const* argv) {
  (void)entrypoint;
  if (host == nullptr || host->struct_size < sizeof(FlutterAppHost)) return;
  // Nothing may leave the library as an exception.
  try {
    demo_app::RunDemo(host, argc, argv);
  } catch (...) {
  }
}
