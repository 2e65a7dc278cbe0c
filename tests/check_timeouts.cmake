# Fails when a test of the build in BUILD_DIR has no TIMEOUT, or one over MAX_SECONDS: every
# test must end, pass or fail, even when what it waits for never comes.
#   cmake -DCTEST=... -DBUILD_DIR=... -DMAX_SECONDS=300 -P check_timeouts.cmake
execute_process(COMMAND "${CTEST}" --show-only=json-v1 --test-dir "${BUILD_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest --show-only failed (${status})")
endif()

# Each string(JSON) call parses its whole text: take the list of tests out once, then each
# test on its own.
string(JSON tests GET "${listing}" tests)
string(JSON test_count LENGTH "${tests}")
set(faults "")
math(EXPR last "${test_count} - 1")
foreach(index RANGE ${last})
    string(JSON test GET "${tests}" ${index})
    string(JSON name GET "${test}" name)
    set(timeout "")
    string(JSON properties ERROR_VARIABLE no_properties GET "${test}" properties)
    if(NOT no_properties)
        string(JSON property_count LENGTH "${properties}")
        math(EXPR last_property "${property_count} - 1")
        foreach(p RANGE ${last_property})
            string(JSON property GET "${properties}" ${p} name)
            if(property STREQUAL "TIMEOUT")
                string(JSON timeout GET "${properties}" ${p} value)
            endif()
        endforeach()
    endif()
    if(timeout STREQUAL "")
        list(APPEND faults "${name}: no TIMEOUT")
    elseif(timeout GREATER MAX_SECONDS)
        list(APPEND faults "${name}: TIMEOUT ${timeout} s, over ${MAX_SECONDS} s")
    endif()
endforeach()

if(faults)
    list(LENGTH faults fault_count)
    list(JOIN faults "\n  " lines)
    message(FATAL_ERROR "${fault_count} of ${test_count} tests lack a fitting TIMEOUT:\n  ${lines}")
endif()
message(STATUS "all ${test_count} tests have a TIMEOUT of at most ${MAX_SECONDS} s")
