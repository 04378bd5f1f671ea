# varna_install_man(SOURCE SECTION): a manual page, compressed at build time
# as gzip -9n makes it (no name, no time stamp: the same bytes every build)
# and installed into man/manSECTION.
find_program(VARNA_GZIP gzip REQUIRED)
add_custom_target(varna_man_pages ALL)
function(varna_install_man source section)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "'${VARNA_GZIP}' -9n -c '${source}' > '${compressed}'"
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(varna_man_${name} DEPENDS ${compressed})
  add_dependencies(varna_man_pages varna_man_${name})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
