# The build rule that embeds the maker's images (cmake -P). Each image is copied first, and the
# copy is checked and embedded, so what was checked is what gets embedded. An image that does
# not match stops the build and leaves no generated source behind.
#
#   -DOUT=<generated .cpp> -DWRITER=<FirmwareImageWriter> -DSTAGING=<folder>
#   -DIMAGES=<three files> -DSIZES=<three sizes> -DHASHES=<three SHA-256>, each joined by "|"
include(${CMAKE_CURRENT_LIST_DIR}/FirmwareCheck.cmake)

foreach(list IMAGES SIZES HASHES)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

file(REMOVE ${OUT})
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
set(staged)
foreach(image size hash IN ZIP_LISTS IMAGES SIZES HASHES)
  get_filename_component(name ${image} NAME)
  if(NOT EXISTS ${image})
    message(FATAL_ERROR "Firmware image ${image} is missing; nothing is embedded")
  endif()
  file(COPY_FILE ${image} ${STAGING}/${name})
  qor_check_firmware_image(${STAGING}/${name} ${image} ${size} ${hash}
    "it changed after configuring and is not embedded (reconfigure once the folder holds the images and the SHA256SUMS that belong together)")
  list(APPEND staged ${STAGING}/${name})
endforeach()
execute_process(COMMAND ${WRITER} ${OUT} ${staged} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "FirmwareImageWriter failed (${status}); nothing is embedded")
endif()
file(REMOVE_RECURSE ${STAGING})
