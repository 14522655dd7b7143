# The fuzz targets' bodies and their helpers, as a library that both the libFuzzer programs and
# the test that replays kept inputs link.
include_guard(GLOBAL)

# fuzzentry.cpp is not among them: it is each libFuzzer program's own entry point.
add_library(bildbetrachter_fuzzbodies STATIC
    ${CMAKE_CURRENT_LIST_DIR}/fuzztargets.h
    ${CMAKE_CURRENT_LIST_DIR}/reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/largepreview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/print.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzzcheck.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzzcheck.h
    ${CMAKE_CURRENT_LIST_DIR}/filemodel.cpp ${CMAKE_CURRENT_LIST_DIR}/filemodel.h
    ${CMAKE_CURRENT_LIST_DIR}/scratchfolder.cpp ${CMAKE_CURRENT_LIST_DIR}/scratchfolder.h
    ${CMAKE_CURRENT_LIST_DIR}/countingpicturesurface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/countingpicturesurface.h
    ${CMAKE_CURRENT_LIST_DIR}/countingprintersurface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/countingprintersurface.h)
target_include_directories(bildbetrachter_fuzzbodies PUBLIC ${PROJECT_SOURCE_DIR})
bb_set_warnings(bildbetrachter_fuzzbodies)
# The plain preview the preview target checks against, the same that the tests use.
include(${PROJECT_SOURCE_DIR}/tests/oracle/oracle.cmake)
target_link_libraries(bildbetrachter_fuzzbodies PUBLIC bb_messages bildbetrachter_oracle)
