# What `cmake --install` puts under its prefix, and so what the Debian package holds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(GZIP_PROGRAM gzip REQUIRED)
# Man pages and changelogs are installed compressed, without a name or a time in the
# gzip header, so that the package is the same from build to build.
function(torvel_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.tmp
    COMMAND ${GZIP_PROGRAM} -9nf ${output}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
set(DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${DOC_BUILD_DIR})
torvel_gzip(${CMAKE_SOURCE_DIR}/docs/torvel.1 ${DOC_BUILD_DIR}/torvel.1.gz)
torvel_gzip(${CMAKE_SOURCE_DIR}/dist/changelog ${DOC_BUILD_DIR}/changelog.gz)
add_custom_target(torvel_docs ALL DEPENDS ${DOC_BUILD_DIR}/torvel.1.gz ${DOC_BUILD_DIR}/changelog.gz)

install(TARGETS torvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/gospels.dat ${CMAKE_BINARY_DIR}/gospels.ndx ${CMAKE_BINARY_DIR}/TORVEL.HLP
              ${CMAKE_BINARY_DIR}/web-gospels.dat ${CMAKE_BINARY_DIR}/web-gospels.ndx
        DESTINATION ${CMAKE_INSTALL_DATADIR}/torvel)
install(FILES ${DOC_BUILD_DIR}/torvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/bash-completion RENAME torvel
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${DOC_BUILD_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
