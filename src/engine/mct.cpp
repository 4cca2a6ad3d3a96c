#include "engine/mct.h"
