# SPDX-License-Identifier: MIT
# The benchmark's Wayland half: mutter's remote desktop and screen cast (D-Bus through GIO,
# frames through PipeWire) and the Wayland floor client. Built only where their development
# files are, so that a machine without them still builds Zorvan and the X11 bench.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(ZORVAN_BENCH_WL IMPORTED_TARGET gio-2.0 libpipewire-0.3 wayland-client
                    xkbcommon)
  pkg_get_variable(ZORVAN_WL_PROTOCOLS wayland-protocols pkgdatadir)
endif()
find_program(ZORVAN_WAYLAND_SCANNER wayland-scanner)
if(NOT ZORVAN_BENCH_WL_FOUND OR NOT ZORVAN_WL_PROTOCOLS OR NOT ZORVAN_WAYLAND_SCANNER)
  message(STATUS "Wayland benchmark skipped: needs libglib2.0-dev, libpipewire-0.3-dev, "
                 "libwayland-dev, wayland-protocols and libxkbcommon-dev")
  return()
endif()

set(ZORVAN_BENCH_WAYLAND ON)
set(gen ${CMAKE_CURRENT_BINARY_DIR}/protocols)
file(MAKE_DIRECTORY ${gen})
set(floor_protocol_sources)
foreach(p stable/xdg-shell/xdg-shell stable/presentation-time/presentation-time)
  get_filename_component(n ${p} NAME)
  set(xml ${ZORVAN_WL_PROTOCOLS}/${p}.xml)
  add_custom_command(OUTPUT ${gen}/${n}-client-protocol.h ${gen}/${n}-protocol.c
                     COMMAND ${ZORVAN_WAYLAND_SCANNER} client-header ${xml} ${gen}/${n}-client-protocol.h
                     COMMAND ${ZORVAN_WAYLAND_SCANNER} private-code ${xml} ${gen}/${n}-protocol.c
                     DEPENDS ${xml} VERBATIM)
  list(APPEND floor_protocol_sources ${gen}/${n}-client-protocol.h ${gen}/${n}-protocol.c)
endforeach()

add_executable(zorvan-floor-wayland floor/floor_wayland.c floor/floor_measure.c
                                    ${floor_protocol_sources})
set_target_properties(zorvan-floor-wayland PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(zorvan-floor-wayland PRIVATE ${gen} ${PROJECT_SOURCE_DIR}/src/core)
target_link_libraries(zorvan-floor-wayland PRIVATE PkgConfig::ZORVAN_BENCH_WL)

add_library(zorvan-bench-mutter STATIC screen/mutter/mutter_remote.c screen/mutter/cast_stream.c)
set_target_properties(zorvan-bench-mutter PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(zorvan-bench-mutter PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/screen/mutter)
target_link_libraries(zorvan-bench-mutter PUBLIC PkgConfig::ZORVAN_BENCH_WL)
target_compile_options(zorvan-bench-mutter PRIVATE -O2)

# KWin's: its fake input, its picture read off the Xvfb it paints into.
include(${CMAKE_CURRENT_LIST_DIR}/KWin.cmake)
if(TARGET zorvan-kwin-remote)
  set(ZORVAN_BENCH_KWIN ON)
endif()
