# One place that sets the warnings (and the floating-point rules) for every target.
function(antsim_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion-null)
  # A switch over an enum that misses a value is an error in every build, so a new tool, counter
  # or output without its case never compiles.
  target_compile_options(${target} PRIVATE -Werror=switch)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports overlapping copies inside std::string at -O2 and above that cannot happen
    # (its bug 105329); the warning stays on with every other compiler.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ANTSIM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The simulation's results depend on every rounding: no fused multiply-adds, no fast math.
function(antsim_exact_float target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()
