# deepvaults_optional_part(SWITCH PACKAGE RESULT): whether to build an optional part of the
# project that needs PACKAGE. SWITCH is ON (the package must be there: find_package fails without
# it), OFF, or AUTO (built when the package is found, left out with a note otherwise). RESULT is
# set to TRUE or FALSE. A macro, so that the package's imported targets reach every directory.
macro(deepvaults_optional_part switch package result)
    if("${${switch}}" STREQUAL "AUTO")
        find_package(${package} QUIET)
        if(${package}_FOUND)
            set(${result} TRUE)
        else()
            set(${result} FALSE)
            message(STATUS "${package} not found: ${switch} is AUTO, so that part is not built "
                           "(scripts/setup --test installs it)")
        endif()
    elseif(${switch})
        find_package(${package} REQUIRED)
        set(${result} TRUE)
    else()
        set(${result} FALSE)
    endif()
endmacro()
