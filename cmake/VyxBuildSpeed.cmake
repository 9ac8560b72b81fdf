# What keeps the build short: the Qt and standard headers that nearly every file of a library
# includes are compiled once per library (precompiled headers), and each test program is
# compiled as one unit, so gtest's, gmock's and Qt's headers and templates are read and
# instantiated once per program instead of once per test file.
#
# The lists name only headers a layer may use: the catalogue and session libraries get no
# widget header, so a widget used there still fails to compile.

set(VYX_CORE_HEADERS
  <algorithm> <cstdint> <functional> <memory> <optional> <utility> <vector>
  <QDateTime> <QFileInfo> <QHash> <QObject> <QSet> <QString> <QStringList> <QVariant>)

set(VYX_WIDGET_HEADERS
  ${VYX_CORE_HEADERS}
  <QAction> <QApplication> <QComboBox> <QDialog> <QGroupBox> <QHeaderView> <QLabel> <QLineEdit>
  <QPlainTextEdit> <QPointer> <QPushButton> <QTimer> <QTreeWidget> <QWidget>)

# A library below the windows: standard and Qt Core headers only.
function(vyx_precompile_core target)
  target_precompile_headers(${target} PRIVATE ${VYX_CORE_HEADERS})
endfunction()

# A library of windows, or the program's own layer over the desktop.
function(vyx_precompile_widgets target)
  target_precompile_headers(${target} PRIVATE ${VYX_WIDGET_HEADERS})
endfunction()

# The linker: lld links the test programs, each of which takes in most of the libraries, in a
# fraction of the time of the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" VYX_HAVE_LLD)
if(VYX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A test program or the tests' support library: one compilation unit for all its files.
# VYX_UNITY_TESTS=OFF compiles each test file on its own (to find a test file that relies on
# what another file of its program includes or declares).
option(VYX_UNITY_TESTS "Compile each test program as one unit" ON)
function(vyx_test_program_build target)
  if(VYX_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    # Every file of the unit is an included one, so a test class deriving from a fixture in an
    # anonymous namespace is no longer a sign of a header leaking internal types.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A test program's own code is compiled without optimisation and with line tables only: its
# time goes to the libraries it calls (optimised as the program is), while optimising and
# describing its large compilation unit took most of the build.
function(vyx_test_program_unoptimised target)
  target_compile_options(${target} PRIVATE -O0 -g1)
endfunction()
