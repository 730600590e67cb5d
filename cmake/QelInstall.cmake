# Install rules: the suite installs as one tree below CMAKE_INSTALL_PREFIX (/opt/VykLxViewer unless given), laid out
# as the build's bin/ folder already is, since the programs find each other and their plug-ins by folder:
#
#     bin/                      programs (the main program starts the side tools from here), translations/, fonts/,
#                               default settings files
#     lib/                      shared libraries, the GenTL producer GEVTLVYK.cti beside the consumer that loads it
#     lib/QelBridgeModule/      the camera SDK's recording plug-in
#     lib/CLProtocol/Linux64_x64/   Camera Link protocol drivers
#     include/, lib/pkgconfig/, lib/cmake/QelCam/   the camera API for outside programs
#
# Every binary finds its neighbours through a run path relative to its own folder ($ORIGIN), so the tree works
# wherever it is put and holds nothing of the build folder.
#
# What is installed, and how a new target joins:
#   - qel_add_library installs the library by itself: into lib/, or, when its LIBRARY_OUTPUT_DIRECTORY is a folder
#     below the build's bin/ (a plug-in folder such as bin/QelBridgeModule), into the same folder below lib/. Its
#     install run path reaches lib/ from there. Libraries of tests/, bench/ and fuzz/ are not installed; those of
#     sim/ belong to the component Demo. Pass NO_INSTALL to keep a library out, COMPONENT to choose another.
#   - qel_add_program(<name> SOURCES ... [LIBS ...] [OUTPUT_NAME <file name>] [COMPONENT <c>] [NO_INSTALL])
#     builds a program and installs it into bin/ (or the folder below bin/ its RUNTIME_OUTPUT_DIRECTORY names), with
#     the run path to lib/. Every program of the suite is made with it.
#   - qel_install_program(<target> [COMPONENT <c>]) installs a program made elsewhere the same way;
#     qel_not_installed(<target>...) says that a program outside tests/, bench/, fuzz/ and sim/ stays in the build
#     (demos, build tools). The test "install_rules" fails for a program that is neither.
#
# Components: Runtime (programs, libraries, plug-ins, data, desktop integration) and Development (the camera API's
# headers and package files) make the Debian package; Demo (the virtual reader and the headless driver of the main
# program) is installed only on request: cmake --install <build> --component Demo.

# CMake's own default (/usr/local) is replaced, also in a build folder configured before the suite chose its own.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR (NOT DEFINED CACHE{QEL_INSTALL_PREFIX_CHOSEN}
   AND CMAKE_INSTALL_PREFIX STREQUAL "/usr/local" AND EXISTS ${CMAKE_BINARY_DIR}/CMakeCache.txt))
    set(CMAKE_INSTALL_PREFIX /opt/VykLxViewer CACHE PATH "Folder the suite installs into" FORCE)
endif()
set(QEL_INSTALL_PREFIX_CHOSEN TRUE CACHE INTERNAL "The suite's default install prefix has been applied")
# The Debian package's name (packaging/CMakeLists.txt).
set(QEL_PACKAGE_NAME vyklxviewer)
set(QEL_INSTALL_BINDIR bin)
set(QEL_INSTALL_LIBDIR lib)
set(QEL_INSTALL_INCLUDEDIR include)
# Desktop integration lies outside the tree, where the desktop looks for it.
set(QEL_INSTALL_APPLICATIONS_DIR /usr/share/applications CACHE PATH "Folder of the desktop entries")
set(QEL_INSTALL_ICONS_DIR /usr/share/icons/hicolor CACHE PATH "Icon theme the programs' icons go into")
set(QEL_INSTALL_PROFILE_DIR /etc/profile.d CACHE PATH "Folder of login shell snippets")
option(QEL_INSTALL_KEEP_DEBUG_INFO "Install binaries with their debug information (it names the build folder)" OFF)

# Binaries are stripped on install unless asked otherwise: the debug information names the source and build
# folders. Runs before every other install rule of the tree.
if(NOT QEL_INSTALL_KEEP_DEBUG_INFO)
    install(CODE "set(CMAKE_INSTALL_DO_STRIP 1)" ALL_COMPONENTS)
endif()

# The folder of the tree a target is made in: tests, bench, fuzz, sim or the suite itself.
function(_qel_install_kind out)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX MATCH "^[^/]*" top "${rel}")
    if(top MATCHES "^(tests|bench|fuzz)$")
        set(${out} none PARENT_SCOPE)
    elseif(top STREQUAL "sim")
        set(${out} Demo PARENT_SCOPE)
    else()
        set(${out} Runtime PARENT_SCOPE)
    endif()
endfunction()

# Records <target> for installation; the folder and run path are settled once the whole tree is configured, as
# output folders are often set after the target is made.
function(_qel_install_record target kind component)
    set_property(TARGET ${target} PROPERTY QEL_INSTALL_COMPONENT ${component})
    set_property(GLOBAL APPEND PROPERTY QEL_INSTALL_${kind} ${target})
endfunction()

function(qel_install_library target)
    cmake_parse_arguments(A "" "COMPONENT" "" ${ARGN})
    if(NOT A_COMPONENT)
        _qel_install_kind(A_COMPONENT)
    endif()
    if(NOT A_COMPONENT STREQUAL "none")
        _qel_install_record(${target} LIBRARIES ${A_COMPONENT})
    endif()
endfunction()

function(qel_install_program target)
    cmake_parse_arguments(A "" "COMPONENT" "" ${ARGN})
    if(NOT A_COMPONENT)
        set(A_COMPONENT Runtime)
    endif()
    _qel_install_record(${target} PROGRAMS ${A_COMPONENT})
endfunction()

function(qel_not_installed)
    foreach(target IN LISTS ARGN)
        set_property(TARGET ${target} PROPERTY QEL_NOT_INSTALLED TRUE)
    endforeach()
endfunction()

function(qel_add_program name)
    cmake_parse_arguments(A "NO_INSTALL" "OUTPUT_NAME;COMPONENT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    if(A_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME "${A_OUTPUT_NAME}")
    endif()
    if(A_NO_INSTALL)
        qel_not_installed(${name})
    else()
        if(NOT A_COMPONENT)
            _qel_install_kind(A_COMPONENT)
        endif()
        if(A_COMPONENT STREQUAL "none")
            qel_not_installed(${name})
        else()
            qel_install_program(${name} COMPONENT ${A_COMPONENT})
        endif()
    endif()
endfunction()

# The folder below <base> (bin/ or lib/) that the build puts <target> in, from its output folder property.
function(_qel_install_subfolder out target property)
    get_target_property(dir ${target} ${property})
    set(sub "")
    if(dir)
        file(RELATIVE_PATH sub ${CMAKE_BINARY_DIR}/bin ${dir})
        if(sub MATCHES "^\\.\\.")
            set(sub "")
        endif()
    endif()
    set(${out} "${sub}" PARENT_SCOPE)
endfunction()

# "$ORIGIN" followed by the way from <folder> (relative to the prefix) to lib/.
function(_qel_origin_to_lib out folder)
    file(RELATIVE_PATH way /prefix/${folder} /prefix/${QEL_INSTALL_LIBDIR})
    string(REGEX REPLACE "/$" "" way "${way}")
    if(way STREQUAL "")
        set(${out} "$ORIGIN" PARENT_SCOPE)
    else()
        set(${out} "$ORIGIN/${way}" PARENT_SCOPE)
    endif()
endfunction()

function(_qel_install_destination target folder)
    get_target_property(component ${target} QEL_INSTALL_COMPONENT)
    set(exclude "")
    if(component STREQUAL "Demo")
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    _qel_origin_to_lib(rpath ${folder})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}" QEL_INSTALL_FOLDER "${folder}")
    install(TARGETS ${target} DESTINATION ${folder} COMPONENT ${component} ${exclude})
endfunction()

# Settles the recorded targets, then lists the programs that neither install nor say they stay for "install_rules".
function(qel_apply_install_rules)
    get_property(libraries GLOBAL PROPERTY QEL_INSTALL_LIBRARIES)
    foreach(target IN LISTS libraries)
        _qel_install_subfolder(sub ${target} LIBRARY_OUTPUT_DIRECTORY)
        set(folder ${QEL_INSTALL_LIBDIR})
        if(sub)
            set(folder ${QEL_INSTALL_LIBDIR}/${sub})
        endif()
        _qel_install_destination(${target} ${folder})
    endforeach()
    get_property(programs GLOBAL PROPERTY QEL_INSTALL_PROGRAMS)
    foreach(target IN LISTS programs)
        _qel_install_subfolder(sub ${target} RUNTIME_OUTPUT_DIRECTORY)
        set(folder ${QEL_INSTALL_BINDIR})
        if(sub)
            set(folder ${QEL_INSTALL_BINDIR}/${sub})
        endif()
        _qel_install_destination(${target} ${folder})
    endforeach()

    set(unsettled "")
    _qel_collect_programs(${CMAKE_SOURCE_DIR} unsettled)
    set(list_file ${CMAKE_BINARY_DIR}/install/unsettled-programs.txt)
    string(REPLACE ";" "\n" text "${unsettled}")
    file(WRITE ${list_file} "${text}\n")
    if(QEL_BUILD_TESTS)
        add_test(NAME install_rules COMMAND sh -c "if grep . \"$1\"; then echo 'these programs neither install \
(qel_add_program) nor say they stay in the build (qel_not_installed)'; exit 1; fi" sh ${list_file})
    endif()
endfunction()

# Programs of the suite's folders (not tests/, bench/, fuzz/, sim/) that neither install nor are marked to stay.
function(_qel_collect_programs dir out)
    set(found ${${out}})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    if(NOT rel MATCHES "^(tests|bench|fuzz|sim)(/|$)")
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(component ${target} QEL_INSTALL_COMPONENT)
            get_target_property(stays ${target} QEL_NOT_INSTALLED)
            if(type STREQUAL "EXECUTABLE" AND NOT component AND NOT stays)
                list(APPEND found "${rel}: ${target}")
            endif()
        endforeach()
    endif()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _qel_collect_programs(${sub} found)
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qel_apply_install_rules)

# qel_install_template(<template> DESTINATION <folder> [RENAME <name>] COMPONENT <c> [PROGRAM <target>])
# Installs a text file made from <template> at install time, so that it names the prefix the tree is installed
# into (cmake --install --prefix, or the package's): @QEL_PREFIX@ becomes that folder. With PROGRAM, @QEL_PROGRAM@
# becomes the installed program's path and @QEL_DESKTOP_EXEC@ that path as a desktop entry's Exec value (quoted and
# escaped). <folder> is relative to the prefix, or absolute for files outside the tree. The template may hold
# generator expressions.
function(qel_install_template template)
    cmake_parse_arguments(A "" "DESTINATION;RENAME;COMPONENT;PROGRAM" "" ${ARGN})
    get_filename_component(name ${template} NAME)
    if(A_RENAME)
        set(name ${A_RENAME})
    endif()
    set(generated ${CMAKE_BINARY_DIR}/install/templates/${name})
    file(GENERATE OUTPUT ${generated} INPUT ${template})
    set(program "")
    if(A_PROGRAM)
        set(program "${QEL_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${A_PROGRAM}>")
    endif()
    install(CODE "set(QEL_TEMPLATE \"${generated}\")
        set(QEL_DESTINATION \"${A_DESTINATION}\")
        set(QEL_FILE_NAME \"${name}\")
        set(QEL_PROGRAM \"${program}\")
        include(\"${CMAKE_SOURCE_DIR}/cmake/QelInstallTemplate.cmake\")"
        COMPONENT ${A_COMPONENT})
endfunction()

# qel_add_desktop_entry(<program target> ID <id> NAME <name> COMMENT <text> ICON <svg> CATEGORIES <c>...)
# A desktop menu entry for a program with a window: <id>.desktop in the applications folder, starting the installed
# program, and <svg> as the scalable icon <id> of the hicolor theme. Installed with the program's component.
function(qel_add_desktop_entry target)
    cmake_parse_arguments(A "" "ID;NAME;COMMENT;ICON" "CATEGORIES" ${ARGN})
    get_target_property(component ${target} QEL_INSTALL_COMPONENT)
    if(NOT component)
        message(FATAL_ERROR "qel_add_desktop_entry: ${target} is not installed")
    endif()
    string(JOIN ";" categories ${A_CATEGORIES})
    set(template ${CMAKE_BINARY_DIR}/install/desktop/${A_ID}.desktop.in)
    file(WRITE ${template} "[Desktop Entry]
Type=Application
Version=1.4
Name=${A_NAME}
Comment=${A_COMMENT}
Exec=@QEL_DESKTOP_EXEC@
TryExec=@QEL_DESKTOP_TRYEXEC@
Icon=${A_ID}
Terminal=false
Categories=${categories};
StartupWMClass=$<TARGET_FILE_NAME:${target}>
")
    qel_install_template(${template} DESTINATION ${QEL_INSTALL_APPLICATIONS_DIR} RENAME ${A_ID}.desktop
                         COMPONENT ${component} PROGRAM ${target})
    install(FILES ${A_ICON} DESTINATION ${QEL_INSTALL_ICONS_DIR}/scalable/apps RENAME ${A_ID}.svg
            COMPONENT ${component})
endfunction()
