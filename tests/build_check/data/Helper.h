#pragma once
#include "data/Values.h"
#include "mainwindow/Frame.h"
