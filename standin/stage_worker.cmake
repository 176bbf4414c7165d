# Copies the tfworker package to DEST/tfworker, leaving out byte-code caches,
# then compiles it with PYTHON when given: the program runs the worker with
# byte-code writing off, so the staged worker is compiled here once rather
# than at every start. The caches are never compared with their sources
# (unchecked-hash): staging replaces both together. An interpreter of another
# version ignores them.
# Run as: cmake -DSRC=<package folder> -DDEST=<worker folder> [-DPYTHON=<python3>] -P stage_worker.cmake
if(NOT SRC OR NOT DEST)
  message(FATAL_ERROR "stage_worker.cmake needs SRC and DEST")
endif()
get_filename_component(package "${SRC}" NAME)
file(REMOVE_RECURSE "${DEST}/${package}")
file(MAKE_DIRECTORY "${DEST}")
file(COPY "${SRC}" DESTINATION "${DEST}"
  PATTERN "__pycache__" EXCLUDE
  PATTERN "*.pyc" EXCLUDE)
if(PYTHON)
  execute_process(
    COMMAND "${PYTHON}" -m compileall -q --invalidation-mode unchecked-hash "${DEST}/${package}"
    RESULT_VARIABLE compiled)
  if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "compiling the staged worker failed (${compiled})")
  endif()
endif()
