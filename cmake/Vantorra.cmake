# Shared build settings: warnings, one precompiled header for every target,
# and helpers that keep each folder's CMakeLists short.

set(VT_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)

# One precompiled header built once and reused by every library and program.
# All of them link the same Qt modules, so the compile flags match.
add_library(vt_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(vt_pch PUBLIC Qt6::Widgets Qt6::Sql)
target_compile_options(vt_pch PRIVATE ${VT_WARNINGS})
target_precompile_headers(vt_pch PRIVATE
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <QtSql/QtSql>
  <functional> <memory> <optional> <vector>)

# vt_library(name SOURCES ... DEPENDS ...)
function(vt_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Sql ${A_DEPENDS})
  target_compile_options(${name} PRIVATE ${VT_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM vt_pch)
endfunction()

# vt_program(name SOURCES ... DEPENDS ...)
function(vt_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Sql ${A_DEPENDS})
  target_compile_options(${name} PRIVATE ${VT_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM vt_pch)
endfunction()
