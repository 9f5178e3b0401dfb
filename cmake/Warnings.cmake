# Every target links scrivant_warnings: warnings are errors everywhere.
add_library(scrivant_warnings INTERFACE)
target_compile_options(scrivant_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Werror>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /WX>)
