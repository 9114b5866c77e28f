# Makes a man page from a program's --help, so that both say the same (cmake -P script).
#
#   cmake -DPROGRAM=path -DNAME=padsmith-cli -DVERSION=1.0.0 -DOUTPUT=padsmith-cli.1 -P ManPage.cmake
#
# The help text follows a few rules, which become the page's sections:
#   - the first line is "name: summary" (section NAME);
#   - a line "Usage: ..." is the synopsis;
#   - a line at the start of the text that ends in ":" is a heading (e.g. "Options:");
#   - an entry is indented by two spaces, its description below it by six;
#   - any other line is text; an empty line ends a paragraph.
# Text before the first heading goes under DESCRIPTION.

cmake_minimum_required(VERSION 3.22)

foreach(required PROGRAM NAME VERSION OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "ManPage.cmake needs -D${required}=...")
    endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help
                OUTPUT_VARIABLE help
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()

# CMake lists split at ";" and keep "[...]" together: both are hidden while the lines are walked.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

# roff: a backslash is \e, a line may not start with a control character; in entries and the
# synopsis every "-" is a real minus, so that options and names can be copied from the page.
function(roff_text out text as_code)
    string(REPLACE "\\" "\\e" text "${text}")
    if(as_code)
        string(REPLACE "-" "\\-" text "${text}")
    endif()
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" upper_name)
set(page ".TH ${upper_name} 1 \"\" \"padsmith ${VERSION}\" \"User Commands\"\n")
set(section "")
set(paragraph_pending FALSE)
set(first TRUE)

foreach(line IN LISTS lines)
    if(first)
        set(first FALSE)
        if(NOT line MATCHES "^([^:]+): (.+)$")
            message(FATAL_ERROR "${PROGRAM} --help: the first line is not \"name: summary\"")
        endif()
        roff_text(summary "${CMAKE_MATCH_2}" FALSE)
        roff_text(program "${CMAKE_MATCH_1}" TRUE)
        string(APPEND page ".SH NAME\n${program} \\- ${summary}\n")
        set(section head)
        continue()
    endif()

    if(line STREQUAL "")
        set(paragraph_pending TRUE)
    elseif(line MATCHES "^Usage: (.+)$")
        roff_text(text "${CMAKE_MATCH_1}" TRUE)
        string(APPEND page ".SH SYNOPSIS\n${text}\n")
        set(section head)
        set(paragraph_pending FALSE)
    elseif(line MATCHES "^([A-Za-z][^:]*):$")
        string(TOUPPER "${CMAKE_MATCH_1}" heading)
        string(APPEND page ".SH ${heading}\n")
        set(section "${heading}")
        set(paragraph_pending FALSE)
    elseif(line MATCHES "^      +(.*)$")
        roff_text(text "${CMAKE_MATCH_1}" FALSE)
        string(APPEND page "${text}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        roff_text(text "${CMAKE_MATCH_1}" TRUE)
        string(APPEND page ".TP\n\\fB${text}\\fR\n")
        set(paragraph_pending FALSE)
    else()
        if(section STREQUAL "head")
            string(APPEND page ".SH DESCRIPTION\n")
            set(section DESCRIPTION)
        elseif(paragraph_pending)
            string(APPEND page ".PP\n")
        endif()
        set(paragraph_pending FALSE)
        string(STRIP "${line}" line)
        roff_text(text "${line}" FALSE)
        string(APPEND page "${text}\n")
    endif()
endforeach()

string(REPLACE "@SEMICOLON@" ";" page "${page}")
string(REPLACE "@OPEN@" "[" page "${page}")
string(REPLACE "@CLOSE@" "]" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
