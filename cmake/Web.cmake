# The browser build (emcmake cmake -DFARELANE_WEB_DEPS=PREFIX): the libraries come from PREFIX,
# where scripts/web.sh installed them, built from Debian's source packages. The game's sources
# are the desktop's; src/**/web/ adds the browser's platform pieces, web/ the page around it.
set(FARELANE_WEB_DEPS "" CACHE PATH "Where scripts/web.sh installed the browser's libraries")
if(NOT FARELANE_WEB_DEPS OR NOT EXISTS "${FARELANE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "FARELANE_WEB_DEPS must name the libraries' folder: build with scripts/web.sh")
endif()
# Where the page's file system holds the content and the fonts.
set(FARELANE_WEB_CONTENT "/content")

# The compiler library has coroutines only as experimental: web/include/coroutine names them in
# std, first on every include path.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# CMake knows no whole-archive linking for this platform; its linker takes the usual flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
  "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

set(deps ${FARELANE_WEB_DEPS})
function(farelane_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${deps}/lib/${file})
  target_include_directories(${target} SYSTEM INTERFACE ${deps}/include ${ARGN})
endfunction()
farelane_web_library(SDL2::SDL2 libSDL2.a ${deps}/include/SDL2)
farelane_web_library(SDL2_image::SDL2_image libSDL2_image.a ${deps}/include/SDL2)
farelane_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a ${deps}/include/SDL2)
farelane_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a ${deps}/include/SDL2)
farelane_web_library(freetype libfreetype.a ${deps}/include/freetype2)
farelane_web_library(box2d::box2d libbox2d.a)
farelane_web_library(SQLite::SQLite3 libsqlite3.a)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE freetype SDL2::SDL2)
foreach(lib SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
  target_link_libraries(${lib} INTERFACE SDL2::SDL2)
endforeach()
# Headers only: Debian's copy, linked into the prefix by scripts/web.sh.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${deps}/include)
# No threads in the page: the store commits on the game's thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The program becomes farelane.js + farelane.wasm + farelane.data (the content and the fonts,
# preloaded into the page's file system before the game starts).
function(farelane_web_site target)
  set(font_dir /usr/share/fonts/truetype/dejavu)
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${font_dir}/${font})
      message(FATAL_ERROR "${font_dir}/${font} is missing (apt-get install fonts-dejavu-core)")
    endif()
  endforeach()
  set(store_js ${CMAKE_SOURCE_DIR}/web/store.js)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@${FARELANE_WEB_CONTENT}"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/README.md"
    "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${FARELANE_WEB_CONTENT}/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${FARELANE_WEB_CONTENT}/fonts/DejaVuSans-Bold.ttf"
    "SHELL:--pre-js ${store_js}"
    # Node too: the site's build runs the program's content check with it (scripts/web.sh).
    -sENVIRONMENT=web,node
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    -sMAX_WEBGL_VERSION=2)
  # SDL's sound resumes the page's audio with these once the player first touches the page. In
  # the flags string, not an option: the link line reaches a shell, which must keep the "$".
  set(CMAKE_EXE_LINKER_FLAGS
    "${CMAKE_EXE_LINKER_FLAGS} -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\\$autoResumeAudioContext,\\$dynCall"
    PARENT_SCOPE)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${store_js})
  # Content changes must reach the data file.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content})
endfunction()
