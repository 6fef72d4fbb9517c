// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The embedding library's C interface: engine, view controller and view.
// Unless a comment says otherwise, call these on the thread that created the
// engine (the platform thread, which runs the window's message loop).
#ifndef PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_WINDOWS_H_
#define PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_WINDOWS_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include "flutter_export.h"
#include "flutter_messenger.h"
#include "flutter_plugin_registrar.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FlutterDesktopViewController* FlutterDesktopViewControllerRef;
typedef struct FlutterDesktopEngine* FlutterDesktopEngineRef;

// What the engine is created from. The paths are used as given; relative paths
// resolve against the working directory.
typedef struct {
  const wchar_t* assets_path;
  const wchar_t* icu_data_path;
  const wchar_t* aot_library_path;
  // UTF-8; null or empty runs the application's default entry point.
  const char* dart_entrypoint;
  int dart_entrypoint_argc;
  // UTF-8 strings; null when dart_entrypoint_argc is 0.
  const char** dart_entrypoint_argv;
  int32_t option_0;
  int32_t option_1;
  int32_t option_2;
} FlutterDesktopEngineProperties;

typedef void (*VoidCallback)(void* user_data);

// Gives null when the asset folder or the ICU data file is missing.
FLUTTER_EXPORT FlutterDesktopEngineRef
FlutterDesktopEngineCreate(const FlutterDesktopEngineProperties* engine_properties);

// Only for an engine that no view controller owns.
FLUTTER_EXPORT bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine);

// Starts the application without a view. Gives false when the application
// library cannot be loaded or is already running.
FLUTTER_EXPORT bool FlutterDesktopEngineRun(FlutterDesktopEngineRef engine,
                                            const char* entry_point);

FLUTTER_EXPORT void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine);

FLUTTER_EXPORT FlutterDesktopPluginRegistrarRef
FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine, const char* plugin_name);

FLUTTER_EXPORT FlutterDesktopMessengerRef
FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine);

FLUTTER_EXPORT FlutterDesktopTextureRegistrarRef
FlutterDesktopEngineGetTextureRegistrar(FlutterDesktopEngineRef engine);

// The callback runs once, on the platform thread, after the next frame is
// presented; it then is forgotten.
FLUTTER_EXPORT void FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopEngineRef engine,
                                                             VoidCallback callback,
                                                             void* user_data);

// Takes ownership of the engine, creates its view (a child window of the given
// physical size) and runs the application if it is not running yet. Gives null,
// and destroys the engine, when the engine is null or the application library
// cannot be loaded.
FLUTTER_EXPORT FlutterDesktopViewControllerRef
FlutterDesktopViewControllerCreate(int width, int height, FlutterDesktopEngineRef engine);

// Destroys the view and the engine.
FLUTTER_EXPORT void FlutterDesktopViewControllerDestroy(FlutterDesktopViewControllerRef controller);

FLUTTER_EXPORT FlutterDesktopEngineRef
FlutterDesktopViewControllerGetEngine(FlutterDesktopViewControllerRef controller);

FLUTTER_EXPORT FlutterDesktopViewRef
FlutterDesktopViewControllerGetView(FlutterDesktopViewControllerRef controller);

// Asks the engine to present a frame again.
FLUTTER_EXPORT void FlutterDesktopViewControllerForceRedraw(
    FlutterDesktopViewControllerRef controller);

// Offers a message of the top-level window to the engine (and the window-proc
// delegates that plugins registered). Gives true and sets *result when answered.
FLUTTER_EXPORT bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller, HWND hwnd, UINT message, WPARAM wparam,
    LPARAM lparam, LRESULT* result);

FLUTTER_EXPORT HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view);

FLUTTER_EXPORT UINT FlutterDesktopGetDpiForHWND(HWND hwnd);

FLUTTER_EXPORT UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor);

// Re-binds the engine's own output to the process's current standard streams
// (after the host opened a console).
FLUTTER_EXPORT void FlutterDesktopResyncOutputStreams();

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_WINDOWS_H_
