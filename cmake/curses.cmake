# How the program reaches ncursesw. The static program links its archives. A dynamically
# linked torvel (the installed one) does not link it at all: screen/curses_library.cc loads
# the shared library when the screen program opens the terminal, so that batch mode, which
# never draws, does not pay for mapping it and its terminfo library at every start. The
# package's Depends on it then comes from a probe program linked against it the ordinary
# way (cmake/package.cmake).
option(TORVEL_LOAD_CURSES "Load ncursesw when the screen program starts (dynamically linked torvel)" ON)
set(TORVEL_CURSES_LOADED OFF)
if(TORVEL_LINK_STATIC OR NOT TORVEL_LOAD_CURSES)
  target_link_libraries(torvel_core PUBLIC PkgConfig::${curses})
  return()
endif()
set(TORVEL_CURSES_LOADED ON)

# The name the loader knows the library by (its SONAME). Debian's libncursesw.so is a linker
# script naming the library and -ltinfo; the library itself names libtinfo as its own need.
function(torvel_soname library out)
  file(STRINGS "${library}" script LIMIT_COUNT 16 REGEX "INPUT *\\(")
  if(script MATCHES "INPUT *\\( *([^ )]+)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${library}" OUTPUT_VARIABLE dump ERROR_QUIET)
  if(dump MATCHES "SONAME +([^\n ]+)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "no SONAME found in ${library}")
  endif()
endfunction()
set(curses_libraries ${NCURSESW_LINK_LIBRARIES})
list(FILTER curses_libraries INCLUDE REGEX "ncursesw")
list(GET curses_libraries 0 curses_library)
torvel_soname("${curses_library}" TORVEL_CURSES_SONAME)
message(STATUS "ncursesw is loaded when the screen program starts: ${TORVEL_CURSES_SONAME}")

target_include_directories(torvel_core PUBLIC $<TARGET_PROPERTY:PkgConfig::NCURSESW,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(torvel_core PUBLIC $<TARGET_PROPERTY:PkgConfig::NCURSESW,INTERFACE_COMPILE_OPTIONS>)
set_property(SOURCE screen/curses_library.cc APPEND PROPERTY
  COMPILE_DEFINITIONS TORVEL_CURSES_LIBRARY="${TORVEL_CURSES_SONAME}")
target_link_libraries(torvel_core PUBLIC ${CMAKE_DL_LIBS})

# Never run nor installed: dpkg-shlibdeps reads the package's Depends on the terminal
# library from it (cmake/package_depends.cmake.in).
add_executable(curses_symbols_probe tools/curses_symbols_probe.cc)
target_include_directories(curses_symbols_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(curses_symbols_probe PRIVATE PkgConfig::NCURSESW)
target_link_options(curses_symbols_probe PRIVATE -Wl,--as-needed -static-libstdc++ -static-libgcc)
