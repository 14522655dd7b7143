# The fuzz targets' bodies and their helpers, as a library that both the libFuzzer programs and
# the test that replays kept inputs link.
include_guard(GLOBAL)

file(GLOB fuzz_bodies CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER fuzz_bodies EXCLUDE REGEX "fuzzentry\\.cpp$")
add_library(bildbetrachter_fuzzbodies STATIC ${fuzz_bodies})
target_include_directories(bildbetrachter_fuzzbodies PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(bildbetrachter_fuzzbodies PRIVATE -Wall -Wextra)
# The plain preview the preview target checks against, the same that the tests use.
include(${PROJECT_SOURCE_DIR}/tests/oracle/oracle.cmake)
target_link_libraries(bildbetrachter_fuzzbodies PUBLIC bb_messages bildbetrachter_oracle)
