// The base of every plugin object that a plugin registrar owns.
#ifndef FLUTTER_PLUGIN_H_
#define FLUTTER_PLUGIN_H_

namespace flutter {

// A plugin lives as long as the registrar that owns it; the registrar deletes
// it through this base.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

}  // namespace flutter

#endif  // FLUTTER_PLUGIN_H_
