# What `cmake --install` puts where, and the Debian package of it
# (`cmake --build B --target package`, from a tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr). The desktop entry, the icons and the
# AppStream metainfo share one application ID.
include(GNUInstallDirs)
set(LUMINABEL_APP_ID jp.mimozakobo.Luminabel)
set(LUMINABEL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(dist_files)

# --- files made at build time -------------------------------------------------
# The icon in the theme's usual sizes, drawn from the app icon's SVG.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(LUMINABEL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_svg ${LUMINABEL_ASSET_DIR}/icon/luminabel.svg)
foreach(size ${LUMINABEL_ICON_SIZES})
  set(png ${LUMINABEL_DIST_DIR}/icons/${size}x${size}/${LUMINABEL_APP_ID}.png)
  # The SVG is made by the assets target from the UI generator.
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMINABEL_DIST_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS assets ${CMAKE_SOURCE_DIR}/assets/ui/build.py
    VERBATIM)
  list(APPEND dist_files ${png})
endforeach()

# The man page and the Debian changelog, compressed as Debian keeps them.
foreach(pair "luminabel.1:luminabel.1.gz" "luminabel.ja.1:ja/luminabel.1.gz" "changelog:changelog.gz")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 gz)
  add_custom_command(OUTPUT ${LUMINABEL_DIST_DIR}/${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMINABEL_DIST_DIR}/ja
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/dist/${source} > ${LUMINABEL_DIST_DIR}/${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${source})
  list(APPEND dist_files ${LUMINABEL_DIST_DIR}/${gz})
endforeach()

# The software centre's screenshots, taken by the app itself on virtual time.
file(GLOB_RECURSE asset_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.py)
set(shots ${LUMINABEL_DIST_DIR}/screenshots/clock.png ${LUMINABEL_DIST_DIR}/screenshots/menu.png)
file(MAKE_DIRECTORY ${LUMINABEL_DIST_DIR}/screenshots)  # the script writes into its working folder
add_custom_command(OUTPUT ${shots}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LUMINABEL_DIST_DIR}/screenshot-data
  COMMAND $<TARGET_FILE:luminabel> --headless ${CMAKE_SOURCE_DIR}/dist/screenshots.txt
          --assets ${LUMINABEL_ASSET_DIR} --data-dir ${LUMINABEL_DIST_DIR}/screenshot-data
          --trace ${LUMINABEL_DIST_DIR}/screenshots.trace
  WORKING_DIRECTORY ${LUMINABEL_DIST_DIR}/screenshots
  DEPENDS luminabel assets ${CMAKE_SOURCE_DIR}/dist/screenshots.txt ${asset_sources}
  COMMENT "Screenshots for the software centre"
  VERBATIM)
list(APPEND dist_files ${shots})
add_custom_target(dist_files ALL DEPENDS ${dist_files})

# --- install -------------------------------------------------------------------
install(TARGETS luminabel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${LUMINABEL_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/luminabel/assets
  PATTERN ".stamp" EXCLUDE)
install(FILES ${shots} DESTINATION ${CMAKE_INSTALL_DATADIR}/luminabel/screenshots)
install(FILES dist/${LUMINABEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${LUMINABEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${LUMINABEL_ICON_SIZES})
  install(FILES ${LUMINABEL_DIST_DIR}/icons/${size}x${size}/${LUMINABEL_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${LUMINABEL_APP_ID}.svg)
install(FILES ${LUMINABEL_DIST_DIR}/luminabel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LUMINABEL_DIST_DIR}/ja/luminabel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES dist/copyright ${LUMINABEL_DIST_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The alarm agent starts with the user's session, so an alarm rings after a
# reboot without the app being opened. Sessions read /etc/xdg/autostart; a
# prefix outside /usr gets its own etc/xdg/autostart (point
# LUMINABEL_AUTOSTART_DIR at ~/.config/autostart for a per-user install).
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/|$)")
  set(autostart_default /etc/xdg/autostart)
else()
  set(autostart_default ${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart)
endif()
set(LUMINABEL_AUTOSTART_DIR ${autostart_default} CACHE PATH "Where the alarm agent's autostart entry is installed")
set(LUMINABEL_INSTALL_BIN ${CMAKE_INSTALL_FULL_BINDIR}/luminabel)
set(LUMINABEL_AUTOSTART_ENTRY ${CMAKE_BINARY_DIR}/${LUMINABEL_APP_ID}.AlarmAgent.desktop)
configure_file(dist/${LUMINABEL_APP_ID}.AlarmAgent.desktop.in ${LUMINABEL_AUTOSTART_ENTRY} @ONLY)
install(FILES ${LUMINABEL_AUTOSTART_ENTRY} DESTINATION ${LUMINABEL_AUTOSTART_DIR})

# --- the Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME luminabel)
set(CPACK_PACKAGE_VENDOR "ミモザ工房")
set(CPACK_PACKAGE_CONTACT "ミモザ工房 <luminabel@mimozakobo.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "character alarm clock")
set(CPACK_PACKAGE_DESCRIPTION
  "One of four heroines stands over a full-screen clock: she announces the time
by voice, wakes you with her alarm voice on the weekdays you choose and greets
you on your birthday. A small agent rings the alarm while the window is
closed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://mimozakobo.jp/luminabel/")
# The libraries it links come from dpkg-shlibdeps; what it only finds at run
# time is named here: the font it draws with, xdg-open for sharing, the
# title bar SDL draws on Wayland desktops that draw none, and a desktop that
# shows notifications.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipaexfont-gothic, xdg-utils, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "notification-daemon")
# The autostart entry is the admin's to change or switch off: dpkg keeps
# their edit, and a purge removes it.
set(LUMINABEL_CONFFILES ${CMAKE_BINARY_DIR}/debian/conffiles)
file(WRITE ${LUMINABEL_CONFFILES} "${LUMINABEL_AUTOSTART_DIR}/${LUMINABEL_APP_ID}.AlarmAgent.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${LUMINABEL_CONFFILES})
# Checked when the package is made: the paths built into the binary and the
# autostart entry must be the ones the package installs.
set(CPACK_LUMINABEL_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_prefix_check.cmake)
include(CPack)
