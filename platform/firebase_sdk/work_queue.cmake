# firebase::scheduler::WorkQueue: one worker thread per queue. Pure C++, so it
# builds in both the Windows and the native build.
find_package(Threads REQUIRED)
add_library(firebase_scheduler STATIC src/work_queue.cc)
target_include_directories(firebase_scheduler PUBLIC include)
target_link_libraries(firebase_scheduler PUBLIC Threads::Threads)

keldan_test(NAME work_queue_test SOURCES src/work_queue_test.cc LIBS firebase_scheduler)
