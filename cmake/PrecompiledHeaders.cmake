# SPDX-License-Identifier: MIT
# Precompiled Qt and standard headers. Parsing them is most of the time of
# every file, so three precompiled sets are built once and shared by all
# targets of their kind: the catalogue and evaluation code (QtCore, QtGui),
# the windows (QtWidgets) and the tests (QtTest with QtWidgets). A target that
# shares a set must define the macros the headers test (QT_WIDGETS_LIB, ...)
# as its owner does, or GCC ignores the set and parses the headers itself.
# Every file still includes what it uses, so FITTING_PCH=OFF builds too.
option(FITTING_PCH "Precompile the Qt and standard headers" ON)

set(fitting_core_headers
  <algorithm> <array> <cmath> <functional> <limits> <map> <memory> <optional> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QString> <QStringList>)
set(fitting_widget_headers ${fitting_core_headers}
  <QApplication> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel>
  <QLineEdit> <QListWidget> <QMouseEvent> <QPainter> <QPlainTextEdit> <QPushButton> <QTimer>
  <QVBoxLayout> <QWidget>)
set(fitting_test_headers ${fitting_widget_headers} <QTest>)

# The targets that follow `owner` use the set it precompiles.
function(fitting_reuse_precompiled_headers owner)
  if(FITTING_PCH)
    foreach(target IN LISTS ARGN)
      if(TARGET ${target})
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
    endforeach()
  endif()
endfunction()

# `owner` precompiles `headers` for itself and the targets that follow.
function(fitting_share_precompiled_headers owner headers)
  if(FITTING_PCH)
    target_precompile_headers(${owner} PRIVATE ${headers})
    fitting_reuse_precompiled_headers(${owner} ${ARGN})
  endif()
endfunction()

# The program's libraries and tools (those of them that the including project defines).
function(fitting_precompile_program_headers)
  fitting_share_precompiled_headers(fitting_catalogue "${fitting_core_headers}"
    fitting_jet fitting_core fitting_check fitting_optimizer fitting_eval_protocol fitting-eval fitting-catalogue)
  if(TARGET fitting_ui)
    fitting_share_precompiled_headers(fitting_ui "${fitting_widget_headers}")
  endif()
endfunction()
