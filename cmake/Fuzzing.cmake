# SCRIVANT_BUILD_FUZZERS=ON compiles the core libraries with libFuzzer's
# coverage instrumentation and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that a finding anywhere in them aborts a fuzz
# target. The flags are carried by scrivant_fuzzing, which the core libraries
# and the fuzz targets link in that build only. Qt's own checks in its inline
# code (a slice beyond a string's end, say) abort as well, whatever the build
# type.
if(SCRIVANT_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR
            "The fuzz targets need clang's libFuzzer, but the C++ compiler is "
            "${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure with "
            "-DCMAKE_CXX_COMPILER=clang++, or leave SCRIVANT_BUILD_FUZZERS off.")
    endif()
    set(SCRIVANT_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_library(scrivant_fuzzing INTERFACE)
    target_compile_options(scrivant_fuzzing INTERFACE
        -fsanitize=fuzzer-no-link ${SCRIVANT_FUZZ_SANITIZERS} -fno-omit-frame-pointer)
    target_compile_definitions(scrivant_fuzzing INTERFACE QT_FORCE_ASSERTS)
endif()
