# What `cmake --install` puts where, and the Debian package CPack makes of it (`cpack -G DEB` in
# the build folder). The layout is the one the program looks in, relative to its own folder
# (framework/AssetFolder.h, app/Frontends.cpp):
#   bin/tanglewire                                       the program
#   lib/tanglewire/tanglewire-desktop.so                 the window's backend, opened on demand
#   share/tanglewire/                                    the content (assets/)
#   share/applications/, share/metainfo/, share/icons/   the desktop's entry, catalogue and icons
set(TW_DIST ${PROJECT_SOURCE_DIR}/dist)

install(TARGETS tanglewire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TW_DESKTOP)
  install(TARGETS tw_desktop_module LIBRARY DESTINATION ${TW_INSTALL_MODULE_DIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${TW_INSTALL_DATA_DIR})

install(FILES ${TW_DIST}/${TW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TW_DIST}/${TW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256 512)
  install(FILES ${TW_DIST}/icons/tanglewire-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${TW_APP_ID}.png)
endforeach()
install(FILES ${TW_DIST}/icons/tanglewire.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TW_APP_ID}.svg)

# The Debian package. Its library dependencies are read from the installed program and module by
# dpkg-shlibdeps; what is opened by name at run time is added by hand: the DejaVu font the text is
# drawn in (found through fontconfig), and OpenGL, which SDL and libepoxy load themselves: the
# GL and EGL dispatchers with Mesa's GLX, EGL and DRI drivers behind them (without them a fresh
# system says "Could not initialize OpenGL / GLES library").
set(CPACK_PACKAGE_NAME tanglewire)
set(CPACK_PACKAGE_VENDOR "Tanglewire")
set(CPACK_PACKAGE_CONTACT "Tanglewire developers <tanglewire@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger 3D rope puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
  "Each level is a tangle of physically simulated ropes: drag a rope's end from socket to socket
until no rope touches another, then plug each freed cable into a node of its own colour, and the
level's picture lights up. Twenty-six levels, then endless generated ones.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-dejavu-core, libgl1, libegl1, libglx-mesa0, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
