# SCRIVANT_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; any finding aborts the process. Qt's checks in
# its inline code (an index beyond a list's end, say) abort as well, whatever
# the build type.
# The flags are carried by scrivant_sanitizers, which scrivant_warnings links,
# so that every target gets them and nothing outside the project does.
option(SCRIVANT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
add_library(scrivant_sanitizers INTERFACE)
if(SCRIVANT_SANITIZE)
    target_compile_options(scrivant_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_definitions(scrivant_sanitizers INTERFACE QT_FORCE_ASSERTS)
    target_link_options(scrivant_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
target_link_libraries(scrivant_warnings INTERFACE scrivant_sanitizers)
