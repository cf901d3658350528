# Writes the translations of a .po file as a C++ table for the Windows
# program, which links no gettext: the quoted strings are copied as they
# stand (their escapes are C's), so the compiler's execution character set
# decides the bytes. Entries used only by the Linux programs are left out.
# Usage: cmake -DINPUT=po/ja.po -DOUTPUT=table.cpp -P po_table.cmake
cmake_minimum_required(VERSION 3.20)
file(READ "${INPUT}" po)
string(APPEND po "\n\n")

set(entries "")
set(count 0)
set(refs "")
set(fuzzy OFF)
set(msgid "")
set(msgstr "")
set(field "")

macro(finish_entry)
  set(linux_only OFF)
  if(NOT refs STREQUAL "")
    set(linux_only ON)
    string(REGEX MATCHALL "[^ ]+" ref_list "${refs}")
    foreach(ref IN LISTS ref_list)
      if(NOT ref MATCHES "^(platform/linux|frontend/terminal|frontend/gtk|resources/linux)/|^frontend/search_count|^frontend/journal_box")
        set(linux_only OFF)
      endif()
    endforeach()
  endif()
  if(NOT msgid STREQUAL "" AND NOT msgid STREQUAL "\"\"" AND
     NOT msgstr STREQUAL "" AND NOT msgstr STREQUAL "\"\"" AND
     NOT fuzzy AND NOT linux_only)
    string(APPEND entries "    {${msgid},\n     ${msgstr}},\n")
    math(EXPR count "${count} + 1")
  endif()
  set(refs "")
  set(fuzzy OFF)
  set(msgid "")
  set(msgstr "")
  set(field "")
endmacro()

string(LENGTH "${po}" length)
set(start 0)
while(start LESS length)
  string(SUBSTRING "${po}" ${start} -1 rest)
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    string(LENGTH "${rest}" end)
  endif()
  string(SUBSTRING "${rest}" 0 ${end} line)
  math(EXPR start "${start} + ${end} + 1")

  if(line MATCHES "^#:(.*)$")
    if(NOT msgstr STREQUAL "")
      finish_entry()
    endif()
    string(APPEND refs " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#,.*fuzzy")
    if(NOT msgstr STREQUAL "")
      finish_entry()
    endif()
    set(fuzzy ON)
  elseif(line MATCHES "^#")
  elseif(line MATCHES "^msgid (\".*\")$")
    if(NOT msgstr STREQUAL "")
      finish_entry()
    endif()
    set(msgid "${CMAKE_MATCH_1}")
    set(field msgid)
  elseif(line MATCHES "^msgstr (\".*\")$")
    set(msgstr "${CMAKE_MATCH_1}")
    set(field msgstr)
  elseif(line MATCHES "^(\".*\")$")
    if(field STREQUAL "msgid")
      string(APPEND msgid "\n     ${CMAKE_MATCH_1}")
    elseif(field STREQUAL "msgstr")
      string(APPEND msgstr "\n     ${CMAKE_MATCH_1}")
    endif()
  elseif(line STREQUAL "")
    finish_entry()
  else()
    message(FATAL_ERROR "${INPUT}: cannot read the line: ${line}")
  endif()
endwhile()

file(WRITE "${OUTPUT}.new"
  "// Made by the build from ${INPUT}; do not edit.\n"
  "#include \"platform/win32/translation_table.h\"\n\n"
  "namespace kadotag::platform {\n\n"
  "const Translation kTranslations[] = {\n"
  "${entries}"
  "};\n\n"
  "const unsigned kTranslationCount = ${count};\n\n"
  "}  // namespace kadotag::platform\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
