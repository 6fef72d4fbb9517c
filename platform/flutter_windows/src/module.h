// The embedding library's own module handle, for its window classes.
#ifndef FLUTTER_WINDOWS_SRC_MODULE_H_
#define FLUTTER_WINDOWS_SRC_MODULE_H_

#include <windows.h>

namespace embedding {

HINSTANCE ModuleHandle();

}  // namespace embedding

#endif  // FLUTTER_WINDOWS_SRC_MODULE_H_
