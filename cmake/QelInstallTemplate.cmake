# Install-time part of qel_install_template (cmake/QelInstall.cmake): fills a template with the prefix the tree
# is being installed into and installs the result. Inputs: QEL_TEMPLATE, QEL_DESTINATION, QEL_FILE_NAME and
# QEL_PROGRAM (a program's path below the prefix, or empty).

cmake_policy(VERSION 3.25) # the install script runs under no policy version; this file is included, so it stays here

set(destination "${QEL_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()

file(READ "${QEL_TEMPLATE}" text)
string(REPLACE "@QEL_PREFIX@" "${CMAKE_INSTALL_PREFIX}" text "${text}")
if(QEL_PROGRAM)
    set(program "${CMAKE_INSTALL_PREFIX}/${QEL_PROGRAM}")
    string(REPLACE "@QEL_PROGRAM@" "${program}" text "${text}")
    # A desktop entry's Exec argument: quoted, with '"', '`', '$' and '\' escaped inside the quotes; the value is
    # then a string, whose '\' is escaped once more. '%' starts a field code and is doubled.
    set(exec "${program}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    foreach(special "\"" "`" "$")
        string(REPLACE "${special}" "\\${special}" exec "${exec}")
    endforeach()
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    string(REPLACE "@QEL_DESKTOP_EXEC@" "\"${exec}\"" text "${text}")
    string(REPLACE "\\" "\\\\" tryExec "${program}")
    string(REPLACE "@QEL_DESKTOP_TRYEXEC@" "${tryExec}" text "${text}")
endif()

# Written beside the template first, so that file(INSTALL) records and reports it like every other file; in a
# folder of this run's own, as a package may be made while the tree is being installed elsewhere.
get_filename_component(stageFolder "${QEL_TEMPLATE}" DIRECTORY)
string(RANDOM LENGTH 12 run)
set(staged "${stageFolder}/filled-${run}/${QEL_FILE_NAME}")
file(WRITE "${staged}" "${text}")
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${staged}")
file(REMOVE_RECURSE "${stageFolder}/filled-${run}")
