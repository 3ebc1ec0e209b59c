# SPDX-License-Identifier: MIT
# Precompiled Qt and standard headers. Parsing them is most of the time of
# every file, so three precompiled sets are built once and shared by all
# targets of their kind: the catalogue and evaluation code (QtCore, QtGui),
# the windows (QtWidgets) and the tests (QtTest with QtWidgets). A target that
# shares a set must define the macros the headers test (QT_WIDGETS_LIB, ...)
# as its owner does, or GCC ignores the set and parses the headers itself.
# Every file still includes what it uses, so FITTING_PCH=OFF builds too.

set(fitting_core_headers
  <algorithm> <array> <cmath> <functional> <limits> <map> <memory> <optional> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QString> <QStringList>)
set(fitting_widget_headers ${fitting_core_headers}
  <QApplication> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel>
  <QLineEdit> <QListWidget> <QMouseEvent> <QPainter> <QPlainTextEdit> <QPushButton> <QTimer>
  <QVBoxLayout> <QWidget>)
set(fitting_test_headers ${fitting_widget_headers} <QTest>)

# Owner of a set, then the targets that share it.
function(fitting_share_precompiled_headers owner headers)
  target_precompile_headers(${owner} PRIVATE ${headers})
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()
