#include "engine/errorMgr.h"
