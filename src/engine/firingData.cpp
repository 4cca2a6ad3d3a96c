#include "engine/firingData.h"
