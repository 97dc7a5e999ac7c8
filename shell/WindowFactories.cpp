/*
 * Keeps one process-wide map from instance name to factory: registration fills it, and create()
 * looks a name up, runs its factory and names an unnamed result.
 */
#include "shell/WindowFactories.h"

#include <QHash>
#include <QObject>

namespace {
QHash<QString, WindowFactory> &factories()
{
    // Built on first use, so an add() from another file's static initialiser finds a constructed
    // map.
    static QHash<QString, WindowFactory> map;
    return map;
}
} // namespace

void WindowFactories::add(const QString &instance, WindowFactory factory)
{
    factories().insert(instance, std::move(factory));
}

void WindowFactories::remove(const QString &instance) { factories().remove(instance); }

bool WindowFactories::has(const QString &instance) { return factories().contains(instance); }

QStringList WindowFactories::names()
{
    QStringList list = factories().keys();
    list.sort();
    return list;
}

QObject *WindowFactories::create(const QString &instance, QWidget *parent)
{
    const auto it = factories().constFind(instance);
    // An entry holding an empty function is treated like a missing one.
    if (it == factories().constEnd() || !*it)
        return nullptr;
    QObject *o = (*it)(parent);
    if (o && o->objectName().isEmpty())
        o->setObjectName(instance);
    return o;
}

void WindowFactories::clear() { factories().clear(); }
