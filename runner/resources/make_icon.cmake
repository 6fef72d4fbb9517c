# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Draws the application icon, a white "K" on a rounded blue square, at the six
# sizes the icon group carries and packs them as 32-bit PNG images into one
# .ico file. Run with cmake -P and
#   -DCONVERT=<ImageMagick convert> -DICOTOOL=<icotool> -DWORK_DIR=<dir> -DOUTPUT=<file.ico>
# The letter is drawn as a polygon, not text, so no font is needed. The images
# carry no time (ImageMagick writes the time of drawing otherwise), so that
# every build makes the same icon.
foreach(var CONVERT ICOTOOL WORK_DIR OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_icon.cmake needs -D${var}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR})
set(raw_args)
foreach(size 16 32 48 64 128 256)
  set(png ${WORK_DIR}/icon-${size}.png)
  execute_process(
    COMMAND ${CONVERT} -size 256x256 xc:none
      -fill "#1F5FBF" -draw "roundrectangle 0,0 255,255 48,48"
      -fill white
      -draw "polygon 66,56 104,56 104,114 154,56 200,56 136,126 204,200 158,200 112,146 104,155 104,200 66,200"
      -resize ${size}x${size}
      -define png:exclude-chunks=date,time
      PNG32:${png}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "drawing the ${size} px icon image failed")
  endif()
  list(APPEND raw_args --raw=${png})
endforeach()

execute_process(COMMAND ${ICOTOOL} -c -o ${OUTPUT} ${raw_args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packing the icon failed")
endif()
