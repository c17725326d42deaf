# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of what `cmake --install` installs, built with
#   cpack --config build/CPackConfig.cmake -B build/package
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the
# programs link; its maintainer and home page are those of
# packaging/package_facts.cmake.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kep-archive-plotter)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${KEP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "charts of a KEP-5XX thunderstorm detector's daily logs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "For people who look after a KEP-5XX thunderstorm detector: for a time window
chosen to the minute, reads the detector's daily CSV log files and writes a
chart of its warning levels and flags, and a chart of the distance of every
lightning flash against time, as PNG, JPEG, PDF or TIFF files, with the flash
details as a CSV file if wanted. A desktop window, the command kep-plot
for scripts and scheduled reports, and the storm viewer, which shows any
window's warnings, flashes and storm map linked in time with its stops, and
follows the detector as it writes.
.
Free software under the GNU General Public License, version 3 or later
(GPL-3.0-or-later).")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
if(KEP_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KEP_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so no library dependency shows it: the TIFF writer.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
