/*
 * A bare QObject subclass whose only include is from QtCore.
 */
#pragma once
#include <QObject>

class Values : public QObject
{
};
