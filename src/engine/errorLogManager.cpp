#include "engine/errorLogManager.h"
