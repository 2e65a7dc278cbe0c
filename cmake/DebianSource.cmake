# Fetches a Debian source package's tree into a folder: `apt-get source`, which needs dpkg-dev
# and a deb-src line (scripts/setup --windows), unpacks it as NAME-VERSION beside its archives;
# the tree is moved to DESTINATION, a name that does not change with Debian's version.
#
#   cmake -DPACKAGE=freeglut -DDESTINATION=dir -DWORK_DIR=dir -P DebianSource.cmake
foreach(variable PACKAGE DESTINATION WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "DebianSource.cmake: ${variable} is not set")
    endif()
endforeach()

# Afresh each time: a download cut short leaves nothing to be taken for a whole tree.
file(REMOVE_RECURSE "${WORK_DIR}" "${DESTINATION}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND apt-get source --only-source "${PACKAGE}"
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "`apt-get source ${PACKAGE}` failed: it needs dpkg-dev and a deb-src "
                        "line (scripts/setup --windows):\n${output}")
endif()
file(GLOB trees LIST_DIRECTORIES true "${WORK_DIR}/${PACKAGE}-*")
list(FILTER trees EXCLUDE REGEX "\\.(tar|dsc)")
list(LENGTH trees count)
if(NOT count EQUAL 1 OR NOT IS_DIRECTORY "${trees}")
    message(FATAL_ERROR "`apt-get source ${PACKAGE}` left no one source tree in ${WORK_DIR}")
endif()
file(RENAME "${trees}" "${DESTINATION}")
file(REMOVE_RECURSE "${WORK_DIR}")
