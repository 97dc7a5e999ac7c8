#pragma once
#include "shell/SharedWidget.h"

// A window only through its base class.
class Frame final : public SharedWidget
{
};
