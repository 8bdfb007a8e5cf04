# Benchmarks: measured in the main build only.
# --- benchmarks --------------------------------------------------------------
# Measured in the main build only; the other builds leave them out.
option(LUMINABEL_BENCHMARKS "Build the benchmarks" ON)
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
if(BENCH_SOURCES AND LUMINABEL_BENCHMARKS)
  add_executable(luminabel_bench ${BENCH_SOURCES})
  # Each benchmark file sets up a stage of its own, under the same names.
  set_target_properties(luminabel_bench PROPERTIES UNITY_BUILD OFF)
  target_compile_options(luminabel_bench PRIVATE ${LUMINABEL_WARNINGS})
  target_compile_definitions(luminabel_bench PRIVATE LUMINABEL_ASSET_DIR="${LUMINABEL_ASSET_DIR}")
  target_link_libraries(luminabel_bench PRIVATE luminabel_scene luminabel_agent_headless luminabel_agent_desktop benchmark::benchmark benchmark::benchmark_main)
endif()
if(LUMINABEL_BENCHMARKS)
  # The Wayland figures' yardstick (bench/desktop_figures.py).
  add_executable(wayland_tick bench/wayland_tick/wayland_tick.cpp)
  target_compile_options(wayland_tick PRIVATE ${LUMINABEL_WARNINGS})
  target_link_libraries(wayland_tick PRIVATE luminabel_desktop)
endif()
