# Installs the game the way a desktop expects it: the program, its content, and the launcher,
# AppStream and icon files.
include(GNUInstallDirs)

install(TARGETS farelane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/content/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/farelane/content
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/farelane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/io.github.farelane.FareLane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/farelane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The licence of the SVG rasteriser built into the program.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/third_party/nanosvg/LICENSE.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/nanosvg)
