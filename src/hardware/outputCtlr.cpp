#include "hardware/outputCtlr.h"
