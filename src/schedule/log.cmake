# The run log and what it tells: run records and their texts, missed windows, the log file.
# Plain standard C++, no Qt.
add_library(corvane_schedule_log STATIC
  ${CMAKE_CURRENT_LIST_DIR}/correc_change.cpp
  ${CMAKE_CURRENT_LIST_DIR}/correc_snapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missed_span.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missed_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_log_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_up_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wake_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wall_time.cpp
)
target_include_directories(corvane_schedule_log PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(corvane_schedule_log PUBLIC corvane_schedule_fire corvane_core)
