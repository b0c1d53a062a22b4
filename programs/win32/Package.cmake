# What a Windows user downloads, made by the Windows build in ${PROJECT_BINARY_DIR}/packages:
#   mascot-<version>-win32.zip / -win64.zip   a folder holding the shipped characters'
#       programs, the sounds (or the archive, by archive mode), README.txt (Japanese and
#       English, UTF-8 with a byte order mark so that Notepad reads it) and COPYRIGHT.txt (the
#       notice the Linux package carries);
#   mascot-<version>-win32-setup.exe / -win64-setup.exe   the installer (installer.nsi) of
#       the same files, made where makensis is installed.
# The target mascot_windows_packages makes them; it is part of the default build.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(flavour win64)
    set(nsis_target amd64-unicode)
    set(MASCOT_WINDOWS_FLAVOUR "64-bit Windows")
else()
    set(flavour win32)
    set(nsis_target x86-unicode)
    set(MASCOT_WINDOWS_FLAVOUR "32-bit Windows")
endif()
set(package mascot-${PROJECT_VERSION}-${flavour})
set(packages ${PROJECT_BINARY_DIR}/packages)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/stage/${package})

# The read-me lists the shipped programs (its lines end in CRLF, those substituted too); the
# installer gets one Character per program.
get_property(shipped GLOBAL PROPERTY MASCOT_SHIPPED_CHARACTERS)
get_property(content GLOBAL PROPERTY MASCOT_CONTENT_FILES)
set(MASCOT_README_PROGRAMS "")
set(MASCOT_README_PROGRAMS_JA "")
set(programs "")
set(nsis_characters "")
set(nsis_autostart "")
set(nsis_delete "")
set(nsis_remove "    !insertmacro DeletePrograms\n")
foreach(tag IN LISTS shipped)
    mascot_program_name(${tag} program)
    get_property(name GLOBAL PROPERTY MASCOT_CHARACTER_NAME_${tag})
    get_property(name_ja GLOBAL PROPERTY MASCOT_CHARACTER_NAME_JA_${tag})
    string(APPEND MASCOT_README_PROGRAMS "  ${program}.exe  ${name}\r\n")
    string(APPEND MASCOT_README_PROGRAMS_JA "  ${program}.exe  ${name_ja}\r\n")
    list(APPEND programs ${program})
    string(REPLACE "-" "_" id ${program})
    string(APPEND nsis_characters "    !insertmacro Character ${id} ${program} \"${name}\" \"${name_ja}\"\n")
    string(APPEND nsis_autostart "    !insertmacro Autostart ${id} ${program}\n")
    string(APPEND nsis_delete "    !insertmacro DeleteProgram \"$INSTDIR\\${program}.exe\"\n")
    string(APPEND nsis_remove "    !insertmacro Uninstall ${program}\n")
endforeach()
foreach(file IN LISTS content ITEMS README.txt COPYRIGHT.txt)
    get_filename_component(file_name ${file} NAME)
    string(APPEND nsis_remove "    Delete \"$INSTDIR\\${file_name}\"\n")
endforeach()

set(readme ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(README.txt.in ${readme} @ONLY NEWLINE_STYLE CRLF)
file(READ ${PROJECT_SOURCE_DIR}/programs/install/copyright copyright)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/COPYRIGHT.txt CONTENT "${copyright}" @ONLY NEWLINE_STYLE CRLF)
set(characters_nsh ${CMAKE_CURRENT_BINARY_DIR}/characters.nsh)
file(WRITE ${characters_nsh}
    "!macro Characters\n${nsis_characters}!macroend\n"
    "!macro SelectAutostart\n${nsis_autostart}!macroend\n"
    "!macro DeletePrograms\n${nsis_delete}!macroend\n"
    "!macro RemoveInstalled\n${nsis_remove}!macroend\n")

list(TRANSFORM programs APPEND .exe OUTPUT_VARIABLE program_files)
list(TRANSFORM program_files PREPEND ${PROJECT_BINARY_DIR}/bin/)
set(zip ${packages}/${package}.zip)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/stage)
add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage} ${packages}
    COMMAND ${CMAKE_COMMAND} -E copy ${program_files} ${content} ${readme}
            ${CMAKE_CURRENT_BINARY_DIR}/COPYRIGHT.txt ${stage}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${package}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/stage
    DEPENDS ${programs} ${content} ${readme} ${CMAKE_CURRENT_BINARY_DIR}/COPYRIGHT.txt
    COMMENT "Packing ${package}.zip"
    VERBATIM)
set(outputs ${zip})

find_program(MASCOT_MAKENSIS makensis)
if(MASCOT_MAKENSIS)
    set(setup ${packages}/${package}-setup.exe)
    get_property(default_container GLOBAL PROPERTY MASCOT_CHARACTER_${MASCOT_DEFAULT_CHARACTER})
    add_custom_command(
        OUTPUT ${setup}
        COMMAND ${MASCOT_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
                -DTARGET=${nsis_target} -DSTAGE=${stage} -DCHARACTERS=${characters_nsh}
                -DICON=${CMAKE_CURRENT_BINARY_DIR}/mascot/mascot.ico -DOUTFILE=${setup}
                ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi
        DEPENDS ${zip} ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi ${characters_nsh}
        COMMENT "Making ${package}-setup.exe"
        VERBATIM)
    list(APPEND outputs ${setup})
else()
    message(STATUS "makensis not found: no Windows installer (scripts/setup.sh installs nsis)")
endif()
add_custom_target(mascot_windows_packages ALL DEPENDS ${outputs})
