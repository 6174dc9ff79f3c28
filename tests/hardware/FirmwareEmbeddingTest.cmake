# The maker's images are checked when they are embedded, at every build: a build of the firmware
# folder with a folder of images, then one image changed after configuring.
#   cmake -DSOURCE_DIR=<repository> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCXX=<compiler> -P <this>
set(images ${WORK}/images)
set(build ${WORK}/build)
set(generated ${build}/firmware/FirmwareImages.cpp)
file(REMOVE_RECURSE ${WORK})

function(write_image name size fill)
  string(REPEAT "${fill}" ${size} bytes)
  file(WRITE ${images}/${name} "${bytes}")
endfunction()

# expect(<what> <condition...>)
function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "FAILED: ${what}")
  endif()
endfunction()

function(build_source out_status out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target qor_firmware_source
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_status} ${status} PARENT_SCOPE)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")  # messages come wrapped
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

write_image(Vessa25.bin 37716 "a")
write_image(Vessa49.bin 37756 "b")
write_image(Vessa61.bin 37768 "c")
set(sums "")
foreach(name Vessa25.bin Vessa49.bin Vessa61.bin)
  file(SHA256 ${images}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${images}/SHA256SUMS "${sums}")
file(WRITE ${images}/VERSION "0.4.1\n")
file(WRITE ${WORK}/project/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\nproject(firmware_embedding CXX)\n"
  "add_subdirectory(${SOURCE_DIR}/firmware firmware)\n")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/project -B ${build} -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DQOR_FIRMWARE_DIR=${images}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
expect("configuring with matching images: ${output}" status EQUAL 0)

build_source(status output)
expect("building with matching images: ${output}" status EQUAL 0)
expect("the images were embedded" EXISTS ${generated})
file(STRINGS ${generated} flag REGEX "s_bPlaceholderImages = false")
expect("the maker's images are not flagged as placeholders" flag)

# One byte changed, the size kept: the build fails, says why, and embeds nothing.
write_image(Vessa49.bin 37755 "b")
file(APPEND ${images}/Vessa49.bin "x")
build_source(status output)
expect("building with a changed image must fail" NOT status EQUAL 0)
string(FIND "${output}" "images/Vessa49.bin does not match its SHA-256 in SHA256SUMS" at)
expect("the failure names the image and the checksum: ${output}" at GREATER -1)
string(FIND "${output}" "not embedded" at)
expect("the failure says the image is not embedded: ${output}" at GREATER -1)
expect("no generated source is left behind" NOT EXISTS ${generated})

# The image as it was: the build embeds it again.
write_image(Vessa49.bin 37756 "b")
build_source(status output)
expect("building with the image restored: ${output}" status EQUAL 0)
expect("the restored images were embedded" EXISTS ${generated})
file(REMOVE_RECURSE ${WORK})
