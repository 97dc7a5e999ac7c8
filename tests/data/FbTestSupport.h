#pragma once
// The database test fixtures live in tests/common, shared by every subsystem.
#include "tests/common/FbTestSupport.h"
