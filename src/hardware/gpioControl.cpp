#include "hardware/gpioControl.h"
