# SPDX-License-Identifier: GPL-3.0-or-later
# One manual page as HTML: cmake -DGROFF=groff -DINPUT=page.1 -DOUTPUT=page.html -P manual_page_html.cmake
# groff's comment with the time of the run is left out, so that the same
# page makes the same file.
execute_process(COMMAND "${GROFF}" -man -Thtml "${INPUT}"
                OUTPUT_VARIABLE html ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "groff could not make HTML of ${INPUT} (status ${status}): ${errors}")
endif()
string(REGEX REPLACE "<!-- CreationDate: [^\n]*-->\n" "" html "${html}")
file(WRITE "${OUTPUT}.new" "${html}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
