# SPDX-License-Identifier: MIT
# KWin's fake input and screen cast (bench/screen/kwin), for the bench and for the tests' helper:
# where kwin_wayland and plasma-wayland-protocols are (Debian 13's Plasma 6). Included by both;
# the library is made once.
if(TARGET zorvan-kwin-remote)
  return()
endif()
find_program(ZORVAN_KWIN kwin_wayland)
find_path(ZORVAN_PLASMA_PROTOCOLS fake-input.xml PATHS /usr/share/plasma-wayland-protocols
          NO_DEFAULT_PATH)
find_program(ZORVAN_WAYLAND_SCANNER wayland-scanner)
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(ZORVAN_KWIN_LIBS IMPORTED_TARGET GLOBAL wayland-client xkbcommon
                    libpipewire-0.3)
endif()
if(NOT ZORVAN_KWIN OR NOT ZORVAN_PLASMA_PROTOCOLS OR NOT ZORVAN_WAYLAND_SCANNER
   OR NOT ZORVAN_KWIN_LIBS_FOUND)
  return()
endif()

set(gen ${PROJECT_BINARY_DIR}/kwin-protocols)
file(MAKE_DIRECTORY ${gen})
set(kwin_protocols)
foreach(p fake-input zkde-screencast-unstable-v1)
  set(xml ${ZORVAN_PLASMA_PROTOCOLS}/${p}.xml)
  add_custom_command(
    OUTPUT ${gen}/${p}-client-protocol.h ${gen}/${p}-protocol.c
    COMMAND ${ZORVAN_WAYLAND_SCANNER} client-header ${xml} ${gen}/${p}-client-protocol.h
    COMMAND ${ZORVAN_WAYLAND_SCANNER} private-code ${xml} ${gen}/${p}-protocol.c
    DEPENDS ${xml} VERBATIM)
  list(APPEND kwin_protocols ${gen}/${p}-client-protocol.h ${gen}/${p}-protocol.c)
endforeach()
set(here ${PROJECT_SOURCE_DIR}/bench/screen)
add_library(zorvan-kwin-remote STATIC ${here}/kwin/kwin_remote.c ${here}/kwin/kwin_remote.h
                                      ${here}/mutter/cast_stream.c ${kwin_protocols})
set_target_properties(zorvan-kwin-remote PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(zorvan-kwin-remote PUBLIC ${here}/kwin ${here}/mutter PRIVATE ${gen})
target_link_libraries(zorvan-kwin-remote PUBLIC PkgConfig::ZORVAN_KWIN_LIBS)
target_compile_options(zorvan-kwin-remote PRIVATE -O2)
