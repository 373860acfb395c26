# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it (scripts/check_package.sh builds and checks it).
#   bin/orvocad                                    the program
#   share/orvocad/                                 what ships with it (resources/data/:
#                                                  tips.txt, Library/, texture/), found
#                                                  by the program as <bin>/../share/orvocad
#   share/applications/orvocad.desktop             the menu entry, with the file types
#   share/mime/packages/orvocad.xml                the type of .ovd and .kdw drawings
#   share/icons/hicolor/<size>/apps/orvocad.png    the icon (and scalable/apps/orvocad.svg)
include(GNUInstallDirs)

install(TARGETS orvocad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ORVO_SHARED)
    # A build with shared layers (the test build) installs them beside.
    install(TARGETS orvo_platform orvo_model orvo_view orvo_shell
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvocad)
    set_target_properties(orvocad PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/orvocad")
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvocad)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/orvocad.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/orvocad-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME orvocad.xml)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/orvocad.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME orvocad.png)
endforeach()

# The package's runtime dependencies: packaging/depends.txt, one Debian
# package a line (the one list; scripts/setup.sh is the one list of what the
# build needs).
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/depends.txt orvo_depends REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/depends.txt)
list(TRANSFORM orvo_depends STRIP)
list(JOIN orvo_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_PACKAGE_NAME orvocad)
set(CPACK_PACKAGE_VENDOR OrvoCAD)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D drafting and vector drawing, with simple 3D surfaces")
set(CPACK_PACKAGE_DESCRIPTION
    "Lines, curves, text, dimensions, blocks, layers and constraints; DXF, SVG,\nPDF, PNG and JPEG exchange; a command line, a local MCP server for AI agents\nand D-Bus automation.")
set(CPACK_PACKAGE_CONTACT "OrvoCAD <packages@orvocad.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package is the installer the online update hands a new version to: its
# record share/orvocad/install.json tells the program it was installed so
# (a plain `cmake --install` writes none, and leaves updates off).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/install_record.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
