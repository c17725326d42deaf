# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts beside the three programs: the window's images,
# the viewer's alarm sound, the desktop's menu entries, icons and AppStream
# metadata, the manual pages and the package's copyright and changelog.

set(kep_assets "${PROJECT_SOURCE_DIR}/assets")

# Looked for by the window after the working directory (app/window_images.cpp);
# the storm viewer's alarm sound (app/viewer/alarm_sound.cpp).
install(FILES "${kep_assets}/KEP_archive_icon.ico" "${kep_assets}/Morvane logo 15pct trans.png"
        "${kep_assets}/KEP_alarm.wav" DESTINATION "${KEP_DATA_DIR}")

if(NOT UNIX OR APPLE)
  return()
endif()

# Each program its own menu entry, icon and metadata.
foreach(size 64 128)
  set(kep_icons "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  install(FILES "${kep_assets}/KEP_archive_icon_${size}.png" DESTINATION "${kep_icons}" RENAME "${KEP_APP_ID}.png")
  install(FILES "${kep_assets}/KEP_storm_viewer_icon_${size}.png" DESTINATION "${kep_icons}"
          RENAME "${KEP_VIEWER_ID}.png")
endforeach()
install(FILES "${kep_assets}/${KEP_APP_ID}.desktop" "${kep_assets}/${KEP_VIEWER_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${KEP_METAINFO}" "${KEP_VIEWER_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Manual pages and the changelog are installed compressed, as Debian keeps them,
# with the project's version and the package's maintainer filled in (@ONLY).
find_program(KEP_GZIP gzip REQUIRED)
set(kep_packed "")
function(kep_install_packed source destination)
  cmake_path(GET source FILENAME name)
  set(copy "${PROJECT_BINARY_DIR}/packed/${name}")
  configure_file("${PROJECT_SOURCE_DIR}/${source}" "${copy}" @ONLY)
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND "${KEP_GZIP}" -9 -n -k -f "${copy}"
    DEPENDS "${copy}"
    VERBATIM)
  install(FILES "${copy}.gz" DESTINATION "${destination}")
  set(kep_packed ${kep_packed} "${copy}.gz" PARENT_SCOPE)
endfunction()

kep_install_packed(batch/kep-plot.1 "${CMAKE_INSTALL_MANDIR}/man1")
kep_install_packed(app/plotter/kep-archive-plotter.1 "${CMAKE_INSTALL_MANDIR}/man1")
kep_install_packed(app/viewer/kep-storm-viewer.1 "${CMAKE_INSTALL_MANDIR}/man1")
set(kep_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/kep-archive-plotter")
kep_install_packed(packaging/changelog "${kep_doc_dir}")
install(FILES packaging/copyright DESTINATION "${kep_doc_dir}")
add_custom_target(kep_packed_files ALL DEPENDS ${kep_packed})
