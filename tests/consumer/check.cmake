# Installs a build to a prefix, then configures, builds and runs the consumer
# project against it; then compiles its check of the installed headers with
# each other of g++ and clang++ that is installed, so that they compile clean
# under both:
#   cmake -DZUNTO_BUILD=<build> -DPREFIX=<prefix> -DCONSUMER_SOURCE=<this folder>
#         -DCONSUMER_BUILD=<folder> [-DCXX=<compiler>] [-DCONFIG=<config>] -P check.cmake
foreach(v ZUNTO_BUILD PREFIX CONSUMER_SOURCE CONSUMER_BUILD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check.cmake needs -D${v}=")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd}\nfailed (${rc}):\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${CONSUMER_BUILD})
set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run(${CMAKE_COMMAND} --install ${ZUNTO_BUILD} --prefix ${PREFIX} ${config_args})
set(compiler_args)
if(CXX)
  set(compiler_args -DCMAKE_CXX_COMPILER=${CXX})
endif()
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${CONSUMER_BUILD} -DCMAKE_PREFIX_PATH=${PREFIX} ${compiler_args})
run(${CMAKE_COMMAND} --build ${CONSUMER_BUILD} ${config_args})
find_program(consumer zunto_consumer PATHS ${CONSUMER_BUILD} ${CONSUMER_BUILD}/${CONFIG} NO_DEFAULT_PATH)
if(NOT consumer)
  message(FATAL_ERROR "no zunto_consumer in ${CONSUMER_BUILD}")
endif()
run(${consumer} ${CONSUMER_SOURCE}/cube.step)
# The installed command-line host runs from the prefix.
run(${PREFIX}/bin/zunto options)

# The headers with each other compiler (compiled only: the library may be
# built with runtimes of the first one).
file(STRINGS ${CONSUMER_BUILD}/CMakeCache.txt line REGEX "^CMAKE_CXX_COMPILER:")
string(REGEX REPLACE "^[^=]*=" "" built_with "${line}")
get_filename_component(built_with "${built_with}" REALPATH)
foreach(other g++ clang++)
  string(REPLACE "+" "x" id "${other}")
  find_program(path_${id} ${other})
  if(path_${id})
    get_filename_component(real ${path_${id}} REALPATH)
    if(NOT real STREQUAL built_with)
      set(other_build ${CONSUMER_BUILD}-${id})
      file(REMOVE_RECURSE ${other_build})
      run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${other_build} -DCMAKE_PREFIX_PATH=${PREFIX}
          -DCMAKE_CXX_COMPILER=${path_${id}})
      run(${CMAKE_COMMAND} --build ${other_build} --target zunto_headers ${config_args})
      message(STATUS "installed headers compiled with ${other} as well")
    endif()
  endif()
endforeach()
message(STATUS "consumer built and ran against ${PREFIX}")
