#include "hardware/inputCtlr.h"
