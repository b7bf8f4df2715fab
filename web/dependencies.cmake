# What the browser build links in place of the desktop's packages: zlib, libpng and SQLite
# built for it from their Debian sources by scripts/build-web-libs (into MOWMAZE_WEB_LIBS),
# stb and the JSON library as Debian ships their headers, and the few things this toolchain's
# C++ library lacks (web/compat/). The assets come from the desktop build (MOWMAZE_WEB_ASSETS).
set(MOWMAZE_WEB_LIBS "" CACHE PATH "zlib, libpng and SQLite built by scripts/build-web-libs")
set(MOWMAZE_WEB_ASSETS "" CACHE PATH "the desktop build's assets folder")
if(NOT MOWMAZE_WEB_LIBS OR NOT MOWMAZE_WEB_ASSETS)
  message(FATAL_ERROR "the browser build needs MOWMAZE_WEB_LIBS and MOWMAZE_WEB_ASSETS (make web)")
endif()

add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/charconv_float.h")
add_link_options(-fexceptions)

# Only the header folders the game needs: the whole of /usr/include would hide emscripten's own.
set(MOWMAZE_WEB_HEADERS ${CMAKE_BINARY_DIR}/headers)
file(MAKE_DIRECTORY ${MOWMAZE_WEB_HEADERS})
file(CREATE_LINK /usr/include/nlohmann ${MOWMAZE_WEB_HEADERS}/nlohmann SYMBOLIC)
file(GLOB STB_HEADERS /usr/include/stb/*.h)
foreach(h ${STB_HEADERS})
  get_filename_component(name ${h} NAME)
  file(CREATE_LINK ${h} ${MOWMAZE_WEB_HEADERS}/${name} SYMBOLIC)
endforeach()

# The targets the libraries link, as the desktop's packages name them.
add_library(mowmaze_web_compat INTERFACE)
target_include_directories(mowmaze_web_compat INTERFACE ${CMAKE_SOURCE_DIR}/web/compat
  ${MOWMAZE_WEB_LIBS}/include ${MOWMAZE_WEB_HEADERS})
foreach(lib sqlite3 png z)
  add_library(mowmaze_web_${lib} STATIC IMPORTED)
  set_target_properties(mowmaze_web_${lib} PROPERTIES
    IMPORTED_LOCATION ${MOWMAZE_WEB_LIBS}/lib/lib${lib}.a)
endforeach()
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_link_libraries(SQLite::SQLite3 INTERFACE mowmaze_web_sqlite3 mowmaze_web_compat)
add_library(PNG::PNG INTERFACE IMPORTED)
target_link_libraries(PNG::PNG INTERFACE mowmaze_web_png mowmaze_web_z mowmaze_web_compat)
add_library(Threads::Threads INTERFACE IMPORTED)  # one thread in the page
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE mowmaze_web_compat)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE mowmaze_web_compat)
set(GLES2_LIBRARY "")  # WebGL comes with the page (the link options of web/)
