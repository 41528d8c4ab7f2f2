# Fails when a program or library of the build names an empty entry in its
# run path: the loader takes one as the current folder, so a library there
# would be loaded in place of ours or the system's.
# Usage: cmake "-DFILES=a|b|..." -P runpath.cmake
string(REPLACE "|" ";" _files "${FILES}")
set(_bad)
foreach(_f ${_files})
  file(READ_ELF "${_f}" RUNPATH _runpath RPATH _rpath)
  foreach(_p "${_runpath}" "${_rpath}")
    if(_p STREQUAL "")
      continue()
    endif()
    # The entries come as a list (':' read as ';').
    string(REPLACE ";" ":" _p "${_p}")
    if(_p MATCHES "^:|::|:$")
      list(APPEND _bad "${_f}: [${_p}]")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n  " _bad "${_bad}")
  message(FATAL_ERROR "run paths with an empty entry:\n  ${_bad}")
endif()
list(LENGTH _files _n)
message(STATUS "${_n} files, no empty run path entry")
