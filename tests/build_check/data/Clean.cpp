#include "data/Values.h"
#include <QWidget>
