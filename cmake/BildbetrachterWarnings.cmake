# The warnings every target of ours compiles with. One place, so that a new warning flag reaches
# the library, the app, the tools, the tests, the benchmarks and the fuzzers alike.
include_guard(GLOBAL)

function(bb_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
