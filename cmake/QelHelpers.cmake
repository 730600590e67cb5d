# Build helpers shared by every module.

# Install rules and the program helper (qel_add_program); qel_add_library below installs through them.
include(QelInstall)

# Exported symbols are marked with QEL_EXPORT (qel/Export.h); everything else stays hidden.
add_library(QelExport INTERFACE)
target_include_directories(QelExport INTERFACE ${CMAKE_SOURCE_DIR}/cmake/include)

# Version constants, in place of version resources.
set(QEL_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated/include)
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${QEL_GENERATED_INCLUDE}/qel/Version.h @ONLY)
add_library(QelVersion INTERFACE)
target_include_directories(QelVersion INTERFACE ${QEL_GENERATED_INCLUDE})

# qel_add_library(<Name> SOURCES ... [LIBS ...] [INCLUDES ...] [OUTPUT_NAME <n>] [SUFFIX <s>] [NO_INSTALL]
#                 [COMPONENT <c>])
# Builds the shared deliverable <Name> and an object library <Name>_obj from the same sources. Tests of
# internals link <Name>_obj (never together with <Name>, which would give two copies of its state).
# The public headers are the module's include/ folder. The library installs into lib/ (or the plug-in folder below
# it that its output folder names); see cmake/QelInstall.cmake.
#
# Export list: every library keeps a file <Name>.exports beside its CMakeLists.txt that names what it offers to
# others, one entry a line, '#' starting a comment. An entry is a symbol as `nm -D` prints it (mangled) or a
# glob pattern over such names (*, ?, [...]):
#     QelCam_Img_Convert                a C function
#     _ZN8LxViewer*                     everything in namespace LxViewer (functions, static members)
#     _ZNK8LxViewer*                    ... and its const member functions
#     _ZT[ISV]N8LxViewer*               ... and the typeinfo and vtables of its classes (exceptions, casts, Qt)
#     _ZN7QelQssh*  _ZNK7QelQssh*  _ZT[ISV]7QelQssh   one class outside any namespace
# The link turns the list into a version script, so that nothing else leaves the library: no template
# instantiations or typeinfo of the standard library, of spdlog or of our own internals. The test
# "library_exports" (qel_check_exports.sh) checks every library built here against its list: a missing list,
# an export the list does not name, a plain name that is not exported, and a pattern that matches nothing fail
# it, and its message says what to write into which file. A symbol marked QEL_EXPORT that the list does not
# name stays hidden: an undefined reference from a user of the library means its list lacks the entry.
function(qel_add_library name)
    cmake_parse_arguments(A "NO_INSTALL" "OUTPUT_NAME;SUFFIX;COMPONENT" "SOURCES;LIBS;INCLUDES" ${ARGN})
    add_library(${name}_obj OBJECT ${A_SOURCES})
    target_include_directories(${name}_obj PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDES}
                                           PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_obj PUBLIC QelExport ${A_LIBS})
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDES})
    target_link_libraries(${name} PUBLIC QelExport ${A_LIBS})
    if(A_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
    endif()
    if(A_SUFFIX)
        set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ${A_SUFFIX})
    endif()
    # Appended, so that the sanitizer link flags of the build stay in effect. Not under the fuzz preset: clang
    # links its sanitizer runtimes into programs only, so a shared library has them undefined until load.
    if(NOT QEL_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    # A library's calls of its own exported functions stay inside it: two libraries of the suite export C functions
    # of the same name (the producer's and GevNetLib's SearchCamera), and a process that has both loaded must not
    # have one call the other's.
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    qel_apply_export_list(${name})
    if(NOT A_NO_INSTALL)
        if(A_COMPONENT)
            qel_install_library(${name} COMPONENT ${A_COMPONENT})
        else()
            qel_install_library(${name})
        endif()
    endif()
endfunction()

# Links <name> with a version script made from its export list and records it for the "library_exports" test.
function(qel_apply_export_list name)
    set(list_file ${CMAKE_CURRENT_SOURCE_DIR}/${name}.exports)
    set_property(GLOBAL APPEND PROPERTY QEL_EXPORT_CHECKS "${name}|$<TARGET_FILE:${name}>|${list_file}")
    # A list added or edited later reconfigures, so the version script follows it.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    if(NOT EXISTS ${list_file})
        return()
    endif()
    # Read whole and split by hand: a list of lines would treat the brackets of a pattern as list syntax.
    file(READ ${list_file} text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "[^ \t\r\n]+" entries "${text}")
    # A library that offers nothing yet keeps an empty list; the linker refuses an empty "global:" section.
    set(script "{\n")
    if(entries)
        string(APPEND script "  global:\n")
    endif()
    foreach(entry IN LISTS entries)
        string(APPEND script "    ${entry};\n")
    endforeach()
    string(APPEND script "  local: *;\n};\n")
    set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.version)
    file(CONFIGURE OUTPUT ${version_script} CONTENT "${script}" @ONLY)
    target_link_options(${name} PRIVATE -Wl,--version-script=${version_script})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${version_script})
endfunction()

# One test over every library made by qel_add_library, registered once the whole tree is configured.
function(qel_add_export_check)
    get_property(checks GLOBAL PROPERTY QEL_EXPORT_CHECKS)
    if(NOT QEL_BUILD_TESTS OR NOT checks)
        return()
    endif()
    string(REPLACE ";" "\n" manifest "${checks}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/exports/libraries.txt CONTENT "${manifest}\n")
    add_test(NAME library_exports
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/qel_check_exports.sh ${CMAKE_BINARY_DIR}/exports/libraries.txt
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/exports)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qel_add_export_check)

# qel_add_test(<name> SOURCES ... [LIBS ...] [NETNS] [VETH <n>] [XVFB] [DBUS] [LABELS ...] [TIMEOUT <s>] [RUN_SERIAL]
#              [ENV ...])
# One ctest entry per test program. NETNS runs it inside a private network namespace (loopback up, plus
# <n> veth pairs); a test that broadcasts, binds a well-known port or probes addresses must say NETNS.
# Qt tests run on the offscreen platform; XVFB runs one on a real X server of its own (xvfb-run, platform xcb),
# DBUS under a session bus of its own (dbus-run-session).
function(qel_add_test name)
    cmake_parse_arguments(A "NETNS;RUN_SERIAL;NO_MAIN;XVFB;DBUS" "VETH;TIMEOUT" "SOURCES;LIBS;LABELS;ENV;ARGS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_target_properties(${name} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
    if(A_NO_MAIN)
        target_link_libraries(${name} PRIVATE ${A_LIBS} QelTestSupport GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE ${A_LIBS} QelTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    set(cmd $<TARGET_FILE:${name}> ${A_ARGS})
    if(A_NETNS OR A_VETH)
        if(NOT A_VETH)
            set(A_VETH 0)
        endif()
        set(cmd ${CMAKE_SOURCE_DIR}/tests/support/netns-run.sh --veth ${A_VETH} -- ${cmd})
        list(APPEND A_LABELS netns)
    endif()
    set(platform offscreen)
    if(A_DBUS)
        set(cmd dbus-run-session -- ${cmd})
    endif()
    if(A_XVFB)
        set(cmd xvfb-run -a -s "-screen 0 1280x1024x24" ${cmd})
        set(platform xcb)
        list(APPEND A_LABELS xvfb)
    endif()
    add_test(NAME ${name} COMMAND ${cmd} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};QEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${A_ENV}")
    if(A_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
    endif()
    if(A_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    endif()
    if(A_RUN_SERIAL)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
    # LeakSanitizer (GCC 12's and clang 14's alike) keeps its own list of the thread-local blocks that
    # __tls_get_addr hands out for dlopen'ed modules, and takes a block that starts 16 bytes into a page for one
    # of glibc 2.19's, whose start and size stood in the 16 bytes before it. This glibc takes these blocks from
    # malloc, so those bytes are the allocator's chunk header, and the exit check scans a made-up range from
    # near address 0 and dies ("Tracer caught signal 11"). Where a block lands follows the heap's history, so any
    # test that loads the producer (or another module with thread-local data) and whichever tree path it builds in
    # can meet it. Every other block gets an empty range there, so that list adds nothing to the scan: the blocks
    # are reached through their thread's DTV on the heap like any other allocation. The options set for a test
    # come after this one.
    if(QEL_SANITIZE STREQUAL "address" OR QEL_FUZZ)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION
            "LSAN_OPTIONS=path_list_prepend:intercept_tls_get_addr=0")
    endif()
endfunction()

# qel_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS <dir>])
# The sources define LLVMFuzzerTestOneInput. Under the fuzz preset the program is a libFuzzer binary; in every
# other build it is a replay program that runs the seed corpus and a fixed set of generated inputs, and is
# registered as a test so that each target keeps building and running. In both, a GLib critical aborts the run.
function(qel_add_fuzzer name)
    cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
                                             BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support/GLibCriticals.cpp)
    target_link_libraries(${name} PRIVATE ${A_LIBS} PkgConfig::GLIB)
    if(QEL_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support/ReplayMain.cpp)
        if(QEL_BUILD_TESTS)
            set(corpus "")
            if(A_CORPUS)
                set(corpus ${A_CORPUS})
            endif()
            add_test(NAME ${name}_replay COMMAND $<TARGET_FILE:${name}> ${corpus})
            set_tests_properties(${name}_replay PROPERTIES LABELS fuzz_replay)
        endif()
    endif()
endfunction()

# qel_embed_resources(<target> NAMESPACE <ns> HEADER <name> FILES <file>...)
# Embeds files at build time, in place of PE resources. Generates <name>.h declaring
#   std::string_view <ns>::embeddedResource(std::string_view fileName)
# which returns the bytes of the file with that base name (followed by one NUL not counted), or an empty view.
function(qel_embed_resources target)
    cmake_parse_arguments(A "" "NAMESPACE;HEADER" "FILES" ${ARGN})
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/embedded_${target})
    set(out_cpp ${outdir}/${A_HEADER}.cpp)
    set(abs_files "")
    foreach(f IN LISTS A_FILES)
        get_filename_component(af ${f} ABSOLUTE)
        list(APPEND abs_files ${af})
    endforeach()
    string(REPLACE ";" "|" files_arg "${abs_files}")
    add_custom_command(
        OUTPUT ${out_cpp} ${outdir}/${A_HEADER}.h
        COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${outdir} -DHEADER=${A_HEADER} -DNAMESPACE=${A_NAMESPACE}
                "-DFILES=${files_arg}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
        DEPENDS ${abs_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
        COMMENT "Embedding resources for ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out_cpp})
    target_include_directories(${target} PRIVATE ${outdir})
endfunction()
