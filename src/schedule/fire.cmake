# The scheduler's fire rule: plain standard C++, no Qt.
add_library(corvane_schedule_fire STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fire_rule.cpp
)
target_include_directories(corvane_schedule_fire PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(corvane_schedule_fire PUBLIC corvane_core)
