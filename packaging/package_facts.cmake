# SPDX-License-Identifier: GPL-3.0-or-later
# What the package says about itself beyond its files: who built it, where
# the project lives on the web, and the release it is. Nothing is made up:
# an address is stated only when it is given.
#   KEP_MAINTAINER_NAME, KEP_MAINTAINER_EMAIL  the package's maintainer
#   KEP_HOMEPAGE        the project's web page (the package's Homepage field and the
#                       AppStream metadata's home page)
#   KEP_SCREENSHOT_URL  where docs/window.png is published (the metadata's screenshot)

set(KEP_MAINTAINER_NAME "" CACHE STRING "The package maintainer's name (default: as Debian's tools find it)")
set(KEP_MAINTAINER_EMAIL "" CACHE STRING "The package maintainer's mail address (default: as Debian's tools find it)")
set(KEP_HOMEPAGE "" CACHE STRING "The project's web page; none when empty")
set(KEP_SCREENSHOT_URL "" CACHE STRING "The web address of docs/window.png; no screenshot when empty")

# The maintainer is whoever builds the package, found as Debian's changelog
# tool finds them: DEBFULLNAME, else NAME, else the name in DEBEMAIL or EMAIL
# given as "Name <address>"; DEBEMAIL, else EMAIL; else the local user, at
# the system's mail name or host name.
function(kep_find_maintainer)
  set(name "${KEP_MAINTAINER_NAME}")
  set(email "${KEP_MAINTAINER_EMAIL}")
  foreach(variable DEBEMAIL EMAIL)
    if(NOT "$ENV{${variable}}" STREQUAL "")
      set(given "$ENV{${variable}}")
      break()
    endif()
  endforeach()
  if(given MATCHES "^(.*[^ ]) *<([^>]+)>$")
    set(given_name "${CMAKE_MATCH_1}")
    set(given "${CMAKE_MATCH_2}")
  endif()
  foreach(candidate "$ENV{DEBFULLNAME}" "$ENV{NAME}" "${given_name}")
    if(name STREQUAL "")
      set(name "${candidate}")
    endif()
  endforeach()
  if(email STREQUAL "")
    set(email "${given}")
  endif()
  set(local_user OFF)
  if(name STREQUAL "" OR email STREQUAL "")
    set(local_user ON)
    execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS /etc/mailname)
      file(STRINGS /etc/mailname host LIMIT_COUNT 1)
    else()
      cmake_host_system_information(RESULT host QUERY FQDN)
    endif()
  endif()
  if(name STREQUAL "")
    set(name "${user}")
  endif()
  if(email STREQUAL "")
    set(email "${user}@${host}")
  endif()
  set(KEP_MAINTAINER "${name} <${email}>" PARENT_SCOPE)
  # For the package check: lintian's remarks on a local user's address (root,
  # a host name without a domain) are about the machine that built it.
  set(KEP_MAINTAINER_IS_LOCAL_USER ${local_user} CACHE INTERNAL "")
endfunction()
kep_find_maintainer()

# The release is the project's version; the changelog's first entry must be
# that release, and its date is the release's date.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" kep_changelog)
list(GET kep_changelog 0 kep_first_line)
if(NOT kep_first_line MATCHES "^kep-archive-plotter \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not begin with an entry of kep-archive-plotter: ${kep_first_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog begins with version ${CMAKE_MATCH_1}, the project is version "
                      "${PROJECT_VERSION}: give the release an entry of its own")
endif()
foreach(line IN LISTS kep_changelog)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(kep_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND kep_months "${CMAKE_MATCH_2}" kep_month)
    # Two digits each: the last two of 101 to 112, and of 101 to 131.
    math(EXPR kep_month "${kep_month} + 101")
    math(EXPR kep_day "${CMAKE_MATCH_1} + 100")
    string(SUBSTRING "${kep_month}" 1 2 kep_month)
    string(SUBSTRING "${kep_day}" 1 2 kep_day)
    set(KEP_RELEASE_DATE "${CMAKE_MATCH_3}-${kep_month}-${kep_day}")
    break()
  endif()
endforeach()
if(NOT KEP_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog's first entry has no trailer line with its date")
endif()

# The AppStream metadata, with the web addresses that are given and none other.
function(kep_xml_text variable value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
set(KEP_METAINFO_WEB "")
if(KEP_HOMEPAGE)
  kep_xml_text(address "${KEP_HOMEPAGE}")
  string(APPEND KEP_METAINFO_WEB "\n  <url type=\"homepage\">${address}</url>")
endif()
if(KEP_SCREENSHOT_URL)
  kep_xml_text(address "${KEP_SCREENSHOT_URL}")
  string(APPEND KEP_METAINFO_WEB "
  <screenshots>
    <screenshot type=\"default\">
      <caption>The form, filled in for a two-hour window</caption>
      <image type=\"source\" width=\"786\" height=\"288\">${address}</image>
    </screenshot>
  </screenshots>")
endif()
set(KEP_METAINFO "${PROJECT_BINARY_DIR}/${KEP_APP_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/assets/${KEP_APP_ID}.metainfo.xml.in" "${KEP_METAINFO}" @ONLY)
# The storm viewer's own, without the plotter's screenshot of the form.
set(KEP_METAINFO_WEB "")
if(KEP_HOMEPAGE)
  kep_xml_text(address "${KEP_HOMEPAGE}")
  string(APPEND KEP_METAINFO_WEB "\n  <url type=\"homepage\">${address}</url>")
endif()
set(KEP_VIEWER_METAINFO "${PROJECT_BINARY_DIR}/${KEP_VIEWER_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/assets/${KEP_VIEWER_ID}.metainfo.xml.in" "${KEP_VIEWER_METAINFO}" @ONLY)
