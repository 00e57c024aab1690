# Importing the hundredfold data from a Jet 4 file of the test writer, against loading it from CSV.
if(TARGET velora_jetwriter)
  qt_add_executable(bench_import ${CMAKE_CURRENT_SOURCE_DIR}/bench_import.cpp)
  target_link_libraries(bench_import PRIVATE velora_bench_files velora_jetwriter benchmark::benchmark)
endif()
