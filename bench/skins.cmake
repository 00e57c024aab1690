# A skin switch on a stand-in window, from choosing the skin to the repainted window.
qt_add_executable(bench_skins ${CMAKE_CURRENT_SOURCE_DIR}/bench_skins.cpp)
target_link_libraries(bench_skins PRIVATE velora_skins benchmark::benchmark)
