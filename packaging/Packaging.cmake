# Install rules and the Debian package (CPack): the player, qzm, a desktop entry and icons.
# scripts/package builds the targets the package needs and runs cpack.

# cpack installs only what scripts/package has built; the tests and benchmarks stay unbuilt.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(QV_PRIVATE_DIR lib/quorvane)

#==============================================================================
# Programs. The player lives in its private folder; /usr/bin/quorvane starts it.
install(TARGETS Quorvane RUNTIME DESTINATION ${QV_PRIVATE_DIR})
install(TARGETS qzm RUNTIME DESTINATION bin)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/quorvane.sh DESTINATION bin RENAME quorvane)

# JUCE's web browser opens GTK and WebKit by their unversioned names, which only the -dev
# packages provide. The player's private folder, on its run path, names the runtime libraries
# (relative links, as Debian wants within /usr; they dangle until installed).
set_target_properties(Quorvane PROPERTIES INSTALL_RPATH "$ORIGIN")
foreach(library libgtk-3.so.0 libwebkit2gtk-4.0.so.37)
    string(REGEX REPLACE "\\.[0-9]+$" "" unversioned ${library})
    set(link ${CMAKE_BINARY_DIR}/packaging/${unversioned})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
    file(CREATE_LINK ../${CMAKE_LIBRARY_ARCHITECTURE}/${library} ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION ${QV_PRIVATE_DIR})
endforeach()

#==============================================================================
# Desktop entry and icons, rendered from one SVG.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvane.svg DESTINATION share/icons/hicolor/scalable/apps)

find_program(RSVG_CONVERT rsvg-convert)
set(QV_ICON_SOURCE ${CMAKE_SOURCE_DIR}/packaging/quorvane.svg)
set(QV_ICON_FILES)
foreach(size 16 32 48 64 128 256)
    set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/quorvane.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${QV_ICON_SOURCE} -o ${icon}
        DEPENDS ${QV_ICON_SOURCE}
        COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND QV_ICON_FILES ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
if(RSVG_CONVERT)
    add_custom_target(qv_icons DEPENDS ${QV_ICON_FILES})
else()
    add_custom_target(qv_icons COMMAND ${CMAKE_COMMAND} -E echo "rsvg-convert is missing: run scripts/setup"
                               COMMAND ${CMAKE_COMMAND} -E false)
endif()

#==============================================================================
# The package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backing-band player for multitrack songs")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays songs made of stems (click, vocals, guitars, keys, bass, drums) with your own mix,\n"
    "tempo and key, loops a section or jumps to another without a gap, and follows a score\n"
    "that scrolls with the song. Includes qzm, the command-line tool for song movies.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane developers <quorvane@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the player opens at run time (dlopen), which dpkg-shlibdeps cannot see, and a font for its texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgtk-3-0, libwebkit2gtk-4.0-37, libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2, fonts-dejavu-core")
# s3cmd: the administrator's upload; xdg-utils: web and mail links; libxss1: no screen saver while playing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "s3cmd, xdg-utils, libxss1")
# The login password is kept in the desktop's credential store.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
