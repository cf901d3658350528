# The installed layout on Linux and its Debian package:
#   /usr/lib/kadotag/{kadotag,kadotag-gtk,codec.txt} with links in /usr/bin,
#   the launcher, icons, manual pages, file-manager actions and the message
#   catalogues.
# The programs find codec.txt beside their real binary (/proc/self/exe), so
# /usr/bin holds relative links, never copies.

set(kadotag_linux ${PROJECT_SOURCE_DIR}/resources/linux)
set(kadotag_programs kadotag)
if(TARGET kadotag-gtk)
  list(APPEND kadotag_programs kadotag-gtk)
endif()

install(TARGETS ${kadotag_programs} RUNTIME DESTINATION lib/kadotag)
install(FILES ${PROJECT_SOURCE_DIR}/codec.txt DESTINATION lib/kadotag)
# A stripped install (the package) also drops the compilers' version notes,
# as Debian's own packages do.
foreach(program IN LISTS kadotag_programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/kadotag/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

set(kadotag_links ${CMAKE_CURRENT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${kadotag_links})
foreach(program IN LISTS kadotag_programs)
  file(CREATE_LINK ../lib/kadotag/${program} ${kadotag_links}/${program}
       SYMBOLIC)
  install(FILES ${kadotag_links}/${program} DESTINATION bin)
endforeach()

# Manual pages and the changelog get the project's version, and are installed
# compressed, without a time stamp in the gzip header so the package is the
# same at every build.
set(kadotag_compressed)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/compressed)
foreach(source IN ITEMS kadotag.1 kadotag-gtk.1 changelog)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/versioned/${source})
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/compressed/${source})
  configure_file(${kadotag_linux}/${source} ${configured} @ONLY)
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${configured} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${configured}
    VERBATIM)
  list(APPEND kadotag_compressed ${copy}.gz)
endforeach()
add_custom_target(kadotag_compressed_docs ALL DEPENDS ${kadotag_compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/kadotag.1.gz
  DESTINATION share/man/man1)
if(TARGET kadotag-gtk)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/kadotag-gtk.1.gz
    DESTINATION share/man/man1)
endif()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/changelog.gz
              ${kadotag_linux}/copyright
  DESTINATION share/doc/kadotag)
install(FILES ${kadotag_linux}/lintian-overrides
  DESTINATION share/lintian/overrides RENAME kadotag)

if(TARGET kadotag-gtk)
  install(FILES ${kadotag_linux}/kadotag-gtk.desktop
    DESTINATION share/applications)
  foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${kadotag_linux}/icons/${size}x${size}/kadotag.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The launcher claims no file type, so it never becomes what opens a folder
  # or a video; the file managers offer Kadotag through their own actions.
  # Dolphin, Nemo, the file-manager actions (PCManFM, Caja) and Nautilus's
  # Python extensions are read system-wide; Thunar actions are the user's
  # own, so that one, and the Nautilus script for a Nautilus without the
  # extension's runtime, are installed for the user to take (see the manual
  # page).
  install(FILES ${kadotag_linux}/file-manager/kadotag-gtk-servicemenu.desktop
    DESTINATION share/kio/servicemenus RENAME kadotag-gtk.desktop)
  install(FILES ${kadotag_linux}/file-manager/kadotag.nemo_action
    DESTINATION share/nemo/actions)
  install(FILES ${kadotag_linux}/file-manager/kadotag-gtk-action.desktop
    DESTINATION share/file-manager/actions RENAME kadotag-gtk.desktop)
  install(FILES ${kadotag_linux}/file-manager/nautilus-extension.py
    DESTINATION share/nautilus-python/extensions RENAME kadotag.py)
  install(PROGRAMS ${kadotag_linux}/file-manager/nautilus-script
                   ${kadotag_linux}/file-manager/thunar-action
    DESTINATION share/kadotag)
endif()

# The message catalogues, built as locale/<language>/LC_MESSAGES/kadotag.mo
# beside the programs; installed they lie where gettext looks by default.
foreach(catalogue IN LISTS KADOTAG_CATALOGUES)
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR}/locale ${catalogue})
  get_filename_component(folder ${relative} DIRECTORY)
  install(FILES ${catalogue} DESTINATION share/locale/${folder})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kadotag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kadotag Project <kadotag@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "put the frame size and codec name into video file names")
# Plain lines: CPack indents them for the control file itself.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kadotag renames video files so that each name carries the frame size and"
  "the codec name: beach.avi becomes beach(640x480 XviD MPEG-4).avi. It reads"
  "AVI, MP4, MOV, Matroska, WebM and the other common kinds of video file,"
  "searches the given folders and their subfolders for them, looks the codec"
  "name up in a plain text table that the user can extend, and asks before"
  "renaming. Nothing is renamed without a yes, no existing file is replaced,"
  "and a journal lets the last batch of renames be taken back."
  "."
  "Select video files or folders in the file manager and choose Rename with"
  "Kadotag from the context menu (Nautilus with python3-nautilus, Dolphin,"
  "Nemo, PCManFM with libfm-modules, Caja with caja-actions; Thunar after"
  "one command), to answer in a window, or run kadotag in a terminal. The"
  "texts are English, or Japanese under a Japanese locale.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kadotag.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Runs the Nautilus extension.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3-nautilus)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
include(CPack)
