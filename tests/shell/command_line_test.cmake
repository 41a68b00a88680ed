# The desktop program's own command line, run with no display: --help and
# --version answer on standard output with status 0 wherever they stand
# among the arguments; any other argument is a usage error (status 2).
#   cmake -DPROGRAM=... -DPRODUCT=... -DVERSION=... -P command_line_test.cmake

set(failures "")

# run(<name> <expected status> <stdout regex> <stderr regex> args...)
function(run name status out_regex err_regex)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${PROGRAM} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "${status}" OR NOT out MATCHES "${out_regex}" OR NOT err MATCHES "${err_regex}")
    set(failures "${failures}\n${name} (${ARGN}): status ${code}, wanted ${status}\n--- stdout ---\n${out}--- stderr ---\n${err}"
        PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "." "\\." version_re "${VERSION}")
set(version_line "^${PRODUCT} ${version_re}\n$")
set(help_text "^${PRODUCT} ${version_re}\n.*\nusage: varkona \\[--automation\\] \\[--startup-probe\\]\n +varkona --help \\| --version\n.*--automation .*--startup-probe .*--help .*--version ")

run("version" 0 "${version_line}" "^$" --version)
run("version after another option" 0 "${version_line}" "^$" --automation --version)
run("help" 0 "${help_text}" "^$" --help)
run("help before version" 0 "${help_text}" "^$" --version --help)
run("help beside an unknown argument" 0 "${help_text}" "^$" --no-such-option --help)
run("unknown argument" 2 "^$" "^usage: .*varkona \\[--automation\\] \\[--startup-probe\\]\n.*--help \\| --version\n$" --no-such-option)
run("an argument that only starts like --version" 2 "^$" "^usage: " --versions)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
