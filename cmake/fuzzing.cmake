# The fuzz entry points, their libFuzzer programs and the fuzz target.
# --- fuzz targets ------------------------------------------------------------
# The entry points live in one library: the regular tests replay the seed
# corpus and every finding through them, and with LUMINABEL_FUZZ each gets a
# libFuzzer program. `cmake --build B --target fuzz` runs each program for
# LUMINABEL_FUZZ_SECONDS on a copy of its corpus; findings go to B/fuzz-findings.
add_library(luminabel_fuzz_targets STATIC fuzz/targets.cpp)
target_include_directories(luminabel_fuzz_targets PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(luminabel_fuzz_targets PRIVATE ${LUMINABEL_WARNINGS} ${LUMINABEL_FUZZ_COVERAGE})
target_link_libraries(luminabel_fuzz_targets PUBLIC luminabel_scene luminabel_agent luminabel_services)
# A target per seed corpus folder; the replay test checks they match the code's table.
file(GLOB LUMINABEL_FUZZ_TARGETS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/fuzz/corpus CONFIGURE_DEPENDS
  fuzz/corpus/*)
if(LUMINABEL_FUZZ)
  set(fuzz_runs)
  foreach(name ${LUMINABEL_FUZZ_TARGETS})
    add_executable(fuzz_${name} fuzz/fuzz_main.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE LUMINABEL_FUZZ_TARGET="${name}")
    target_compile_options(fuzz_${name} PRIVATE ${LUMINABEL_WARNINGS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE luminabel_fuzz_targets
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,luminabel_sanitizer_options>")
    list(APPEND fuzz_runs
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz-corpus/${name}
      COMMAND $<TARGET_FILE:fuzz_${name}> -max_total_time=${LUMINABEL_FUZZ_SECONDS} -seed=${LUMINABEL_FUZZ_SEED}
              -print_final_stats=1
              -malloc_limit_mb=512 -timeout=10 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-findings/${name}-
              ${CMAKE_BINARY_DIR}/fuzz-corpus/${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  endforeach()
  add_custom_target(fuzz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz-findings
    ${fuzz_runs}
    COMMENT "Fuzzing each target for ${LUMINABEL_FUZZ_SECONDS} s"
    USES_TERMINAL)
  foreach(name ${LUMINABEL_FUZZ_TARGETS})
    add_dependencies(fuzz fuzz_${name})
  endforeach()
endif()
