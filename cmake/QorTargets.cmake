# Helpers shared by the folder CMakeLists: one static library per source folder and one
# GoogleTest program per test folder, both picking up their files by glob so that adding a
# class needs no CMake edit.

# Every .cpp under the current source folder, less those under the given subfolders.
function(_qor_glob_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir IN LISTS ARGN)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" prefix "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    list(FILTER sources EXCLUDE REGEX "^${prefix}")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# qor_add_library(<target> [EXCLUDE_DIRS <subdirs...>] [PUBLIC_LIBS <libs...>] [PRIVATE_LIBS <libs...>])
# Builds every .cpp under the current source folder, except under EXCLUDE_DIRS, into a static
# library; src/ is the include root, so headers are included as "gp/symbol.h".
function(qor_add_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE_DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  _qor_glob_sources(sources ${ARG_EXCLUDE_DIRS})
  if(NOT sources)
    # A folder that holds only headers so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# qor_add_tests(<target> LABEL <label> LIBS <libs...> [SOURCES <files...>] [EXCLUDE_DIRS <subdirs...>]
#               [ENVIRONMENT <VAR=value...>])
# Without SOURCES, every .cpp under the current folder, except under EXCLUDE_DIRS, is part of
# the test program. ENVIRONMENT is set for every test of the program (not for listing them).
function(qor_add_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS;SOURCES;EXCLUDE_DIRS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    _qor_glob_sources(sources ${ARG_EXCLUDE_DIRS})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Images a test leaves for a person to look at go under the build (support/PngWriter.h).
  target_compile_definitions(${target} PRIVATE QOR_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                               QOR_TEST_IMAGES_DIR="${PROJECT_BINARY_DIR}/test-images")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# qor_compile_catalog(<out.mo> <in.po> [ENDIANNESS little|big])
# Compiles a message catalog with msgfmt, checking it; the caller depends on <out.mo>.
function(qor_compile_catalog out po)
  cmake_parse_arguments(ARG "" "ENDIANNESS" "" ${ARGN})
  find_program(QOR_MSGFMT msgfmt REQUIRED)
  set(options --check)
  if(ARG_ENDIANNESS)
    list(APPEND options --endianness=${ARG_ENDIANNESS})
  endif()
  get_filename_component(folder ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${QOR_MSGFMT} ${options} -o ${out} ${po}
    DEPENDS ${po}
    COMMENT "Compiling ${po}"
    VERBATIM)
endfunction()

# qor_add_fuzzer(<target> SOURCES <files...> LIBS <libs...>)
# A libFuzzer program; its seed corpus is fuzz/corpus/<target>/ (committed, small, valid inputs).
# scripts/test runs each one for a bounded time on a scratch copy of its corpus.
function(qor_add_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QOR_FUZZERS ${target})
endfunction()
