# Build time on small machines. Nothing here changes what is built, only how
# fast: precompiled headers, a faster linker and, on request, lighter debug
# information.

# Precompiled headers: the Qt, GoogleTest and standard headers that nearly
# every file of a target includes are parsed once per target instead of once
# per file. A compiler cache (CMAKE_CXX_COMPILER_LAUNCHER=ccache) does not
# store compilations that use a precompiled header, so with a launcher they
# are off by default and the cache does the saving.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_pel_pch_default OFF)
else()
  set(_pel_pch_default ON)
endif()
option(PEL_PRECOMPILED_HEADERS "Precompile the common Qt/GoogleTest/standard headers" ${_pel_pch_default})

set(PEL_PCH_HEADERS
    <algorithm> <array> <functional> <map> <memory> <optional> <utility> <vector>
    <QtCore/QByteArray> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash>
    <QtCore/QList> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression>
    <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer>
    <QtCore/QVariant> <QtCore/QAbstractTableModel>
    <QtGui/QKeyEvent> <QtGui/QPainter>
    <QtWidgets/QApplication> <QtWidgets/QBoxLayout> <QtWidgets/QCheckBox>
    <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QFormLayout>
    <QtWidgets/QGridLayout> <QtWidgets/QHeaderView> <QtWidgets/QLabel>
    <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPushButton>
    <QtWidgets/QTableView> <QtWidgets/QWidget>)
set(PEL_TEST_PCH_HEADERS ${PEL_PCH_HEADERS} <gtest/gtest.h> <QtCore/QTemporaryDir>)

# pel_precompile(<target> [TEST]): the common headers for one target.
function(pel_precompile target)
  if(NOT PEL_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    target_precompile_headers(${target} PRIVATE ${PEL_TEST_PCH_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${PEL_PCH_HEADERS})
  endif()
endfunction()

# A faster linker where the machine has one (Debian's lld, in scripts/packages.txt):
# the test programs and benchmarks link the whole program with its debug information.
option(PEL_FAST_LINKER "Link with lld when it is installed" ON)
if(PEL_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" PEL_LINKER_LLD_WORKS)
  if(PEL_LINKER_LLD_WORKS)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Line tables only (-g1): a backtrace still names files and lines, while the
# objects, the links and the test programs get several times smaller. The
# set-up script builds this way; a build for the debugger keeps full -g.
option(PEL_LINE_TABLES_ONLY "Debug information of line tables only (-g1)" OFF)
if(PEL_LINE_TABLES_ONLY)
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
endif()
