# Installs the launcher with the paths of this installation written into it. Expects
# GLITZER_BINDIR, GLITZER_LIBEXECDIR, GLITZER_DATADIR (relative to the prefix, or absolute),
# GLITZER_LAUNCHER_IN, and GLITZER_LAUNCHER_DIR for the launchers being made.

# `cmake --install --prefix` takes a prefix relative to where it is run.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(dir GLITZER_LIBEXECDIR GLITZER_DATADIR)
    if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "${prefix}/${${dir}}")
    endif()
endforeach()
set(GLITZER_PROGRAM "${GLITZER_LIBEXECDIR}/glitzerpost/glitzerpost")
set(GLITZER_DATA "${GLITZER_DATADIR}/glitzerpost")
# The launcher holds both in single quotes.
string(REPLACE "'" "'\\''" GLITZER_PROGRAM "${GLITZER_PROGRAM}")
string(REPLACE "'" "'\\''" GLITZER_DATA "${GLITZER_DATA}")

# One launcher per prefix, so that installs to two prefixes at once do not meet.
string(MD5 key "${prefix}")
configure_file("${GLITZER_LAUNCHER_IN}" "${GLITZER_LAUNCHER_DIR}/${key}/glitzerpost" @ONLY)
if(NOT IS_ABSOLUTE "${GLITZER_BINDIR}")
    set(GLITZER_BINDIR "${CMAKE_INSTALL_PREFIX}/${GLITZER_BINDIR}")
endif()
file(INSTALL DESTINATION "${GLITZER_BINDIR}" TYPE PROGRAM FILES "${GLITZER_LAUNCHER_DIR}/${key}/glitzerpost")
