# Build helpers of the GUI modules: icons drawn as SVG, translations, screenshot programs.
#
#   qel_add_svg_icons(<target> DIR <folder> PREFIX <resource prefix> [NAMES <svg> <resource name> ...])
#       Every <folder>/**/<name>.svg is rendered at build time, at the size its width and height attributes give,
#       into <name>.png and compiled into <target> under the same relative path below <prefix>
#       (icons/min/normal.svg -> :<prefix>/min/normal.png). Add a picture by dropping its SVG into the folder.
#       NAMES gives pictures a resource name of their own (pairs: the SVG's path below <folder>, the name below
#       <prefix>); the name's suffix picks the format (.bmp, .jpg: opaque, on white). Names that a part of the
#       program must use as they stand (spaces, other scripts) thus keep the sources' file names plain.
#   qel_add_translations(<target> TS_FILES <file.ts>... [PREFIX <resource prefix>])
#       Each Qt Linguist file becomes <basename>.qm inside <target>'s resources under :/translations/ (or under
#       the prefix given, "/" for the resource root).
#       Refresh the .ts files by hand with lupdate; the build never rewrites them.
#   qel_add_screenshots(<name> SOURCES ... LIBS ...)
#       The program bin/<name>_screenshots; its sources define qel::renderScreenshots() (gui/support/include/
#       qel/Screenshot.h). scripts/screenshots.sh runs every such program.
#   QEL_GUI_TEST_ENV
#       Pass it as ENV of qel_add_test for Qt widget tests. Under asan, Qt's platform plugins and libdbus keep
#       objects until exit (tests/support/lsan.supp names them; full stacks are needed to see the plugin). Under
#       tsan, Qt's own threads (D-Bus connection, X event reader) hand data over with Qt's uninstrumented atomics,
#       so accesses inside uninstrumented libraries are ignored; the preset's other options stay.

set(QEL_GUI_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/gui/support)
set(QEL_GUI_TEST_ENV
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:fast_unwind_on_malloc=0"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp")

if(NOT TARGET qel_svg2png)
    add_executable(qel_svg2png ${QEL_GUI_SUPPORT_DIR}/SvgToPng.cpp)
    target_link_libraries(qel_svg2png PRIVATE Qt5::Gui Qt5::Svg)
    set_target_properties(qel_svg2png PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools)
    qel_not_installed(qel_svg2png)
endif()

# Compiles <qrc> with rcc into <target>; the resource registers itself when the binary is loaded.
function(_qel_compile_qrc target qrc depends)
    get_filename_component(stem ${qrc} NAME_WE)
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${stem}.cpp)
    add_custom_command(OUTPUT ${cpp}
        COMMAND Qt5::rcc --name ${stem} --output ${cpp} ${qrc}
        DEPENDS ${qrc} ${depends}
        VERBATIM)
    target_sources(${target} PRIVATE ${cpp})
endfunction()

function(qel_add_svg_icons target)
    cmake_parse_arguments(A "" "DIR;PREFIX" "NAMES" ${ARGN})
    get_filename_component(dir ${A_DIR} ABSOLUTE)
    file(GLOB_RECURSE svgs CONFIGURE_DEPENDS ${dir}/*.svg)
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_icons)
    set(pngs "")
    set(entries "")
    foreach(svg IN LISTS svgs)
        file(RELATIVE_PATH rel ${dir} ${svg})
        # The resource name: NAMES' entry for this SVG, else its path with the suffix .png.
        list(FIND A_NAMES ${rel} named)
        if(named GREATER_EQUAL 0)
            math(EXPR named "${named} + 1")
            list(GET A_NAMES ${named} alias)
            get_filename_component(ext "${alias}" LAST_EXT)
            string(REGEX REPLACE "\\.svg$" "${ext}" rel ${rel})
        else()
            string(REGEX REPLACE "\\.svg$" ".png" rel ${rel})
            set(alias ${rel})
        endif()
        set(png ${outdir}/${rel})
        get_filename_component(pngdir ${png} DIRECTORY)
        # The tool may carry the build's sanitizers; its own exit must not fail the build on a leak report.
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${pngdir}
            COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:qel_svg2png> ${svg} ${png}
            DEPENDS ${svg} qel_svg2png
            VERBATIM)
        list(APPEND pngs ${png})
        string(APPEND entries "    <file alias=\"${alias}\">${png}</file>\n")
    endforeach()
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_icons.qrc)
    file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n  <qresource prefix=\"${A_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n")
    _qel_compile_qrc(${target} ${qrc} "${pngs}")
endfunction()

function(qel_add_translations target)
    cmake_parse_arguments(A "" "PREFIX" "TS_FILES" ${ARGN})
    if(NOT A_PREFIX)
        set(A_PREFIX /translations)
    endif()
    set(qms "")
    set(entries "")
    foreach(ts IN LISTS A_TS_FILES)
        get_filename_component(ts ${ts} ABSOLUTE)
        get_filename_component(base ${ts} NAME_WE)
        set(qm ${CMAKE_CURRENT_BINARY_DIR}/${target}_translations/${base}.qm)
        add_custom_command(OUTPUT ${qm}
            COMMAND Qt5::lrelease -silent ${ts} -qm ${qm}
            DEPENDS ${ts}
            VERBATIM)
        list(APPEND qms ${qm})
        string(APPEND entries "    <file alias=\"${base}.qm\">${qm}</file>\n")
    endforeach()
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_translations.qrc)
    file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n  <qresource prefix=\"${A_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n")
    _qel_compile_qrc(${target} ${qrc} "${qms}")
endfunction()

function(qel_add_screenshots name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name}_screenshots ${A_SOURCES} ${QEL_GUI_SUPPORT_DIR}/ScreenshotMain.cpp)
    target_include_directories(${name}_screenshots PRIVATE ${QEL_GUI_SUPPORT_DIR}/include)
    target_link_libraries(${name}_screenshots PRIVATE ${A_LIBS} Qt5::Widgets)
    qel_not_installed(${name}_screenshots)
endfunction()
