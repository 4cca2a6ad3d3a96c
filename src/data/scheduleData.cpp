#include "data/scheduleData.h"
