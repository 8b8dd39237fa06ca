# The folder rule check against a small tree: it must name every include that breaks
# a rule (a relative path and an angle include among them) and a folder without a
# rule, pass the allowed ones, and fail.
#   cmake -DCHECK=scripts/check_layout.cmake -DFIXTURE=tests/layout/fixture -P this

execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC=${FIXTURE} -P "${CHECK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the rules:\n${out}")
endif()
set(expected
  "cli/bad.cpp:2: cli may not include shell/MDIForm1.h"
  "delimited/bad.h:3: delimited may not include reformat/spec_model.h"
  "extra/any.cpp: the folder extra has no dependency rule"
  "framework/bad.cpp:2: framework may not include shell/HelpViewer.h")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the check's report: ${line}\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "[a-z]+/[a-z_]+\\.(cpp|h)(:[0-9]+)?: " named "${out}")
list(LENGTH named count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the check named ${count} faults, not ${wanted}:\n${out}")
endif()
