#include "hardware/adc.h"
