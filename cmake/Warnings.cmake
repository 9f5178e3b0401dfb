# Every target links scrivant_warnings: warnings are errors everywhere.
# -Wconversion means what it means to GCC on C++ code, on clang as well: clang
# adds -Wsign-conversion to it, which would flag every int index into a
# std::array or std::span.
add_library(scrivant_warnings INTERFACE)
target_compile_options(scrivant_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /WX>)
