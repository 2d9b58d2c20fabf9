# The English translation (res/translations/stillpick_en.ts) against the texts of the sources.
#
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<repository> -DMODE=update -P tools/translations.cmake
#       Brings the file up to date: new texts come in unfinished, texts gone from the sources
#       go out; lists the texts that still need their English. (The build's target
#       `update_translations` runs this.)
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DMODE=check -P ...
#       Fails when the file is not up to date with the sources or a text has no finished English.
#       (The test `translations_complete` runs this.)
cmake_minimum_required(VERSION 3.25)

set(ts_file "${SOURCE_DIR}/res/translations/stillpick_en.ts")
# Every folder of the program; the tests and benchmarks have no texts of the program.
set(folders app batch texts clip run images walk view timeline preview source frame platform res)
# Without places in the file, a text that only moves within its source leaves the file as it is.
set(lupdate_options -extensions cpp,h -locations none -no-obsolete -no-ui-lines
    -source-language ja -target-language en)

# Runs lupdate over the sources into `file`.
function(update_ts file)
    execute_process(COMMAND "${LUPDATE}" ${lupdate_options} ${folders} -ts "${file}"
        WORKING_DIRECTORY "${SOURCE_DIR}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lupdate failed (${status}):\n${output}")
    endif()
    if(output MATCHES "[Ww]arning")
        message(WARNING "lupdate:\n${output}")
    endif()
endfunction()

# The source texts of `file` whose English is missing, unfinished or empty, one to a line.
function(untranslated_texts file result)
    file(READ "${file}" content)
    string(REPLACE ";" "&#59;" content "${content}")
    string(REPLACE "<message" ";<message" messages "${content}")
    set(missing "")
    foreach(message IN LISTS messages)
        if(NOT message MATCHES "^<message")
            continue()
        endif()
        if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<translation */>"
                OR message MATCHES "<translation></translation>"
                OR message MATCHES "<numerusform></numerusform>")
            string(REGEX MATCH "<source>([^<]*)</source>" source "${message}")
            string(APPEND missing "    ${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
    set(${result} "${missing}" PARENT_SCOPE)
endfunction()

set(refresh "cmake --build build --target update_translations")
if(MODE STREQUAL "update")
    update_ts("${ts_file}")
    untranslated_texts("${ts_file}" missing)
    if(missing)
        message(STATUS "Texts without their English in ${ts_file} (type=\"unfinished\"):\n${missing}")
    endif()
elseif(MODE STREQUAL "check")
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${WORK_DIR}")
    set(fresh "${WORK_DIR}/stillpick_en.ts")
    file(COPY_FILE "${ts_file}" "${fresh}")
    update_ts("${fresh}")
    file(READ "${ts_file}" committed)
    file(READ "${fresh}" updated)
    set(problems "")
    if(NOT committed STREQUAL updated)
        string(APPEND problems "res/translations/stillpick_en.ts is not up to date with the "
            "program's texts: run `${refresh}` and translate what it lists.\n")
    endif()
    untranslated_texts("${fresh}" missing)
    if(missing)
        string(APPEND problems "Texts of the program without a finished English translation:\n"
            "${missing}")
    endif()
    if(problems)
        message(FATAL_ERROR "${problems}")
    endif()
    message(STATUS "Every text of the program has its English translation.")
else()
    message(FATAL_ERROR "MODE must be update or check")
endif()
