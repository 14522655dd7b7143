# What the tests and the fuzz targets' bodies both check against, as one library: the plain
# preview that the fast one is held against (every record read on its own, every bit walked
# step by step, every dot drawn, the row estimate in real arithmetic), the print worked out from
# the bytes by the grid rules, and the look at the process's open descriptors taken before and
# after a run.
include_guard(GLOBAL)

add_library(bildbetrachter_oracle STATIC
    ${CMAKE_CURRENT_LIST_DIR}/opendescriptors.cpp ${CMAKE_CURRENT_LIST_DIR}/opendescriptors.h
    ${CMAKE_CURRENT_LIST_DIR}/referencepreview.cpp ${CMAKE_CURRENT_LIST_DIR}/referencepreview.h
    ${CMAKE_CURRENT_LIST_DIR}/referenceprint.cpp ${CMAKE_CURRENT_LIST_DIR}/referenceprint.h
    ${CMAKE_CURRENT_LIST_DIR}/referencewalk.cpp ${CMAKE_CURRENT_LIST_DIR}/referencewalk.h)
set_target_properties(bildbetrachter_oracle PROPERTIES AUTOMOC OFF)
target_include_directories(bildbetrachter_oracle PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
bb_set_warnings(bildbetrachter_oracle)
target_link_libraries(bildbetrachter_oracle PUBLIC bb_preview bb_printing)
