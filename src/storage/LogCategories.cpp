/*
 * Defines each logging category the header declares, under the name a logging rule uses to turn it
 * on or off.
 */
#include "storage/LogCategories.h"

Q_LOGGING_CATEGORY(storageLog, "kiln.storage")
Q_LOGGING_CATEGORY(dataLog, "kiln.data")
Q_LOGGING_CATEGORY(hardwareLog, "kiln.hardware")
Q_LOGGING_CATEGORY(engineLog, "kiln.engine")
Q_LOGGING_CATEGORY(hostLog, "kiln.host")
Q_LOGGING_CATEGORY(networkLog, "kiln.network")
Q_LOGGING_CATEGORY(screensLog, "kiln.screens")
Q_LOGGING_CATEGORY(windowLog, "kiln.window")
