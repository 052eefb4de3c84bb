# Mends the description JUCE 7.0.5's LV2 helper writes into the bundle (run after it, with
# -DBUNDLE=<folder of Halvex.lv2>):
# - A choice or switch lists its scale points as normalised values (i / (steps - 1)), while the
#   parameter's range and every value the plug-in sends or takes are plain ones (0 to steps - 1),
#   so a host's menu would select the wrong entries. Each point gets its plain value.
# - An empty maintainer e-mail is written as "<>", which hosts resolve to the file itself.
set(description "${BUNDLE}/dsp.ttl")

if(NOT EXISTS "${description}")
    message(FATAL_ERROR "no LV2 description at ${description}")
endif()

file(READ "${description}" text)

# CMake lists split on semicolons (except inside brackets), which Turtle is full of; park both
# while working in blocks.
string(REPLACE ";" "<SEMICOLON>" text "${text}")
string(REPLACE "[" "<OPEN>" text "${text}")
string(REPLACE "]" "<CLOSE>" text "${text}")
string(REPLACE "\n\n" ";" blocks "${text}")

set(mended "")
foreach(block IN LISTS blocks)
    if(block MATCHES "a lv2:Parameter" AND block MATCHES "lv2:scalePoint")
        string(REGEX MATCH "lv2:minimum ([-0-9]+)[ \t]" found_minimum "${block}")
        set(minimum "${CMAKE_MATCH_1}")
        string(REGEX MATCH "lv2:maximum ([-0-9]+)[ \t]" found_maximum "${block}")
        set(maximum "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "rdf:value [^ \t\n]+" points "${block}")
        list(LENGTH points count)

        if(NOT found_minimum OR NOT found_maximum)
            message(FATAL_ERROR "a discrete LV2 parameter without a whole-number range:\n${block}")
        endif()

        math(EXPR span "${maximum} - ${minimum}")
        math(EXPR last "${count} - 1")

        if(NOT span EQUAL last)
            message(FATAL_ERROR "${count} scale points do not fit the range ${minimum} to ${maximum}:\n${block}")
        endif()

        set(rest "${block}")
        set(block "")
        foreach(index RANGE ${last})
            string(FIND "${rest}" "rdf:value " at)
            string(SUBSTRING "${rest}" 0 ${at} before)
            math(EXPR after_keyword "${at} + 10")
            string(SUBSTRING "${rest}" ${after_keyword} -1 rest)
            string(REGEX REPLACE "^[^ \t\n]+" "" rest "${rest}")
            math(EXPR plain "${minimum} + ${index}")
            string(APPEND block "${before}rdf:value ${plain}")
        endforeach()
        string(APPEND block "${rest}")
    endif()

    list(APPEND mended "${block}")
endforeach()

string(REPLACE ";" "\n\n" text "${mended}")
string(REPLACE "<SEMICOLON>" ";" text "${text}")
string(REPLACE "<OPEN>" "[" text "${text}")
string(REPLACE "<CLOSE>" "]" text "${text}")
string(REGEX REPLACE "\n[ \t]*foaf:mbox <> ;" "" text "${text}")

file(WRITE "${description}" "${text}")
