# The browser build's two programs: the page (maze-escape.html with its
# .js, .wasm and the preloaded .data of levels and fonts) and the same game
# for Node, which reads and writes the real file system so that its output
# can be compared with the native program's.

set(MAZE_FONT_DIR /usr/share/fonts/truetype/dejavu)
target_link_options(maze-escape PRIVATE ${MAZE_WEB_LINK_OPTIONS}
  -sENVIRONMENT=web -lidbfs.js -sMINIFY_HTML=0
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/levels@/levels"
  "SHELL:--preload-file ${MAZE_FONT_DIR}/DejaVuSans.ttf@${MAZE_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${MAZE_FONT_DIR}/DejaVuSans-Bold.ttf@${MAZE_FONT_DIR}/DejaVuSans-Bold.ttf")
target_compile_definitions(maze-escape PRIVATE MAZE_BROWSER_MAIN_LOOP=1)
set_target_properties(maze-escape PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html")

add_executable(maze-escape-node app/main.cpp)
target_link_libraries(maze-escape-node PRIVATE app_lib game engine)
target_link_options(maze-escape-node PRIVATE ${MAZE_WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(maze-escape-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
