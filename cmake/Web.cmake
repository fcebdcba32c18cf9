# The browser build (emscripten): the libraries come from MAZE_WEB_PREFIX,
# where scripts/build-web has built them from Debian's sources, and the
# header-only ones from MAZE_WEB_STAGE. The targets carry the same names as
# the native build's, so the modules link the same way.

set(MAZE_WEB_PREFIX "" CACHE PATH "Where scripts/build-web installed the libraries")
set(MAZE_WEB_STAGE "" CACHE PATH "The staged header-only libraries")
if(NOT MAZE_WEB_PREFIX OR NOT MAZE_WEB_STAGE)
  message(FATAL_ERROR "The browser build is made by scripts/build-web")
endif()

add_library(maze_web_stage INTERFACE)
target_include_directories(maze_web_stage SYSTEM INTERFACE ${MAZE_WEB_STAGE})
add_library(glm::glm ALIAS maze_web_stage)
add_library(nlohmann_json::nlohmann_json ALIAS maze_web_stage)
add_library(maze_stb INTERFACE)
target_include_directories(maze_stb SYSTEM INTERFACE ${MAZE_WEB_STAGE}/stb)
# One thread in the browser: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(maze_sqlite STATIC ${MAZE_WEB_PREFIX}/sqlite3/sqlite3.c)
target_include_directories(maze_sqlite SYSTEM PUBLIC ${MAZE_WEB_PREFIX}/sqlite3)
target_compile_definitions(maze_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(maze_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS maze_sqlite)

function(maze_web_library name)
  add_library(${name} INTERFACE)
  foreach(lib ${ARGN})
    target_link_libraries(${name} INTERFACE ${MAZE_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
endfunction()

maze_web_library(maze_bullet BulletCollision LinearMath)
target_include_directories(maze_bullet SYSTEM INTERFACE ${MAZE_WEB_PREFIX}/include/bullet)
maze_web_library(maze_box2d box2d)
target_include_directories(maze_box2d SYSTEM INTERFACE ${MAZE_WEB_PREFIX}/include)
add_library(box2d::box2d ALIAS maze_box2d)
maze_web_library(maze_recast Recast Detour DetourCrowd DetourTileCache)
target_include_directories(maze_recast SYSTEM INTERFACE ${MAZE_WEB_PREFIX}/include/recastnavigation)
maze_web_library(maze_sdl2 SDL2)
target_include_directories(maze_sdl2 SYSTEM INTERFACE ${MAZE_WEB_PREFIX}/include/SDL2)
# GL ES 3.0 comes with emscripten itself.
add_library(maze_gl INTERFACE)
target_link_options(maze_gl INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)

set(MAZE_PHYSICS_LIBS maze_bullet box2d::box2d)
set(MAZE_NAVIGATION_LIBS maze_recast)
set(MAZE_RENDER_LIBS maze_gl maze_stb)
set(MAZE_PLATFORM_LIBS maze_sdl2)

# SDL's audio resumes on the first touch through these; a list in a file, as
# their names begin with a dollar that no shell may touch.
file(WRITE ${CMAKE_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# clang 14 warns at every routine that its coroutine support is experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The runtime ends a failing call by an exception; the browser build must
# catch them too (emscripten's default only throws).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What both programs, the page's and Node's, are linked with.
set(MAZE_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=4MB
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=ccall,FS)
