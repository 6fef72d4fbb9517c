# The client wrapper's engine side: engine, view controller, view, registrars
# and the binary messenger over the embedding library (Windows only).
if(WIN32)
  add_library(flutter_wrapper STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/src/binary_messenger_impl.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/src/flutter_engine.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/src/flutter_view_controller.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/src/plugin_registrar.cc)
  target_include_directories(flutter_wrapper PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(flutter_wrapper PUBLIC flutter_windows flutter_codec)

  keldan_test(NAME flutter_wrapper_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/embedding_wrapper_test.cc
    LIBS flutter_wrapper user32)
  # The test copies the test application and needs it built first.
  add_dependencies(flutter_wrapper_test flutter_windows_test_app)
endif()
