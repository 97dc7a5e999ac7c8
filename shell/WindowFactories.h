#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

// Factories of the program's windows and long-lived objects by instance name
// ("H1C", "SlogC", "DM"...). Later subsystems add theirs at program start, before
// the start-up creates the long-lived windows; the main window opens child
// windows and modal dialogs through them. A name with no factory is a part of the
// program that is not available yet.
using WindowFactory = std::function<QObject *(QWidget *parent)>;

class WindowFactories
{
public:
    static void add(const QString &instance, WindowFactory factory);
    static void remove(const QString &instance);
    static bool has(const QString &instance);
    // The registered instance names, sorted.
    static QStringList names();
    // A new object, or nullptr when no factory is registered. The created object's
    // objectName is set to the instance name when it has none.
    static QObject *create(const QString &instance, QWidget *parent);
    static void clear();
};
