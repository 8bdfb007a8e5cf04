# Fails, naming the files and the command that fixes them, when a C++ file
# under src/, tests/, bench/ or fuzz/ differs from what .clang-format makes of it.
#   cmake -DCLANG_FORMAT=clang-format -DSOURCE_DIR=. -P check_format.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*:[0-9]+:[0-9]+: error" places "${output}")
  set(unformatted)
  foreach(place ${places})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" path "${place}")
    file(RELATIVE_PATH path ${SOURCE_DIR} ${path})
    list(APPEND unformatted ${path})
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  list(JOIN unformatted " " names)
  message(FATAL_ERROR "not in the house format: ${names}\nfix with: clang-format -i ${names}\n${output}")
endif()
