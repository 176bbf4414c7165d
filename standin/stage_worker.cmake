# Copies the tfworker package to DEST/tfworker, leaving out byte-code caches.
# Run as: cmake -DSRC=<package folder> -DDEST=<worker folder> -P stage_worker.cmake
if(NOT SRC OR NOT DEST)
  message(FATAL_ERROR "stage_worker.cmake needs SRC and DEST")
endif()
get_filename_component(package "${SRC}" NAME)
file(REMOVE_RECURSE "${DEST}/${package}")
file(MAKE_DIRECTORY "${DEST}")
file(COPY "${SRC}" DESTINATION "${DEST}"
  PATTERN "__pycache__" EXCLUDE
  PATTERN "*.pyc" EXCLUDE)
