#pragma once

#include <QLoggingCategory>

// The logging category of each library of the program, so that a run can
// choose what it logs by library, for example
// QT_LOGGING_RULES="kiln.network.debug=false". Each library logs under its
// own; nothing logged holds a secret of the installation file.
Q_DECLARE_LOGGING_CATEGORY(storageLog)   // "kiln.storage"
Q_DECLARE_LOGGING_CATEGORY(dataLog)      // "kiln.data"
Q_DECLARE_LOGGING_CATEGORY(hardwareLog)  // "kiln.hardware"
Q_DECLARE_LOGGING_CATEGORY(engineLog)    // "kiln.engine"
Q_DECLARE_LOGGING_CATEGORY(hostLog)      // "kiln.host"
Q_DECLARE_LOGGING_CATEGORY(networkLog)   // "kiln.network"
Q_DECLARE_LOGGING_CATEGORY(screensLog)   // "kiln.screens"
Q_DECLARE_LOGGING_CATEGORY(windowLog)    // "kiln.window"
