# Compiles a file holding one include with the include path of a layer and
# checks that the header is found (EXPECT=found) or is not (EXPECT=missing).
#   cmake -DCXX=c++ -DLAYER=name -DINCLUDES="dir|dir" -DHEADER=scene/main_scene.h
#         -DEXPECT=missing -DWORK=dir -P check_include.cmake
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${dirs})
  list(APPEND flags -I${dir})
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(source ${WORK}/${LAYER}_${EXPECT}_${stem}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} ${flags} ${source} RESULT_VARIABLE result ERROR_VARIABLE output)

string(FIND "${output}" "${HEADER}" named)
if(EXPECT STREQUAL "missing")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} is reachable, but this layer must not include it")
  elseif(named EQUAL -1 OR NOT output MATCHES "No such file|not found")
    message(FATAL_ERROR "the compiler failed for another reason than a missing ${HEADER}:\n${output}")
  endif()
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should be reachable from this layer:\n${output}")
endif()
