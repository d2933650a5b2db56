# Every sprite loads with the game's SVG loader and draws something; the sheet it writes is the
# picture of the whole set (build/contact-sheet.png).
add_test(NAME contact_sheet
  COMMAND contact-sheet ${CMAKE_BINARY_DIR}/contact-sheet.png ${CMAKE_SOURCE_DIR}/content/sprites)
