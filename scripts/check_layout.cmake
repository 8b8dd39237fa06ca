# Which source folders may include from which: the folders' dependency rules, checked
# over every .h and .cpp under SRC.
#   cmake -DSRC=src -P scripts/check_layout.cmake
# Prints each include that breaks a rule (file:line) and fails when there is one. A
# folder with no rule fails too, so a new folder gets its rule when it is added.

cmake_minimum_required(VERSION 3.25)

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<source folder> -P check_layout.cmake")
endif()

# The shared layer depends on nothing else; each method on the shared layer alone; the
# program (shell) and the command line on the shared layer and the methods, never on
# each other.
set(methods delimited fixedwidth reformat utilities)
set(allowed_framework framework)
foreach(method IN LISTS methods)
  set(allowed_${method} framework ${method})
endforeach()
set(allowed_shell framework ${methods} shell)
set(allowed_cli framework ${methods} cli)
set(folders framework ${methods} shell cli)

get_filename_component(root "${SRC}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(folder STREQUAL source)
    continue()  # a file at the top of the source folder belongs to no folder
  endif()
  if(NOT folder IN_LIST folders)
    list(APPEND faults "${source}: the folder ${folder} has no dependency rule")
    continue()
  endif()
  get_filename_component(dir "${root}/${source}" DIRECTORY)
  file(STRINGS "${root}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    # A path relative to the file ("../shell/x.h") is judged by where it leads.
    if(included MATCHES "^\\.")
      get_filename_component(target "${dir}/${included}" ABSOLUTE)
      file(RELATIVE_PATH included "${root}" "${target}")
    endif()
    string(REGEX MATCH "^[^/]+" to "${included}")
    if(to STREQUAL included OR NOT to IN_LIST folders)
      continue()  # a system or library header, or one beside the file
    endif()
    if(NOT to IN_LIST allowed_${folder})
      list(APPEND faults "${source}:${number}: ${folder} may not include ${included}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes across folders that the rules do not allow:\n${text}")
endif()
message(STATUS "Folder dependencies: every include keeps to its folder's rule")
