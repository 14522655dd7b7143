# The warnings every target of ours compiles with. One place, so that a new warning flag reaches
# the library, the app, the tools, the tests, the benchmarks and the fuzzers alike. In CI
# (CI=true in the environment when configuring) warnings are errors.
include_guard(GLOBAL)

if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    set(BB_WARNINGS_AS_ERRORS_DEFAULT ON)
else()
    set(BB_WARNINGS_AS_ERRORS_DEFAULT OFF)
endif()
option(BB_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ${BB_WARNINGS_AS_ERRORS_DEFAULT})

function(bb_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(BB_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The program's own code (the layers, the app, the tools): every text for the user is written
# on purpose as a QString, never converted from a plain char string behind the reader's back.
function(bb_strict_qt target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                 QT_NO_FOREACH)
endfunction()
