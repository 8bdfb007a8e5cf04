# Read by CPack: a package from a tree built for another prefix would start a
# binary that looks for its assets, and an agent entry that names a binary,
# where the package puts none.
if(NOT CPACK_LUMINABEL_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR "luminabel: the package needs a tree configured with "
    "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} (this one has ${CPACK_LUMINABEL_INSTALL_PREFIX})")
endif()
