# Runs scrivant-check in a folder of fixtures and compares what it prints and
# its exit status with what is expected; on a difference it prints both
# outputs and their diff.
#   cmake -DPROGRAM=<scrivant-check> -DFOLDER=<fixtures> -DARGS="<arguments>"
#         -DSTATUS=<exit status> [-DEXPECTED=<file of expected lines>]
#         -DACTUAL=<file to write the output to>
#         [-DEXPECTED_ERRORS=<file of expected error lines>]
#         [-DDICTIONARY_PATH=<folders>] -P run_check.cmake
# Without EXPECTED nothing may be printed. With EXPECTED_ERRORS the error
# output must be its lines. DICTIONARY_PATH becomes SCRIVANT_DICTIONARY_PATH,
# the folders searched for dictionaries. The paths it prints are relative
# to FOLDER, so the expected lines hold no absolute paths.
foreach(variable PROGRAM FOLDER STATUS ACTUAL)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "run_check.cmake: ${variable} is not set")
    endif()
endforeach()
separate_arguments(arguments UNIX_COMMAND "${ARGS}")
if(DEFINED DICTIONARY_PATH)
    set(ENV{SCRIVANT_DICTIONARY_PATH} "${DICTIONARY_PATH}")
endif()

execute_process(COMMAND ${PROGRAM} ${arguments}
                WORKING_DIRECTORY ${FOLDER}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
file(WRITE ${ACTUAL} "${output}")

set(expected "")
if(DEFINED EXPECTED)
    file(READ ${EXPECTED} expected)
endif()

set(failed FALSE)
if(NOT status STREQUAL STATUS)
    message(SEND_ERROR "scrivant-check ${ARGS}: exit status ${status}, expected ${STATUS}")
    set(failed TRUE)
endif()
if(NOT output STREQUAL expected)
    find_program(DIFF diff)
    if(DIFF AND DEFINED EXPECTED)
        message(SEND_ERROR "scrivant-check ${ARGS}: the output (${ACTUAL}) differs from "
                           "${EXPECTED}:")
        execute_process(COMMAND ${DIFF} -u ${EXPECTED} ${ACTUAL})
    else()
        message(SEND_ERROR "scrivant-check ${ARGS}: the output differs from what is expected"
                           "\n--- printed:\n${output}--- expected:\n${expected}---")
    endif()
    set(failed TRUE)
endif()
if(DEFINED EXPECTED_ERRORS)
    file(READ ${EXPECTED_ERRORS} expected_errors)
    if(NOT errors STREQUAL expected_errors)
        message(SEND_ERROR "scrivant-check ${ARGS}: the error output differs from "
                           "${EXPECTED_ERRORS}:\n--- printed:\n${errors}--- expected:\n"
                           "${expected_errors}---")
        set(failed TRUE)
    endif()
endif()
if(failed AND NOT errors STREQUAL "")
    message("--- its error output:\n${errors}")
endif()
