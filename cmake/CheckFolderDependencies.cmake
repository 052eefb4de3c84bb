# Fails when a source file includes from a folder its own folder may not use, so that the folders
# keep depending in one direction. Run as: cmake -DSOURCE_DIR=<source> -P CheckFolderDependencies.cmake
cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each folder may include besides itself, JUCE and the standard library.
set(ALLOWED_state "")
set(ALLOWED_dsp state)
set(ALLOWED_look "")
set(ALLOWED_presets state)
set(ALLOWED_session state presets)
set(ALLOWED_processor state dsp presets session)
set(ALLOWED_editor state dsp look presets session processor)
set(FOLDERS state dsp look presets session processor editor)

set(violations "")
set(checked 0)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")

foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(NOT folder IN_LIST FOLDERS)
        list(APPEND violations "${source}: a folder with no rule of its own")
        continue()
    endif()

    math(EXPR checked "${checked} + 1")
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" used "${line}")
        if(used STREQUAL folder OR NOT used IN_LIST FOLDERS)
            continue()
        endif()
        if(NOT used IN_LIST ALLOWED_${folder})
            list(APPEND violations "${source}: ${folder} may not include from ${used} (${line})")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Folder dependencies broken:\n${text}")
endif()

message(STATUS "Folder dependencies: ${checked} files checked, all in one direction")
