# Install rules and the Debian package of the game.
#
# `cmake --install` and `cpack -G DEB` share one layout below the prefix:
#   bin/teblin-marquo                                   the launcher players run
#   lib/teblin-marquo/teblin-marquo                     the game program itself
#   share/teblin-marquo/Quillmoor/                      the asset tree, as the build assembled it
#   share/applications/teblin-marquo.desktop            desktop menu entry
#   share/icons/hicolor/128x128/apps/teblin-marquo.png  its icon
#   share/doc/teblin-marquo/README.md
# The program opens "./Quillmoor/..." relative to its working directory; the launcher
# changes into share/teblin-marquo first, so the tree may be installed or unpacked anywhere.
include(GNUInstallDirs)

# Installing and packaging take the build as it stands and build nothing first
# (`tools/setup.sh` builds everything): a package of the game must not depend on
# every test program compiling, and the package test runs CPack on its own build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TM_PACKAGE_NAME teblin-marquo)
set(TM_INSTALL_PROGRAM_DIR lib/${TM_PACKAGE_NAME})  # a private program, not one for PATH
set(TM_INSTALL_ASSET_DIR ${CMAKE_INSTALL_DATADIR}/${TM_PACKAGE_NAME})
set(TM_INSTALL_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

# The menu icon, painted by a small program at build time.
add_executable(teblin-icon ${PROJECT_SOURCE_DIR}/tools/icon/make_icon.cpp)
target_compile_options(teblin-icon PRIVATE -Wall -Wextra)
target_link_libraries(teblin-icon PRIVATE PkgConfig::DEVIL)
set(TM_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/${TM_PACKAGE_NAME}.png)
add_custom_command(OUTPUT ${TM_ICON_FILE}
  COMMAND teblin-icon ${TM_ICON_FILE}
  DEPENDS teblin-icon
  COMMENT "Painting the menu icon"
  VERBATIM)
add_custom_target(game_icon ALL DEPENDS ${TM_ICON_FILE})

# The launcher knows the program and the asset folder by their paths relative to its own.
file(RELATIVE_PATH TM_LAUNCHER_TO_ASSETS
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TM_INSTALL_ASSET_DIR})
file(RELATIVE_PATH TM_LAUNCHER_TO_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TM_INSTALL_PROGRAM_DIR}/teblin-marquo)
configure_file(${PROJECT_SOURCE_DIR}/tools/launcher/teblin-marquo.in
  ${CMAKE_CURRENT_BINARY_DIR}/launcher/teblin-marquo @ONLY)

install(TARGETS teblin-marquo RUNTIME DESTINATION ${TM_INSTALL_PROGRAM_DIR})
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/teblin-marquo DESTINATION ${CMAKE_INSTALL_BINDIR})
# The whole tree as the build assembled it in the run tree: shaders and generated assets.
install(DIRECTORY ${TM_RUN_TREE}/Quillmoor DESTINATION ${TM_INSTALL_ASSET_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/tools/launcher/teblin-marquo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TM_ICON_FILE} DESTINATION ${TM_INSTALL_ICON_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TM_PACKAGE_NAME})

# The Debian package: `cmake --build build --target package` (or `cpack -G DEB` in
# the build directory) after the build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Teblin Marquo developers")
set(CPACK_PACKAGE_CONTACT "Teblin Marquo developers <teblin-marquo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person paint-ball game in a cartoon landscape")
set(CPACK_PACKAGE_DESCRIPTION "Walk a cartoon landscape and shoot paint in five colours at its trees,
hedges, water, windows and houses. Targets take only their own colour; score
3000 points before the 200-second countdown ends. Needs OpenGL 3.3.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Dependencies from the shared libraries the program links, as dpkg-shlibdeps maps
# them to Debian's runtime library packages (libglfw3, libglew2.2, libassimp5, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The package test runs CPack on this build.
if(TARGET e2e_tests)
  target_compile_definitions(e2e_tests PRIVATE
    TM_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
    TM_CPACK_CONFIG="${CMAKE_BINARY_DIR}/CPackConfig.cmake")
  add_dependencies(e2e_tests game_icon)
  if(TARGET game_assets)
    add_dependencies(e2e_tests game_assets)
  endif()
endif()
