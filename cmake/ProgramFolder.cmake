# The program folder beside the executable: the default password store, the
# user guide and the blank F24 form, made at build time by a small tool that shares the
# program's own scrambler and profile writer.

add_executable(quorvale_cartella src/buildtools/cartellaprogramma.cpp)
target_link_libraries(quorvale_cartella PRIVATE quorvale_core)

set(QUORVALE_GUIDA_HTML ${CMAKE_SOURCE_DIR}/resources/guida/guida.html)

# The password store is made once, when it is missing: it holds the user's own
# password from the first change on, so a rebuild of the tool (any change to
# the program) must never put the default one back. Deleting it brings the
# default back at the next build.
add_custom_command(
  OUTPUT ${QUORVALE_PROGRAM_DIR}/unins000.dll
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quorvale_cartella> password ${QUORVALE_PROGRAM_DIR}/unins000.dll
  COMMENT "Password store of the program folder"
  VERBATIM)

add_custom_command(
  OUTPUT ${QUORVALE_PROGRAM_DIR}/Guida.pdf
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quorvale_cartella> guida ${QUORVALE_GUIDA_HTML} ${QUORVALE_PROGRAM_DIR}/Guida.pdf
  DEPENDS quorvale_cartella ${QUORVALE_GUIDA_HTML}
  COMMENT "User guide of the program folder"
  VERBATIM)

add_custom_command(
  OUTPUT ${QUORVALE_PROGRAM_DIR}/F24_ICI_predeterminato.pdf
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quorvale_cartella> f24 ${QUORVALE_PROGRAM_DIR}/F24_ICI_predeterminato.pdf
  DEPENDS quorvale_cartella
  COMMENT "Blank F24 form of the program folder"
  VERBATIM)

# The menu's icon, drawn by the program's own code: the install copies it
# as it is, so that the install tool needs no drawing (nor a screen).
add_custom_command(
  OUTPUT ${QUORVALE_PROGRAM_DIR}/quorvale.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quorvale_cartella> icona ${QUORVALE_PROGRAM_DIR}/quorvale.png
  DEPENDS quorvale_cartella
  COMMENT "Menu icon of the program folder"
  VERBATIM)

# The password store the install puts in a data folder that has none: the
# first password, whatever the program folder's store holds (a build that
# an earlier version ran from may hold a password changed there). Made
# anew with the tool, never changed by anyone.
set(QUORVALE_ARCHIVIO_INIZIALE ${CMAKE_BINARY_DIR}/install/unins000.dll)
add_custom_command(
  OUTPUT ${QUORVALE_ARCHIVIO_INIZIALE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quorvale_cartella> password ${QUORVALE_ARCHIVIO_INIZIALE}
  DEPENDS quorvale_cartella
  COMMENT "First password store for the install"
  VERBATIM)

add_custom_target(cartella_programma ALL
  DEPENDS ${QUORVALE_PROGRAM_DIR}/unins000.dll ${QUORVALE_PROGRAM_DIR}/Guida.pdf
          ${QUORVALE_PROGRAM_DIR}/F24_ICI_predeterminato.pdf ${QUORVALE_PROGRAM_DIR}/quorvale.png
          ${QUORVALE_ARCHIVIO_INIZIALE})
add_dependencies(cartella_programma quorvale_cartella)
add_dependencies(quorvale cartella_programma quorvale_installa)
