# corvane_publish_headers(<target> <folder> [<header>...])
#
# Gives a library of src/<folder> an include root of its own, ${PROJECT_BINARY_DIR}/include/
# <target>, and makes it the library's (public) include directory in place of src/. The root
# holds <folder> as a link to src/<folder>; for a folder shared by several libraries, a folder
# of links to the named headers only. A library and its users thus see the headers of what they
# link and nothing else, so that an include of a header from outside the library's layer fails to
# compile wherever it is built.
function(corvane_publish_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  if(ARGN)
    # Links of an earlier configure go first, so that a header taken off the list disappears.
    file(GLOB old LIST_DIRECTORIES false ${root}/${folder}/*)
    if(old)
      file(REMOVE ${old})
    endif()
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS ARGN)
      if(NOT EXISTS ${source}/${header})
        message(FATAL_ERROR "corvane_publish_headers(${target}): no ${source}/${header}")
      endif()
      file(CREATE_LINK ${source}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${root})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
    endif()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
