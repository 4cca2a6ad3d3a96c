#include "engine/diagnosticsMonitor.h"
