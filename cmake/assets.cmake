# The generated assets and the contact sheets drawn from them.
# --- assets: generated from the text sources under assets/ -----------------
# LUMINABEL_SHARED_ASSETS: the assets another tree generated, the same for
# every build type, are used as they are (the test command's extra builds).
set(LUMINABEL_SHARED_ASSETS "" CACHE PATH "Use the generated assets of another build tree instead of generating them")
if(LUMINABEL_SHARED_ASSETS)
  set(LUMINABEL_ASSET_DIR ${LUMINABEL_SHARED_ASSETS})
  # Beside the binary, where it looks first.
  file(CREATE_LINK ${LUMINABEL_SHARED_ASSETS} ${CMAKE_BINARY_DIR}/assets RESULT linked SYMBOLIC)
  add_custom_target(assets)
else()
  set(LUMINABEL_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
  # The generators run when a source of theirs changed, not on every build;
  # each part then remakes only what its own stamp says is stale.
  file(GLOB_RECURSE ASSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  list(FILTER ASSET_SOURCES EXCLUDE REGEX "/__pycache__/|\\.pyc$")
  set(ASSETS_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
  add_custom_command(OUTPUT ${ASSETS_STAMP}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/build.py ${LUMINABEL_ASSET_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${ASSETS_STAMP}
    DEPENDS ${ASSET_SOURCES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Generating pictures, voices and templates"
    USES_TERMINAL)
  add_custom_target(assets ALL DEPENDS ${ASSETS_STAMP})
endif()

# Contact sheet of every character in every cloth and pose, and of the nine
# faces (docs/characters.md).
add_custom_target(contact_sheet
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/chars/contact_sheet.py
          ${LUMINABEL_ASSET_DIR} ${CMAKE_BINARY_DIR}/contact_sheet.png
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Contact sheet of the characters: ${CMAKE_BINARY_DIR}/contact_sheet.png"
  USES_TERMINAL)
add_dependencies(contact_sheet assets)

# The fortune result screen for each of the five fortunes, captured from
# headless runs of the app (docs/characters.md).
add_custom_target(fortune_sheet
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/fortune/contact_sheet.py
          $<TARGET_FILE:luminabel> ${LUMINABEL_ASSET_DIR} ${CMAKE_BINARY_DIR}/fortune_sheet.png
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Contact sheet of the fortune results: ${CMAKE_BINARY_DIR}/fortune_sheet.png"
  USES_TERMINAL)
