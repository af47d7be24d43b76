# The server package's copyright file: its own header and files, and the licences they name,
# taken from the game's copyright file, where their texts are kept once.
#   cmake -DGAME=packaging/copyright -DTEMPLATE=copyright.in -DOUTPUT=... -P MakeCopyright.cmake
file(READ ${GAME} text)
string(REPLACE "\n\n" ";" paragraphs "${text}")
set(GLITZER_LICENCES "")
foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^License: (SIL-OFL-1.1|LicenseRef-Glitzerpost)\n")
        string(APPEND GLITZER_LICENCES "${paragraph}\n\n")
    endif()
endforeach()
string(STRIP "${GLITZER_LICENCES}" GLITZER_LICENCES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
