#include "data/Helper.h"
