# The app's texts are Japanese in the code and are their own message ids;
# po/en.po holds the English. Its catalog is compiled by msgfmt when en.po
# changes (not on every build), into the build tree where the app looks
# beside its binary, and installed as share/locale/LANG/LC_MESSAGES/luminabel.mo.
# `cmake --build B --target pot` regenerates po/luminabel.pot with xgettext.
set(LUMINABEL_TEXT_DOMAIN luminabel)
set(LUMINABEL_LANGUAGES en)
set(LUMINABEL_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
find_program(MSGFMT msgfmt REQUIRED)
find_program(XGETTEXT xgettext)

set(catalogs)
foreach(lang ${LUMINABEL_LANGUAGES})
  set(mo ${LUMINABEL_LOCALE_DIR}/${lang}/LC_MESSAGES/${LUMINABEL_TEXT_DOMAIN}.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMINABEL_LOCALE_DIR}/${lang}/LC_MESSAGES
    COMMAND ${MSGFMT} --check --output-file=${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Message catalog ${lang}"
    VERBATIM)
  list(APPEND catalogs ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(catalogs ALL DEPENDS ${catalogs})

# Every text the code marks: Tr, TrC (with a context), TrNoop (defined in
# one place, shown in another).
set(LUMINABEL_TEXT_KEYWORDS Tr TrC:1c,2 TrNoop TrNoopC:1c,2)
list(TRANSFORM LUMINABEL_TEXT_KEYWORDS PREPEND --keyword= OUTPUT_VARIABLE keyword_options)
if(XGETTEXT)
  file(GLOB_RECURSE pot_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  list(SORT pot_sources)
  add_custom_target(pot
    COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword= ${keyword_options} --add-comments=TRANSLATORS: --sort-by-file --no-wrap
            --package-name=luminabel --package-version=${PROJECT_VERSION}
            --msgid-bugs-address=luminabel@mimozakobo.jp
            --output=${CMAKE_SOURCE_DIR}/po/${LUMINABEL_TEXT_DOMAIN}.pot ${pot_sources}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Regenerating po/${LUMINABEL_TEXT_DOMAIN}.pot"
    VERBATIM)
endif()
