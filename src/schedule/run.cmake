# The run launcher's pure part: period arithmetic and the files handed to rovix.exe.
add_library(corvane_schedule_run STATIC
  run_files.cpp
)
target_include_directories(corvane_schedule_run PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(corvane_schedule_run PUBLIC corvane_core)
