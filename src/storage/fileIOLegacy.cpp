#include "storage/fileIO.h"
