# Seeing other programs' changes: idle CPU of the watcher, and the cost of catching up.
qt_add_executable(bench_watcher ${CMAKE_CURRENT_LIST_DIR}/bench_watcher.cpp)
target_link_libraries(bench_watcher PRIVATE velora_bench_files velora_app benchmark::benchmark)
