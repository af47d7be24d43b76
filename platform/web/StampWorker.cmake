# Writes the offline worker of a built game: OUTPUT from TEMPLATE (service-worker.js.in), with
# the SHA-256 of every file in DIR and a build id made from them, so that any change of any
# file is a new build. Run after the build (and by the offline test on a build it changes):
#   cmake -DDIR=build-web/web -DTEMPLATE=platform/web/service-worker.js.in
#         -DOUTPUT=build-web/web/service-worker.js -P StampWorker.cmake
get_filename_component(worker_name ${OUTPUT} NAME)
file(GLOB_RECURSE names RELATIVE ${DIR} LIST_DIRECTORIES false ${DIR}/*)
list(SORT names)
set(files "")
set(sounds "")
set(summary "")
foreach(name IN LISTS names)
    # The worker is asked for afresh at every visit, never kept; hidden files are not served.
    if(name STREQUAL worker_name OR name MATCHES "(^|/)[.]")
        continue()
    endif()
    file(SHA256 ${DIR}/${name} hash)
    string(APPEND summary "${name} ${hash}\n")
    string(REPLACE "\\" "\\\\" quoted "${name}")
    string(REPLACE "'" "\\'" quoted "${quoted}")
    # The page is asked for as the folder.
    if(name STREQUAL "index.html")
        set(quoted "./")
    endif()
    set(line "  '${quoted}': '${hash}',\n")
    if(name MATCHES "^sound/")
        string(APPEND sounds "${line}")
    else()
        string(APPEND files "${line}")
    endif()
endforeach()
string(SHA256 build "${summary}")
string(SUBSTRING ${build} 0 16 GLITZER_BUILD)
string(REGEX REPLACE ",\n$" "" GLITZER_FILES "${files}")
string(REGEX REPLACE ",\n$" "" GLITZER_SOUNDS "${sounds}")
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(RENAME ${OUTPUT}.new ${OUTPUT})
