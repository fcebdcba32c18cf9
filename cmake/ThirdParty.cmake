# Libraries without usable CMake packages are found by hand here.

find_package(Bullet REQUIRED MODULE)
add_library(maze_bullet INTERFACE)
target_include_directories(maze_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(maze_bullet INTERFACE BulletCollision LinearMath)

find_package(box2d CONFIG REQUIRED)

find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  list(APPEND RECAST_LIBRARIES ${RECAST_${lib}_LIBRARY})
endforeach()
add_library(maze_recast INTERFACE)
target_include_directories(maze_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(maze_recast INTERFACE ${RECAST_LIBRARIES})

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(maze_stb INTERFACE)
target_include_directories(maze_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})

set(MAZE_PHYSICS_LIBS maze_bullet box2d::box2d)
set(MAZE_NAVIGATION_LIBS maze_recast)
set(MAZE_RENDER_LIBS PkgConfig::EPOXY maze_stb)
set(MAZE_PLATFORM_LIBS PkgConfig::SDL2)
