# Compiles one probe (syntax only) and checks the outcome: with
# EXPECT_FAIL, a failed compile whose messages match EXPECT; otherwise a
# clean compile. Called by CTest (tests/CMakeLists.txt).
string(REPLACE "|" ";" _includes "${INCLUDES}")
set(_flags)
foreach(_d ${_includes})
  list(APPEND _flags "-I${_d}")
endforeach()
separate_arguments(_extra UNIX_COMMAND "${FLAGS}")
execute_process(
  COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${_extra} ${_flags} ${SOURCE}
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(EXPECT_FAIL)
  if(_rc EQUAL 0)
    message(FATAL_ERROR "the probe compiled: ${SOURCE}")
  endif()
  if(NOT _out MATCHES "${EXPECT}")
    message(FATAL_ERROR "the probe failed for another reason than \"${EXPECT}\":\n${_out}")
  endif()
elseif(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the probe with its fault removed does not compile:\n${_out}")
endif()
