# Run as a script: cmake -DQPRISM_CHECK_ROOT=<folder> [-DQPRISM_CHECK_STAMP=<file>] -P CheckIncludes.cmake
#
# The include roots (src/CMakeLists.txt) keep a library from naming another's header by its place
# in a root. A compiler still looks up a quoted include against the including file's own folder
# first, and any include against each root, so a path that climbs ("../../app/x.h") or walks down
# into a neighbour's folder ("gtk/x.h" from src/platform/) reaches a header that the library was
# never given. This refuses both, in every file under the root:
#  - no include names a path with a ".." segment, or an absolute path;
#  - a quoted include that resolves against the including file's folder names a file in that same
#    folder (a library's own neighbours), never one in another folder;
#  - every include names its header literally (a macro could hide either of the above);
#  - the toolkit's headers (GTK, GDK, GLib and GIO, WebKit and its JavaScriptCore, libsoup, X11,
#    libpng) are included only in main/ (the composition root) and platform/gtk/ (the backend):
#    everything else is the portable core.
# Each refusal is printed as file:line, and the script fails; otherwise it touches the stamp.

if(NOT QPRISM_CHECK_ROOT)
  message(FATAL_ERROR "QPRISM_CHECK_ROOT is not set")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${QPRISM_CHECK_ROOT}/*.h ${QPRISM_CHECK_ROOT}/*.hpp ${QPRISM_CHECK_ROOT}/*.c
  ${QPRISM_CHECK_ROOT}/*.cc ${QPRISM_CHECK_ROOT}/*.cpp ${QPRISM_CHECK_ROOT}/*.cxx
  ${QPRISM_CHECK_ROOT}/*.inl ${QPRISM_CHECK_ROOT}/*.ipp ${QPRISM_CHECK_ROOT}/*.m
  ${QPRISM_CHECK_ROOT}/*.mm ${QPRISM_CHECK_ROOT}/*.in)
list(SORT files)

# Folders under the root whose files may name the toolkit's headers.
set(toolkit_folders "main" "platform/gtk")
set(toolkit_headers "^(gtk|gdk|gdk-pixbuf|gio|glib|gobject|webkit|jsc|libsoup|X11|cairo|pango)/|^(glib|glib-object|gio|png|gmodule)\\.h$")

set(refused "")
foreach(file ${files})
  get_filename_component(folder ${file} DIRECTORY)
  file(RELATIVE_PATH relative_folder ${QPRISM_CHECK_ROOT} ${folder})
  set(toolkit_allowed FALSE)
  foreach(allowed ${toolkit_folders})
    if(relative_folder STREQUAL allowed OR relative_folder MATCHES "^${allowed}/")
      set(toolkit_allowed TRUE)
    endif()
  endforeach()
  # One list item per line: the characters a CMake list gives a meaning to (";", "[", "]" and the
  # backslash that escapes them) are first replaced. A backslash becomes "/", which only makes a
  # path with it as a separator look like the path it would be elsewhere.
  file(READ ${file} text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include(_next)?([ \t\"<]|$)")
      continue()
    endif()
    set(why "")
    if(line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*(\"([^\"]*)\"|<([^>]*)>)")
      set(path "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
      string(SUBSTRING "${CMAKE_MATCH_2}" 0 1 opening)
      if(opening STREQUAL "\"")
        set(quoted TRUE)
      else()
        set(quoted FALSE)
      endif()
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        set(why "a path that climbs out of a folder (\"..\")")
      elseif(path MATCHES "^/" OR path MATCHES "^[A-Za-z]:")
        set(why "an absolute path")
      elseif(quoted AND path MATCHES "/" AND EXISTS "${folder}/${path}")
        set(why "a header in another folder by a path relative to this file")
      elseif(NOT toolkit_allowed AND path MATCHES "${toolkit_headers}")
        set(why "a toolkit header outside main/ and platform/gtk/ (the portable core names none)")
      endif()
    else()
      set(why "a header that is not named literally")
    endif()
    if(why)
      file(RELATIVE_PATH shown ${QPRISM_CHECK_ROOT} ${file})
      string(STRIP "${line}" line)
      string(APPEND refused "${shown}:${number}: ${line}\n  includes ${why}; name it by its place in an include root (\"app/x.h\"), as the library's dependencies allow\n")
    endif()
  endforeach()
endforeach()

if(refused)
  message(FATAL_ERROR "Includes that get round the libraries' include roots:\n${refused}")
endif()
if(QPRISM_CHECK_STAMP)
  file(TOUCH ${QPRISM_CHECK_STAMP})
endif()
