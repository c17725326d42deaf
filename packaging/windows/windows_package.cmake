# SPDX-License-Identifier: GPL-3.0-or-later
# On Windows: each program's icon and version information, and what `cmake
# --install` puts beside the programs in their one folder, which the setup
# program and the zip of tools/windows/build.sh hold: the DLLs of Qt, the
# libraries and MinGW's run time, Qt's plugins and qt.conf, the fonts the
# charts are drawn with off screen, the licences, the manual pages as HTML
# and the sample archive. The files come from the Windows prefix
# (tools/windows/toolchain.sh) and from the build machine's Debian packages.
# The images and the viewer's alarm sound (KEP_alarm.wav, played with
# PlaySoundW from winmm) come beside the programs through install_files.cmake,
# whose data folder is theirs here.

set(kep_windows "${PROJECT_SOURCE_DIR}/packaging/windows")

# kep_windows_program(TARGET DESCRIPTION): the icon and version information in TARGET's .exe.
function(kep_windows_program target description)
  set(KEP_RC_NAME "${target}")
  set(KEP_RC_DESCRIPTION "${description}")
  set(KEP_RC_ICON "${PROJECT_SOURCE_DIR}/assets/KEP_archive_icon.ico")
  string(REPLACE "." "," KEP_RC_VERSION_COMMAS "${PROJECT_VERSION}.0")
  set(rc "${PROJECT_BINARY_DIR}/windows/${target}.rc")
  configure_file("${kep_windows}/program.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${KEP_RC_ICON}")
endfunction()
kep_windows_program(kep-archive-plotter "KEP-5XX Archive Plotter")
kep_windows_program(kep-storm-viewer "KEP-5XX Storm Viewer")
kep_windows_program(kep-plot "KEP-5XX archive plotter command (kep-plot)")
# The two windows are Windows programs: started from the Start menu, no console opens beside them.
set_target_properties(kep-archive-plotter kep-storm-viewer PROPERTIES WIN32_EXECUTABLE ON)

# The DLLs the programs load, and Qt's plugins in the folders Qt looks for
# them in beside the programs: the windows platform for the windows, the
# offscreen one for kep-plot, the Windows style, and the image formats
# beyond PNG (built into Qt Gui) the charts are written in and the icon is
# read from.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(mosquitto 2 REQUIRED)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6
        qpdf::libqpdf mosquitto::libmosquitto DESTINATION .)
foreach(plugin IN ITEMS platforms/QWindowsIntegrationPlugin platforms/QOffscreenIntegrationPlugin
                        styles/QWindowsVistaStylePlugin imageformats/QJpegPlugin imageformats/QTiffPlugin
                        imageformats/QICOPlugin)
  cmake_path(GET plugin PARENT_PATH folder)
  cmake_path(GET plugin FILENAME name)
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${name} LIBRARY DESTINATION ${folder})
endforeach()
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "MinGW's ${dll} not found by ${CMAKE_CXX_COMPILER}")
  endif()
  file(REAL_PATH "${path}" path)
  install(FILES "${path}" DESTINATION .)
endforeach()
install(FILES "${kep_windows}/qt.conf" DESTINATION .)

# Debian's package of each part, whose copyright file states its licence.
set(kep_licensed_parts
  "Qt 6 (Qt's own copies of zlib, libpng, libjpeg, FreeType, HarfBuzz and PCRE2 included)|libqt6core6|qt6-base"
  "Qt's TIFF image plugin, with its own libtiff|qt6-image-formats-plugins|qt6-imageformats"
  "QCustomPlot|libqcustomplot2.1-qt6|qcustomplot"
  "qpdf|libqpdf29|qpdf"
  "libjpeg-turbo, linked into qpdf|libjpeg62-turbo|libjpeg-turbo"
  "zlib, linked into qpdf|libz-mingw-w64-dev|zlib"
  "libmosquitto, the MQTT client library|libmosquitto1|mosquitto"
  "cpp-httplib, the HTTP server built into kep-plot|libcpp-httplib-dev|cpp-httplib"
  "MinGW-w64's run time (libwinpthread-1.dll)|mingw-w64-x86-64-dev|mingw-w64"
  "GCC's run time (libstdc++-6.dll, libgcc_s_seh-1.dll)|gcc-mingw-w64-x86-64-posix-runtime|gcc-mingw-w64"
  "the DejaVu fonts|fonts-dejavu-core|fonts-dejavu")
set(kep_licence_index "The licences of what this folder holds.

kep-archive-plotter, kep-storm-viewer and kep-plot: LICENSE.txt, the GNU
General Public License, version 3 or later (GPL-3.0-or-later).

The libraries, run times and fonts beside them, each as the copyright file
of its Debian package states it (files in licences):
")
set(kep_common_licences "")
foreach(part IN LISTS kep_licensed_parts)
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 what)
  list(GET part 1 package)
  list(GET part 2 name)
  set(copyright "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${copyright} is missing: the Debian package ${package} states the licence of ${what}")
  endif()
  install(FILES "${copyright}" DESTINATION licences RENAME "${name}.txt")
  string(APPEND kep_licence_index "\n  ${name}.txt: ${what}")
  # The texts Debian keeps once for all its packages, which the file names.
  file(STRINGS "${copyright}" mentions REGEX "common-licenses/")
  string(REGEX MATCHALL "common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9]" mentions "${mentions}")
  list(APPEND kep_common_licences ${mentions})
endforeach()
list(REMOVE_DUPLICATES kep_common_licences)
list(SORT kep_common_licences)
set(kep_common_names "")
foreach(mention IN LISTS kep_common_licences)
  cmake_path(GET mention FILENAME name)
  if(EXISTS "/usr/share/${mention}")
    file(REAL_PATH "/usr/share/${mention}" text)
    install(FILES "${text}" DESTINATION licences/common-licenses RENAME "${name}.txt")
    list(APPEND kep_common_names "${name}")
  endif()
endforeach()
list(JOIN kep_common_names ", " kep_common_names)
string(APPEND kep_licence_index "

Where those files point to /usr/share/common-licenses/NAME, the text is
licences/common-licenses/NAME.txt (${kep_common_names}).
")
file(WRITE "${PROJECT_BINARY_DIR}/windows/LICENCES.txt" "${kep_licence_index}")
install(FILES "${PROJECT_BINARY_DIR}/windows/LICENCES.txt" DESTINATION licences RENAME README.txt)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)

# kep-plot draws its charts with the offscreen platform, which reads its fonts
# from one folder (qt.conf: fonts beside the programs): the charts' DejaVu Sans
# and its family, as the Linux build draws them.
execute_process(COMMAND dpkg-query -L fonts-dejavu-core OUTPUT_VARIABLE kep_font_files RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]*\\.ttf" kep_font_files "${kep_font_files}")
if(NOT status EQUAL 0 OR NOT kep_font_files)
  message(FATAL_ERROR "No fonts of the Debian package fonts-dejavu-core")
endif()
install(FILES ${kep_font_files} DESTINATION fonts)

# The manual pages as HTML, with the project's version filled in.
find_program(KEP_GROFF groff REQUIRED)
set(kep_manual_pages "")
foreach(page IN ITEMS batch/kep-plot.1 app/plotter/kep-archive-plotter.1 app/viewer/kep-storm-viewer.1)
  cmake_path(GET page STEM name)
  set(copy "${PROJECT_BINARY_DIR}/windows/${name}.1")
  set(html "${PROJECT_BINARY_DIR}/windows/${name}.html")
  configure_file("${PROJECT_SOURCE_DIR}/${page}" "${copy}" @ONLY)
  add_custom_command(OUTPUT "${html}"
    COMMAND "${CMAKE_COMMAND}" -DGROFF=${KEP_GROFF} -DINPUT=${copy} -DOUTPUT=${html}
            -P "${kep_windows}/manual_page_html.cmake"
    DEPENDS "${copy}" "${kep_windows}/manual_page_html.cmake"
    COMMENT "The manual page ${name}(1) as HTML"
    VERBATIM)
  list(APPEND kep_manual_pages "${html}")
endforeach()
add_custom_target(kep_manual_html ALL DEPENDS ${kep_manual_pages})
install(FILES ${kep_manual_pages} DESTINATION manual)

# Three days of made-up logs to try the programs on.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/sample-archive/" DESTINATION sample-archive)

# The DLLs stripped as the programs are (`cmake --install --strip`): half the size.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE kep_dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${kep_dlls} COMMAND_ERROR_IS_FATAL ANY)
  endif()")
