# Reading and writing a long formatted description with the RTF codec.
add_executable(bench_rtf ${CMAKE_CURRENT_SOURCE_DIR}/bench_rtf.cpp)
target_link_libraries(bench_rtf PRIVATE velora_rtf benchmark::benchmark Qt6::Gui)
