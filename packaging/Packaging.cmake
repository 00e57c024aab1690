# Installing Velora as a desktop program, and its Debian package (cpack -G DEB).
#
#   bin/                         velora, velora-db, velora-report and the menu's launcher
#   lib/velora/modules/          the sound module velora loads on its first sound
#   share/applications/          the desktop entry (Exec: the launcher, found on PATH)
#   share/metainfo/              AppStream metainfo
#   share/icons/hicolor/         the icon as SVG and as PNG in every usual size
#   share/man/man1/              the manual pages
#   share/doc/velora/            the copyright file and the package's changelog (Debian's names)

include(GNUInstallDirs)

set(VELORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELORA_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(VELORA_APP_ID tr.com.velora.Velora)
set(VELORA_ICON_SIZES 16 24 32 48 64 128 256)

target_compile_definitions(velora_app PRIVATE VELORA_VERSION="${PROJECT_VERSION}")

install(TARGETS velora velora-db velora-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${VELORA_PACKAGING_DIR}/velora-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELORA_PACKAGING_DIR}/${VELORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The release in the metainfo and the manual pages' headers carry the project's version.
configure_file(${VELORA_PACKAGING_DIR}/${VELORA_APP_ID}.metainfo.xml
               ${VELORA_PACKAGING_OUT}/${VELORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${VELORA_PACKAGING_OUT}/${VELORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian keeps manual pages compressed; -n leaves the time out, so builds stay identical.
find_program(VELORA_GZIP gzip REQUIRED)
set(velora_man_pages)
foreach(page velora velora-db velora-report velora-launcher)
  configure_file(${VELORA_PACKAGING_DIR}/man/${page}.1 ${VELORA_PACKAGING_OUT}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${VELORA_PACKAGING_OUT}/man/${page}.1.gz
                     COMMAND ${VELORA_GZIP} -9nkf ${VELORA_PACKAGING_OUT}/man/${page}.1
                     DEPENDS ${VELORA_PACKAGING_OUT}/man/${page}.1 VERBATIM)
  list(APPEND velora_man_pages ${VELORA_PACKAGING_OUT}/man/${page}.1.gz)
endforeach()
install(FILES ${velora_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The PNG icons are rendered from the SVG at build time, so there is one drawing to keep.
install(FILES ${VELORA_PACKAGING_DIR}/velora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(VELORA_RSVG_CONVERT rsvg-convert)
set(velora_icons)
if(VELORA_RSVG_CONVERT)
  foreach(size ${VELORA_ICON_SIZES})
    set(png ${VELORA_PACKAGING_OUT}/icons/${size}x${size}/velora.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORA_PACKAGING_OUT}/icons/${size}x${size}
                       COMMAND ${VELORA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${VELORA_PACKAGING_DIR}/velora.svg
                       DEPENDS ${VELORA_PACKAGING_DIR}/velora.svg VERBATIM)
    list(APPEND velora_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert (Debian: librsvg2-bin) not found: the PNG icons are not made; run setup.sh")
endif()

# Debian's names and forms: the copyright file in its machine-readable format, the changelog
# compressed as the manual pages are. The package's version is the changelog's latest entry,
# so the two cannot disagree.
set(VELORA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/velora)
set(velora_changelog ${VELORA_PACKAGING_DIR}/changelog.Debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velora_changelog})
file(STRINGS ${velora_changelog} velora_changelog_top LIMIT_COUNT 1)
if(NOT velora_changelog_top MATCHES "^velora \\(([^)]+)-([^)-]+)\\) ")
  message(FATAL_ERROR "${velora_changelog}: the first line is no entry 'velora (VERSION-REVISION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${velora_changelog}: the latest entry is for ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for this version")
endif()
set(VELORA_DEBIAN_REVISION ${CMAKE_MATCH_2})
add_custom_command(OUTPUT ${VELORA_PACKAGING_OUT}/changelog.Debian.gz
                   COMMAND ${VELORA_GZIP} -9nc ${velora_changelog} > ${VELORA_PACKAGING_OUT}/changelog.Debian.gz
                   DEPENDS ${velora_changelog})
install(FILES ${VELORA_PACKAGING_DIR}/copyright ${VELORA_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION ${VELORA_DOC_DIR})
install(FILES ${VELORA_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME velora)

add_custom_target(velora_packaging ALL
                  DEPENDS ${velora_man_pages} ${velora_icons} ${VELORA_PACKAGING_OUT}/changelog.Debian.gz)

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; what Qt loads as
# plugins it cannot see, so those packages are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velora)
set(CPACK_PACKAGE_VENDOR "Velora")
set(CPACK_PACKAGE_CONTACT "Velora <info@velora.com.tr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse, annotate and print Turkey's administrative divisions")
# Debian wants the description's lines within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Velora shows Turkey's provinces, districts and sub-districts in one window\nwith Turkish texts: lists and a search box, details with formatted\ndescriptions, editable grids, printed reports with a preview and three\ncolour skins. velora-db makes and imports the data file, velora-report\nwrites or prints the reports without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELORA_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velora.com.tr")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libmdb3 is looked up when an Access file is opened, not linked, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, libqt6svg6, fonts-liberation2, libmdb3")
# Qt's PostgreSQL driver (and with it libpq) only for databases on a server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqt6sql6-psql")
include(CPack)
