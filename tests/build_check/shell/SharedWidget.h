/*
 * An empty layer over QWidget, so whatever derives from it is a widget.
 */
#pragma once
#include <QWidget>

class SharedWidget : public QWidget
{
};
