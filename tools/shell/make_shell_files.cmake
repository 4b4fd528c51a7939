# Writes OUT/bash-completion/{hlj-host,hlj-view} and, with HELP2MAN, OUT/man/man1/hlj-host.1,
# hlj-host-COMMAND.1 for every command and hlj-view.1.
file(MAKE_DIRECTORY ${OUT}/bash-completion)
execute_process(COMMAND ${HOST} --bash-completion OUTPUT_FILE ${OUT}/bash-completion/hlj-host
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "hlj-host --bash-completion failed: ${status}")
endif()
configure_file(${VIEW_COMPLETION} ${OUT}/bash-completion/hlj-view COPYONLY)

if(NOT HELP2MAN)
  return()
endif()
set(version ${VERSION})
file(MAKE_DIRECTORY ${OUT}/man/man1)

# help2man runs "PROGRAM OPTION" for the help text; the version is given, since only the first
# line of hlj-host --version is one.
function(man_page page program help_option name)
  execute_process(
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${name}
            --help-option=${help_option} --version-string=${version} --output=${page} ${program}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man ${program} ${help_option} failed: ${status}")
  endif()
endfunction()

man_page(${OUT}/man/man1/hlj-host.1 ${HOST} --help "the reference host of the region plug-in")
man_page(${OUT}/man/man1/hlj-view.1 ${VIEW} --help "the region plug-in's host as a window")

# The commands are the first words of the lines under "Commands:" in the help.
execute_process(COMMAND ${HOST} --help OUTPUT_VARIABLE help)
string(REGEX REPLACE ".*\nCommands:\n" "" listing "${help}")
string(REGEX REPLACE "\n\n.*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^  ([a-z-]+) +(.*)$" matched "${line}")
  if(matched)
    # help2man names the page after the program: a link of the command's name runs hlj-host.
    set(link ${OUT}/man/hlj-host-${CMAKE_MATCH_1})
    file(CREATE_LINK ${HOST} ${link} SYMBOLIC)
    man_page(${OUT}/man/man1/hlj-host-${CMAKE_MATCH_1}.1 ${link} "${CMAKE_MATCH_1} --help"
             "${CMAKE_MATCH_2}")
    file(REMOVE ${link})
  endif()
endforeach()
