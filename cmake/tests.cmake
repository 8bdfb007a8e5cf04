# The test suite, the soak and the build-independent checks.
# --- tests -------------------------------------------------------------------
enable_testing()
# The checks whose answer is the same in every build (the desktop files, the
# layers' edges, the format, the generated assets, the suite in one process)
# run in the main build; the test command's extra builds leave them out.
option(LUMINABEL_BUILD_INDEPENDENT_CHECKS "Add the checks that do not depend on the build type" ON)
if(LUMINABEL_BUILD_INDEPENDENT_CHECKS)

# The installed desktop entries must pass Debian's validator, the metainfo
# AppStream's, and the man page must name every option of --help.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_validates
    COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/dist/${LUMINABEL_APP_ID}.desktop)
  add_test(NAME autostart_entry_validates COMMAND ${DESKTOP_FILE_VALIDATE} ${LUMINABEL_AUTOSTART_ENTRY})
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME metainfo_validates
    COMMAND ${APPSTREAMCLI} validate --no-net ${CMAKE_SOURCE_DIR}/dist/${LUMINABEL_APP_ID}.metainfo.xml)
endif()
add_test(NAME dist_files_match_the_app
  COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:luminabel> -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DAPP_ID=${LUMINABEL_APP_ID} -DVERSION=${PROJECT_VERSION} -DDIST_DIR=${LUMINABEL_DIST_DIR}
    -P ${CMAKE_SOURCE_DIR}/tests/build_checks/check_dist_files.cmake)
# Every shown text has its English, and none is left out of the catalog.
find_program(MSGCMP msgcmp)
if(XGETTEXT AND MSGCMP)
  add_test(NAME translations_complete
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/build_checks/check_translations.py
      ${XGETTEXT} ${MSGCMP} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/po/en.po ${LUMINABEL_TEXT_KEYWORDS})
endif()
endif()
# The test support code, built once for the tests and the soak.
file(GLOB_RECURSE TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(luminabel_test_support STATIC ${TEST_SUPPORT})
target_include_directories(luminabel_test_support PUBLIC tests)
target_compile_options(luminabel_test_support PRIVATE ${LUMINABEL_WARNINGS})
target_compile_definitions(luminabel_test_support PRIVATE LUMINABEL_BINARY="$<TARGET_FILE:luminabel>"
                                                        LUMINABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                        LUMINABEL_LOCALE_DIR="${LUMINABEL_LOCALE_DIR}"
                                                        LUMINABEL_TEXT_DOMAIN="${LUMINABEL_TEXT_DOMAIN}")
target_link_libraries(luminabel_test_support PUBLIC luminabel_scene luminabel_agent_headless luminabel_agent_desktop
  PkgConfig::JPEG PkgConfig::WEBP PkgConfig::ZLIB
  GTest::gtest)

file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS tests/*_test.cpp)
add_executable(luminabel_tests ${TEST_SOURCES})
target_include_directories(luminabel_tests PRIVATE tests ${CMAKE_SOURCE_DIR})
target_compile_options(luminabel_tests PRIVATE ${LUMINABEL_WARNINGS})
# Google Test and the JSON library are most of each test file's compile
# time: precompiled once, with clang. Left out with GCC 12, which over them
# takes std::string copies in the test bodies for overflows (its bugs
# 105329, 105651), and behind a compiler launcher such as ccache, which
# caches no build that uses one.
option(LUMINABEL_TEST_PCH "Precompile the test files' common headers (clang)" ON)
if(LUMINABEL_TEST_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_precompile_headers(luminabel_tests PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <string> <vector>
    <functional> <memory>)
endif()
# GCC 12 at -O3 misreads std::string and initializer lists of strings in the
# test bodies as out-of-bounds or overlapping copies (its bugs 105329, 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(luminabel_tests PRIVATE $<$<CONFIG:Release>:-Wno-array-bounds -Wno-restrict>)
endif()
target_compile_definitions(luminabel_tests PRIVATE
  LUMINABEL_BINARY="$<TARGET_FILE:luminabel>"
  LUMINABEL_ASSET_DIR="${LUMINABEL_ASSET_DIR}"
  LUMINABEL_LOCALE_DIR="${LUMINABEL_LOCALE_DIR}"
  LUMINABEL_TEXT_DOMAIN="${LUMINABEL_TEXT_DOMAIN}"
  LUMINABEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  LUMINABEL_FUZZ_DIR="${CMAKE_SOURCE_DIR}/fuzz")
target_link_libraries(luminabel_tests PRIVATE luminabel_test_support luminabel_fuzz_targets GTest::gtest_main)
if(LUMINABEL_SANITIZE OR LUMINABEL_FUZZ)
  target_link_libraries(luminabel_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,luminabel_sanitizer_options>")
endif()
add_dependencies(luminabel_tests luminabel)
include(GoogleTest)
gtest_discover_tests(luminabel_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "LUMINABEL_ASSETS=${LUMINABEL_ASSET_DIR}")
# The same tests one after another in one process, as a developer runs the
# binary, so that no test leans on a fresh process. Left out: the two suites
# that only drive the built app in child processes, for a minute of real time.
if(LUMINABEL_BUILD_INDEPENDENT_CHECKS)
add_test(NAME luminabel_tests_in_one_process
  COMMAND luminabel_tests --gtest_brief=1 "--gtest_filter=-AlarmAgentSession.*:SettingsKill.*")
set_tests_properties(luminabel_tests_in_one_process PROPERTIES ENVIRONMENT "LUMINABEL_ASSETS=${LUMINABEL_ASSET_DIR}")
endif()

# The soak: thirty simulated days of the built app, a minute or two, so not
# part of the unit suite: `cmake --build B --target soak` (the test command
# runs it in the main build only; the other builds leave it out).
option(LUMINABEL_SOAK "Build the thirty-day soak" ON)
if(LUMINABEL_SOAK)
  add_executable(luminabel_soak tests/soak/soak.cpp)
  target_compile_options(luminabel_soak PRIVATE ${LUMINABEL_WARNINGS})
  target_compile_definitions(luminabel_soak PRIVATE LUMINABEL_BINARY="$<TARGET_FILE:luminabel>"
    LUMINABEL_ASSET_DIR="${LUMINABEL_ASSET_DIR}")
  target_link_libraries(luminabel_soak PRIVATE luminabel_test_support GTest::gtest_main)
  add_dependencies(luminabel_soak luminabel)
  add_custom_target(soak COMMAND luminabel_soak --gtest_color=no COMMENT "Thirty simulated days, twice" USES_TERMINAL)
endif()

if(LUMINABEL_BUILD_INDEPENDENT_CHECKS)
include(cmake/layer_checks.cmake)

# The house format (.clang-format) over every C++ file.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(CLANG_FORMAT)
  add_test(NAME format
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
      -P ${CMAKE_SOURCE_DIR}/tests/build_checks/check_format.cmake)
else()
  message(WARNING "clang-format not found: the format test is left out (apt-get install clang-format)")
endif()

# Python checks of the generated assets.
file(GLOB ASSET_CHECKS RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS assets/*/test_*.py)
foreach(script ${ASSET_CHECKS})
  string(REGEX REPLACE "\\.py$" "" check ${script})
  string(REPLACE "/" "_" name ${check})
  add_test(NAME assets_${name}
    COMMAND ${Python3_EXECUTABLE} -m unittest -v assets/${check}.py
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(assets_${name} PROPERTIES ENVIRONMENT "LUMINABEL_ASSETS=${LUMINABEL_ASSET_DIR}")
endforeach()
endif()
