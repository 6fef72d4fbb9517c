# firebase::App, OpenApp and ListApps: the app registry, with the options file
# completing missing options and the heartbeat started for every new app.
add_library(firebase_app_module STATIC src/app.cc src/app_description.cc)
target_include_directories(firebase_app_module PUBLIC include PRIVATE src)
target_link_libraries(firebase_app_module
  PUBLIC firebase_log firebase_library_registry
  PRIVATE firebase_options_file firebase_heartbeat)

keldan_test(NAME firebase_app_module_test
  SOURCES src/app_test.cc src/app_description_test.cc
  LIBS firebase_app_module firebase_testing)
target_include_directories(firebase_app_module_test PRIVATE src)

keldan_test(NAME firebase_log_test
  SOURCES src/log_test.cc src/library_registry_test.cc
  LIBS firebase_log firebase_library_registry firebase_testing)
target_include_directories(firebase_log_test PRIVATE src)
