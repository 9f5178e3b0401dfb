# SCRIVANT_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; any finding aborts the process. Qt's checks in
# its inline code (an index beyond a list's end, say) abort as well, whatever
# the build type.
option(SCRIVANT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SCRIVANT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_compile_definitions(QT_FORCE_ASSERTS)
    add_link_options(-fsanitize=address,undefined)
endif()
