# Every dependency the suite uses, found once for all modules. Debian provides them all (scripts/install-deps.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Xml SerialPort Test Svg DBus LinguistTools
                                             Concurrent)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(jsoncpp REQUIRED)
find_package(pugixml REQUIRED)
find_package(tinyxml2 REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)  # its CMake config needs the zip tools
find_package(ZXing REQUIRED)
find_package(CURL REQUIRED)

pkg_check_modules(ARAVIS REQUIRED IMPORTED_TARGET aravis-0.8)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)  # aravis's XML reader, called directly too
pkg_check_modules(LIBSSH2 REQUIRED IMPORTED_TARGET libssh2)
pkg_check_modules(LOG4CPP REQUIRED IMPORTED_TARGET log4cpp)
pkg_check_modules(SIMPLEINI REQUIRED IMPORTED_TARGET simpleini)
pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET libsystemd)  # sd-bus, for firewalld

find_library(ZINT_LIBRARY zint)
find_path(ZINT_INCLUDE_DIR zint.h)
if(ZINT_LIBRARY AND ZINT_INCLUDE_DIR AND NOT TARGET Qel::zint)
    add_library(Qel::zint UNKNOWN IMPORTED)
    set_target_properties(Qel::zint PROPERTIES IMPORTED_LOCATION ${ZINT_LIBRARY}
                                               INTERFACE_INCLUDE_DIRECTORIES ${ZINT_INCLUDE_DIR})
endif()

if(QEL_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(QEL_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
