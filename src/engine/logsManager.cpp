#include "engine/logsManager.h"
