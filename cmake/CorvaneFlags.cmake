# One interface target carries the language level, warnings and sanitizer
# switches for every target of ours.
add_library(corvane_flags INTERFACE)
target_compile_features(corvane_flags INTERFACE cxx_std_20)
# Warnings are on for everyone; turning them into errors is for CI and test.sh
# (a packager's newer or older compiler may warn where ours does not).
target_compile_options(corvane_flags INTERFACE -Wall -Wextra)
option(CORVANE_WERROR "Treat compiler warnings as errors" OFF)
if(CORVANE_WERROR)
    target_compile_options(corvane_flags INTERFACE -Werror -Wno-error=deprecated-declarations)
endif()

option(CORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(CORVANE_SANITIZE)
    target_compile_options(corvane_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(corvane_flags INTERFACE -fsanitize=address,undefined)
endif()

# libFuzzer targets (clang only): the whole core is instrumented for coverage.
option(CORVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(CORVANE_FUZZ)
    target_compile_options(corvane_flags INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(corvane_flags INTERFACE -fsanitize=address,undefined)
endif()
