# The tools' manual pages and the bash completion of `zevo`.
if(NOT ZEVO_BUILD_TOOLS)
  return()
endif()

if(TARGET zevo)
  install(FILES docs/man/zevo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(NOT WIN32)
    install(FILES tools/zevo/zevo.bash-completion
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zevo)
  endif()
endif()
if(TARGET zevo-sim)
  install(FILES docs/man/zevo-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
