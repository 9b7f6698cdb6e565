# vsk_check_recomp_files(<variable>): stops the configuration with a message
# naming the variable unless it holds a number of routines files that
# vsk-recomp takes (1 to 4096), so that a bad value is not found only when
# the build runs the tool.
function(vsk_check_recomp_files variable)
  set(value "${${variable}}")
  string(LENGTH "${value}" digits)
  if(NOT value MATCHES "^[1-9][0-9]*$" OR digits GREATER 4 OR value GREATER 4096)
    message(FATAL_ERROR "${variable} is \"${value}\": it must be a number of routines files from 1 to 4096")
  endif()
endfunction()

# Run as a script, the check alone:
#   cmake -DVARIABLE=<name> -D<name>=<value> -P recomp_files_check.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vsk_check_recomp_files(${VARIABLE})
endif()
