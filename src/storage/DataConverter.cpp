#include "storage/DataConverter.h"
