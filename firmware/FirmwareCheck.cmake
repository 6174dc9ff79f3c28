# Checks of the maker's firmware images, shared by the configure step and the build rule that
# embeds them (EmbedFirmware.cmake).

# qor_firmware_expected_sha256(<out> <SHA256SUMS file> <image file name>)
# The SHA-256 that the list gives for the file name (sha256sum's text or binary form); stops
# when the list has no such line.
function(qor_firmware_expected_sha256 out sums name)
  file(STRINGS ${sums} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9a-fA-F]+)[ \t]+\\*?(.+)$" AND CMAKE_MATCH_2 STREQUAL name)
      string(LENGTH "${CMAKE_MATCH_1}" length)
      if(length EQUAL 64)
        string(TOLOWER "${CMAKE_MATCH_1}" hash)
        set(${out} ${hash} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "QOR_FIRMWARE_DIR: ${sums} gives no SHA-256 for ${name}")
endfunction()

# qor_check_firmware_image(<file> <image it stands for> <size> <sha256> <what the failure means>)
# Stops, naming the image and what was found, when the file does not have that size and that
# SHA-256.
function(qor_check_firmware_image file image size sha256 consequence)
  get_filename_component(name ${image} NAME)
  file(SIZE ${file} actual)
  if(NOT actual EQUAL size)
    message(FATAL_ERROR "Firmware image ${image} has ${actual} bytes, ${name} must have ${size}; ${consequence}")
  endif()
  file(SHA256 ${file} hash)
  if(NOT hash STREQUAL sha256)
    message(FATAL_ERROR "Firmware image ${image} does not match its SHA-256 in SHA256SUMS "
                        "(expected ${sha256}, found ${hash}); ${consequence}")
  endif()
endfunction()
