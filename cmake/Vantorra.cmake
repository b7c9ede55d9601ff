# Shared build settings: warnings, one precompiled header for every target,
# and helpers that keep each folder's CMakeLists short.

set(VT_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)

# One precompiled header built once and reused by every library and program
# (all link the same Qt modules, so the compile flags match), and one for the
# lower layers, which see Qt Core and Sql only. Each holds the Qt headers the
# sources include most, not the modules' umbrella headers: in a unity unit of
# eight files, parsing headers was two thirds of the compile, and the
# umbrellas' header (314 MB) cost a unit half again what this one (188 MB)
# does. The compiler cache keeps the header's own compile too, so a clone in
# another folder gets the same header back and its units from the cache
# (the cache's sloppiness settings in CMakeLists.txt). -DVT_PCH=OFF builds
# without it.
option(VT_PCH "Precompiled Qt headers for the libraries and programs" ON)
function(vt_reuse_pch target from)
  if(VT_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
function(vt_pch_headers target)
  if(VT_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

set(VT_PCH_CORE_HEADERS
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDebug> <QDir> <QEvent> <QFile> <QFileInfo> <QHash> <QList>
  <QLocale> <QMap> <QMetaType> <QObject> <QPointer> <QRegularExpression> <QScopeGuard> <QSet> <QStandardPaths>
  <QString> <QStringList> <QStringView> <QTimer> <QVariant> <QVariantList>
  <QSqlDatabase> <QSqlDriver> <QSqlError> <QSqlQuery> <QSqlRecord>
  <functional> <memory> <optional> <vector>)

add_library(vt_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(vt_pch PUBLIC Qt6::Widgets Qt6::Sql)
target_compile_options(vt_pch PRIVATE ${VT_WARNINGS})
vt_pch_headers(vt_pch
  ${VT_PCH_CORE_HEADERS}
  <QAction> <QCloseEvent> <QColor> <QFont> <QGuiApplication> <QKeyEvent> <QMouseEvent> <QPainter> <QPalette>
  <QPixmap> <QScreen>
  <QAbstractSpinBox> <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDateEdit> <QDateTimeEdit> <QDialog>
  <QDialogButtonBox> <QFileDialog> <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView>
  <QInputDialog> <QLabel> <QLineEdit> <QMenu> <QPlainTextEdit> <QProgressDialog> <QPushButton> <QRadioButton>
  <QSplitter> <QStatusBar> <QStyle> <QStyledItemDelegate> <QTabBar> <QTabWidget> <QToolBar> <QToolButton>
  <QTreeWidget> <QVBoxLayout> <QWidget>)

# vt_library(name SOURCES ... DEPENDS ...)
function(vt_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Sql ${A_DEPENDS})
  target_compile_options(${name} PRIVATE ${VT_WARNINGS})
  vt_reuse_pch(${name} vt_pch)
endfunction()

# vt_program(name SOURCES ... DEPENDS ...)
function(vt_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Sql ${A_DEPENDS})
  target_compile_options(${name} PRIVATE ${VT_WARNINGS})
  vt_reuse_pch(${name} vt_pch)
endfunction()

# The lower layers (platform/db, platform/decimal, the record layer) link Qt
# Core and Sql only. vt_core_library builds such a library and, beside it, a
# shared copy linked with --no-undefined against nothing but Qt Core, Qt Sql
# and other lower-layer libraries, so a call into a window or message routine
# fails the build instead of creeping in.
add_library(vt_pch_core STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(vt_pch_core PUBLIC Qt6::Core Qt6::Sql)
set_target_properties(vt_pch_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(vt_pch_core PRIVATE ${VT_WARNINGS})
vt_pch_headers(vt_pch_core ${VT_PCH_CORE_HEADERS})
set_property(GLOBAL PROPERTY VT_CORE_LAYER vt_pch_core)

# vt_core_library(name SOURCES ... DEPENDS ...): DEPENDS only lower-layer libraries.
function(vt_core_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  get_property(layer GLOBAL PROPERTY VT_CORE_LAYER)
  foreach(dep IN LISTS A_DEPENDS)
    if(NOT dep IN_LIST layer)
      message(FATAL_ERROR "${name} may link Qt Core, Qt Sql and the lower layers only, not ${dep}")
    endif()
  endforeach()
  add_library(${name} STATIC ${A_SOURCES})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql ${A_DEPENDS})
  target_compile_options(${name} PRIVATE ${VT_WARNINGS})
  vt_reuse_pch(${name} vt_pch_core)
  add_library(${name}_layercheck SHARED ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(${name}_layercheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" Qt6::Core Qt6::Sql
                        ${A_DEPENDS})
  target_link_options(${name}_layercheck PRIVATE -Wl,--no-undefined)
  set_property(GLOBAL APPEND PROPERTY VT_CORE_LAYER ${name})
endfunction()

# vt_soname(var prefix library): the run-time name (DT_SONAME) of the shared
# library lib<library> that pkg_check_modules(<prefix> ...) found.
# vt_soname_definition(target DEFINITION prefix library): that name as
# DEFINITION="<name>" on target. The code loads the library by that name at
# first use (platform/dynlib) instead of linking it, so no version number is
# written in the code.
find_program(VT_READELF NAMES readelf ${CMAKE_READELF} REQUIRED)
function(vt_soname var prefix library)
  set(file "")
  foreach(candidate IN LISTS ${prefix}_LINK_LIBRARIES)
    get_filename_component(candidate_name "${candidate}" NAME)
    if(candidate_name STREQUAL "lib${library}.so")
      set(file "${candidate}")
    endif()
  endforeach()
  if(NOT file)
    message(FATAL_ERROR "lib${library}.so is not among ${prefix}'s libraries: ${${prefix}_LINK_LIBRARIES}")
  endif()
  execute_process(COMMAND ${VT_READELF} -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]+)\\]")
    message(FATAL_ERROR "No run-time name (SONAME) in ${file}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
function(vt_soname_definition target definition prefix library)
  vt_soname(name ${prefix} ${library})
  target_compile_definitions(${target} PRIVATE ${definition}="${name}")
endfunction()

# moc through cmake/moc.sh.in, which leaves out the compiler's own include folders.
get_target_property(VT_QT_MOC Qt6::moc LOCATION)
list(TRANSFORM CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES PREPEND "\"-I" OUTPUT_VARIABLE VT_MOC_DROPPED)
list(TRANSFORM VT_MOC_DROPPED APPEND "\"")
list(JOIN VT_MOC_DROPPED "|" VT_MOC_DROPPED)
configure_file(${CMAKE_SOURCE_DIR}/cmake/moc.sh.in ${CMAKE_BINARY_DIR}/vt_moc.sh FILE_PERMISSIONS
               OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE @ONLY)

# vt_moc_settings(): called once every target exists. Every target with AUTOMOC runs moc through the wrapper
# above, and its moc output (mocs_compilation.cpp, which AUTOMOC makes a unit of its own) is compiled inside
# one of the target's own units: that unit has the headers parsed and the precompiled header loaded already,
# where the unit of its own paid both again (loading the tests' header alone is 2 s, and most of these units
# were empty).
function(vt_moc_settings)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(automoc ${t} AUTOMOC)
      get_target_property(type ${t} TYPE)
      if(NOT automoc OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/vt_moc.sh)
      get_target_property(bin ${t} BINARY_DIR)
      set(mocs ${bin}/${t}_autogen/mocs_compilation.cpp)
      set(holder ${bin}/CMakeFiles/${t}.dir/vt_mocs.cpp)
      file(CONFIGURE OUTPUT ${holder} CONTENT "#include \"${mocs}\"\n")
      set_source_files_properties(${mocs} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
      target_sources(${t} PRIVATE ${holder})
    endforeach()
  endwhile()
endfunction()
