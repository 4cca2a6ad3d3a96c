#include "engine/pid.h"
