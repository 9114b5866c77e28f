# What `cmake --install` puts in place, and the Debian package made of it with CPack
# (scripts/make-package.sh builds it; scripts/checks/package.sh checks it):
#
#   bin/padsmith, bin/padsmith-cli
#   share/applications/padsmith.desktop            the editor's desktop entry
#   share/icons/hicolor/{scalable,256x256}/apps/   its icon (scripts/make_app_icon.py draws it)
#   share/mime/packages/padsmith.xml               .zkprj and .zkb for the desktop's MIME database
#   share/man/man1/padsmith{,-cli}.1               made at build time from each program's --help

include(GNUInstallDirs)

set(PADSMITH_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

# A man page from a program's --help (cmake/ManPage.cmake), built with the program.
function(padsmith_man_page program)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
                -DVERSION=${PROJECT_VERSION} -DOUTPUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
        DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
        COMMENT "Man page of ${program} from its --help"
        VERBATIM)
    add_custom_target(${program}_man_page ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(TARGETS padsmith-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
padsmith_man_page(padsmith-cli)
install(FILES ${PADSMITH_DESKTOP_DIR}/padsmith-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME padsmith.xml)

if(PADSMITH_APP)
    install(TARGETS padsmith RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    padsmith_man_page(padsmith)
    install(FILES ${PADSMITH_DESKTOP_DIR}/padsmith.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PADSMITH_DESKTOP_DIR}/padsmith.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PADSMITH_DESKTOP_DIR}/padsmith.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()

# ---------------------------------------------------------------------------
# The Debian package. Its dependencies come from the libraries the binaries link
# (dpkg-shlibdeps), plus those the framework opens by name at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME padsmith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of instruments for the Zelko electronic-drum module")
set(CPACK_PACKAGE_DESCRIPTION
    "padsmith builds custom instruments for the Zelko electronic-drum sound module from\n"
    "44.1 kHz WAV and AIFF samples: velocity layers and round robins, levelled layers and\n"
    "computed velocities, projects (.zkprj) and the module's instrument files (.zkb).\n"
    "padsmith-cli does the same work from scripts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(PADSMITH_PACKAGE_MAINTAINER "padsmith developers <padsmith@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${PADSMITH_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_LICENSE GPL-3)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The framework loads these X11 extensions with dlopen, so dpkg-shlibdeps cannot see them; and it
# draws its text with the fonts it finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxext6, libxrender1, libxrandr2, libxinerama1, libxcursor1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
