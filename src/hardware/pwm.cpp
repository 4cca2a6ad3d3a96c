#include "hardware/pwm.h"
