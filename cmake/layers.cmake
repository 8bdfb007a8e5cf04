# How the sources compile: unity batches, then one target per layer.
# --- unity builds --------------------------------------------------------------
# Source files compiled eight to a unit take well under half the time: most
# of each file is the headers it shares with its neighbours. A helper of the
# same name in two files of one target is then a compile error: give it a
# name of its own (or share it). 0 compiles each file on its own, which
# rebuilds less after a one-file change.
set(LUMINABEL_UNITY_BATCH 8 CACHE STRING "Source files compiled together in one unit (0: each on its own)")
# Files that reach Xlib (through SDL_syswm.h) compile alone: its macros
# (None, Status, Bool, ...) would break whatever follows them in a unit.
set_source_files_properties(src/platform/desktop/video_driver.cpp src/platform/desktop/wayland_frame.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(LUMINABEL_UNITY_BATCH GREATER 0)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${LUMINABEL_UNITY_BATCH})
  # GCC takes a coroutine frame in an included file for a type that leaks an
  # unnamed one; in a unit of several files every file is included.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# --- layers -------------------------------------------------------------------
# Each layer is a target that compiles against its own view of src/: a folder
# in the build tree holding links to the source folders of that layer only.
# A layer sees its own view and the views of the layers it links, so an
# include across an edge that is not in docs/architecture.md is not found.
set(LAYER_VIEWS ${CMAKE_BINARY_DIR}/layers)
file(REMOVE_RECURSE ${LAYER_VIEWS})

# luminabel_layer(NAME FOLDERS... FILES... LINKS...): the library NAME is
# built from the .cpp files of FOLDERS (with their subfolders) and FILES,
# paths under src/; its view shows FOLDERS and the headers among FILES at the
# same paths; LINKS are the layers (and libraries) it builds on, public unless
# a PRIVATE comes before them.
function(luminabel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "FOLDERS;FILES;LINKS")
  set(view ${LAYER_VIEWS}/${name})
  set(sources)
  foreach(folder ${L_FOLDERS})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(path ${L_FILES})
    if(path MATCHES "\\.cpp$")
      list(APPEND sources ${CMAKE_SOURCE_DIR}/src/${path})
    else()
      get_filename_component(parent ${view}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${view}/${path} SYMBOLIC)
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  file(MAKE_DIRECTORY ${view})
  target_include_directories(${name} PUBLIC ${view})
  target_compile_options(${name} PRIVATE ${LUMINABEL_WARNINGS} ${LUMINABEL_FUZZ_COVERAGE})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
endfunction()

# The engine: scene tree, runtime, routines, tweens, input, mixer,
# resources, the script driver and the service interfaces; no SDL.
luminabel_layer(luminabel_engine FOLDERS platform/engine
  LINKS nlohmann_json::nlohmann_json PkgConfig::PNG PRIVATE PkgConfig::ZLIB PkgConfig::SNDFILE)

# What the desktop offers behind the engine's interfaces: storage, gallery,
# share sheet, cameras, notifications, picture files.
luminabel_layer(luminabel_services FOLDERS platform/services
  LINKS luminabel_engine PRIVATE PkgConfig::GLIB PkgConfig::LIBV4L2 PkgConfig::JPEG PkgConfig::WEBP)
# The web address share posts link to; none unless given (the environment
# variable LUMINABEL_SHARE_LINK overrides it at run time).
set(LUMINABEL_SHARE_LINK "" CACHE STRING "Web address that share posts link to (empty: none)")
set_property(SOURCE src/platform/services/share_link.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS LUMINABEL_SHARE_LINK="${LUMINABEL_SHARE_LINK}")

# Virtual time, scripted input, silent sound, in-memory services.
luminabel_layer(luminabel_headless FOLDERS platform/headless LINKS luminabel_services)

# Drawing the scene with SDL2, on screen or into a picture.
luminabel_layer(luminabel_render FOLDERS platform/render
  LINKS luminabel_engine PkgConfig::SDL2 PkgConfig::FONTCONFIG)

# The window, audio device, input and the desktop's own services.
luminabel_layer(luminabel_desktop FOLDERS platform/desktop
  LINKS luminabel_render luminabel_services PkgConfig::LIBNOTIFY PRIVATE PkgConfig::WAYLAND)
# SDL asks a program that links the window for its own "Vulkan loader"
# (WaylandFrame: a Wayland window drawn without GL).
target_link_options(luminabel_desktop INTERFACE -Wl,--export-dynamic-symbol=vkGetInstanceProcAddr)

# The app's own rules that the subsystems and the alarm agent share: the
# heroines' codes, the alarm clips' names, voice packs, the data folder, the
# ring cap. The engine and the backends never see them.
luminabel_layer(luminabel_rules FOLDERS rules LINKS luminabel_engine)

# The alarm agent: its rules and schedule file, then a driver for each
# backend beside them.
file(GLOB AGENT_FILES RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS src/agent/*.h src/agent/*.cpp)
luminabel_layer(luminabel_agent FILES ${AGENT_FILES} LINKS luminabel_rules)
luminabel_layer(luminabel_agent_headless FOLDERS agent/headless LINKS luminabel_agent luminabel_headless)
luminabel_layer(luminabel_agent_desktop FOLDERS agent/desktop LINKS luminabel_agent luminabel_desktop)

# The widgets and the guarded-access helpers: written against the engine
# only, so a widget cannot reach up to a manager; what it needs is handed in.
luminabel_layer(luminabel_ui FOLDERS ui util LINKS luminabel_engine)

# The subsystems: every folder of src/ but platform/, rules/, ui/, util/,
# agent/ and scene/, so a new subsystem folder joins by being there.
file(GLOB SRC_ENTRIES LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS src/*)
set(SUBSYSTEM_FOLDERS)
foreach(entry ${SRC_ENTRIES})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${entry} AND NOT entry MATCHES "^(platform|rules|ui|util|agent|scene)$")
    list(APPEND SUBSYSTEM_FOLDERS ${entry})
  endif()
endforeach()
luminabel_layer(luminabel_subsystems FOLDERS ${SUBSYSTEM_FOLDERS} LINKS luminabel_ui luminabel_rules)

# The main scene: builds and wires the subsystems' objects.
luminabel_layer(luminabel_scene FOLDERS scene LINKS luminabel_subsystems)
