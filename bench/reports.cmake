# Preparing the reports and writing them to PDF, on the sample data and a hundredfold file;
# velora-report against a text pipeline, printing through the tests' own CUPS queue, the preview.
qt_add_executable(bench_reports ${CMAKE_CURRENT_LIST_DIR}/bench_reports.cpp)
target_link_libraries(bench_reports PRIVATE velora_bench_files velora_reports benchmark::benchmark Qt6::Test)
add_dependencies(bench_reports velora-report)
