# Run by cmake --install (as part of its script): puts the desktop entry under the prefix with
# the installed program's full path in it, and makes the desktop's databases know the program
# and the catalogue file type, as a package's triggers would. Only the prefix's own folders are
# written. Expects VYX_SOURCE_DIR, VYX_BINARY_DIR, VYX_BINDIR and VYX_DATADIR.

set(vyx_prefix "${CMAKE_INSTALL_PREFIX}")
set(vyx_share "$ENV{DESTDIR}${vyx_prefix}/${VYX_DATADIR}")

# The entry starts the program by its full path, so that it starts whatever PATH holds (a
# desktop also hides an entry whose program is not on PATH). A path with characters the entry's
# Exec key reserves is quoted, as the desktop entry format asks, and "%" is doubled.
set(vyx_exec "${vyx_prefix}/${VYX_BINDIR}/vyx")
string(REPLACE "%" "%%" vyx_exec "${vyx_exec}")
if(vyx_exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" vyx_exec "${vyx_exec}")
  string(REPLACE "\"" "\\\"" vyx_exec "${vyx_exec}")
  string(REPLACE "`" "\\`" vyx_exec "${vyx_exec}")
  string(REPLACE "$" "\\$" vyx_exec "${vyx_exec}")
  set(vyx_exec "\"${vyx_exec}\"")
  # The value as a whole is a string of the format, in which a backslash is written twice.
  string(REPLACE "\\" "\\\\" vyx_exec "${vyx_exec}")
endif()
file(READ "${VYX_SOURCE_DIR}/data/vyx.desktop" vyx_entry)
string(REPLACE "@VYX_EXEC@" "${vyx_exec}" vyx_entry "${vyx_entry}")
file(WRITE "${VYX_BINARY_DIR}/installed/vyx.desktop" "${vyx_entry}")
file(INSTALL "${VYX_BINARY_DIR}/installed/vyx.desktop"
     DESTINATION "${vyx_prefix}/${VYX_DATADIR}/applications")

# The program opens its own file type unless a default for the type is set already: the
# prefix's mimeapps.list (which desktops read below the user's own choices) gets the line when
# it has none for the type; its other lines stay as they are. A package staged into DESTDIR
# leaves the defaults to the system it is installed on.
if("$ENV{DESTDIR}" STREQUAL "")
  set(vyx_type "application/x-vyx-catalogue")
  set(vyx_list "${vyx_share}/applications/mimeapps.list")
  set(vyx_text "")
  if(EXISTS "${vyx_list}")
    file(READ "${vyx_list}" vyx_text)
  endif()
  set(vyx_header "[Default Applications]")
  set(vyx_line "${vyx_type}=vyx.desktop;")
  string(FIND "\n${vyx_text}" "\n${vyx_header}" vyx_at)
  if(vyx_at LESS 0)
    if(NOT vyx_text STREQUAL "" AND NOT vyx_text MATCHES "\n$")
      string(APPEND vyx_text "\n")
    endif()
    string(APPEND vyx_text "${vyx_header}\n${vyx_line}\n")
    file(WRITE "${vyx_list}" "${vyx_text}")
  else()
    string(LENGTH "${vyx_header}" vyx_length)
    math(EXPR vyx_start "${vyx_at} + ${vyx_length}")
    string(SUBSTRING "${vyx_text}" 0 ${vyx_start} vyx_before)
    string(SUBSTRING "${vyx_text}" ${vyx_start} -1 vyx_after)
    # The section runs to the next header.
    string(FIND "${vyx_after}" "\n[" vyx_end)
    if(vyx_end LESS 0)
      set(vyx_section "${vyx_after}")
    else()
      string(SUBSTRING "${vyx_after}" 0 ${vyx_end} vyx_section)
    endif()
    string(FIND "${vyx_section}" "\n${vyx_type}=" vyx_set)
    if(vyx_set LESS 0)
      file(WRITE "${vyx_list}" "${vyx_before}\n${vyx_line}${vyx_after}")
    endif()
  endif()
endif()

# Desktops read the type from the database that update-mime-database compiles, and some find
# the programs for it in update-desktop-database's cache; a packager staging into DESTDIR runs
# both on the target instead.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(VYX_UPDATE_MIME update-mime-database)
  if(VYX_UPDATE_MIME)
    execute_process(COMMAND ${VYX_UPDATE_MIME} "${vyx_share}/mime")
  endif()
  find_program(VYX_UPDATE_DESKTOP update-desktop-database)
  if(VYX_UPDATE_DESKTOP)
    execute_process(COMMAND ${VYX_UPDATE_DESKTOP} "${vyx_share}/applications")
  endif()
endif()
