# Makes the release package: a zip of what a user ships, read from the
# runnable bundle, with stripped binaries. Run by the keldan_package target:
#   cmake -DBUNDLE_DIR=... -DOUTPUT=.../keldan-1.2.4+1.zip -DTOP=keldan-1.2.4+1
#         -DSTRIP=x86_64-w64-mingw32-strip -DWORK_DIR=... -P package.cmake
# The zip holds one folder TOP with the bundle's programs (*.exe) and
# libraries (*.dll) and its data folder (flutter_assets, icudtl.dat, app.so);
# anything else that lies in the bundle folder (an options file, a log) is
# left out.
foreach(name BUNDLE_DIR OUTPUT TOP STRIP WORK_DIR)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "package.cmake needs -D${name}=...")
  endif()
endforeach()

foreach(required keldan.exe data/app.so data/icudtl.dat data/flutter_assets)
  if(NOT EXISTS ${BUNDLE_DIR}/${required})
    message(FATAL_ERROR "the bundle in ${BUNDLE_DIR} has no ${required}: build the bundle first")
  endif()
endforeach()

set(stage ${WORK_DIR}/${TOP})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${stage}/data)

file(GLOB programs LIST_DIRECTORIES false ${BUNDLE_DIR}/*.exe ${BUNDLE_DIR}/*.dll)
file(COPY ${programs} DESTINATION ${stage})
file(COPY ${BUNDLE_DIR}/data/app.so ${BUNDLE_DIR}/data/icudtl.dat ${BUNDLE_DIR}/data/flutter_assets
  DESTINATION ${stage}/data)

file(GLOB binaries ${stage}/*.exe ${stage}/*.dll)
list(APPEND binaries ${stage}/data/app.so)
foreach(binary ${binaries})
  execute_process(COMMAND ${STRIP} --strip-all ${binary} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stripping ${binary} failed")
  endif()
endforeach()

file(REMOVE ${OUTPUT})
file(GLOB_RECURSE entries RELATIVE ${WORK_DIR} ${stage}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip -- ${entries}
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "writing ${OUTPUT} failed")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
