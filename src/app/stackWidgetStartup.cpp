/*
 * Gives stackWidget's start-up steps bodies that act on nothing: initialize, initializeUIs,
 * recoveryCheck, initializeThreads and reboot return at once.
 */
#include "app/stackWidget.h"

void stackWidget::initialize() {}
void stackWidget::initializeUIs() {}
// Each run-once step from here to r71UpdateRunOnce returns false without touching any file.
bool stackWidget::runOnceControllerSh() { return false; }
bool stackWidget::sysFileUpdateRunOnce() { return false; }
bool stackWidget::r55UpdateRunOnce() { return false; }
bool stackWidget::r61UpdateRunOnce() { return false; }
bool stackWidget::r63UpdateRunOnce() { return false; }
bool stackWidget::r65UpdateRunOnce() { return false; }
bool stackWidget::r70UpdateRunOnce() { return false; }
bool stackWidget::r71UpdateRunOnce() { return false; }
void stackWidget::recoveryCheck(bool) {}
void stackWidget::initializeThreads() {}
void stackWidget::reboot() {}
