# The tests' libretro frontend (varna_libretro_frontend), here so that the
# Windows build, which builds no tests, can make it too
# (VARNA_BUILD_LIBRETRO_FRONTEND): the release tests play the Windows core
# with it under Wine.
add_executable(varna_libretro_frontend
  ${CMAKE_CURRENT_LIST_DIR}/frontend_main.cpp ${CMAKE_CURRENT_LIST_DIR}/frontend_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontend_script.cpp ${CMAKE_CURRENT_LIST_DIR}/frontend_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontend_replay.cpp ${PROJECT_SOURCE_DIR}/hosts/libretro/core_state.cpp)
target_include_directories(varna_libretro_frontend PRIVATE ${VARNA_LIBRETRO_HEADER_DIR})
target_link_libraries(varna_libretro_frontend PRIVATE varnastelle_host_support varna_warnings ${CMAKE_DL_LIBS})
if(WIN32)
  target_link_options(varna_libretro_frontend PRIVATE -static)
endif()
