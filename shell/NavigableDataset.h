#pragma once
#include <QObject>

// What the main window's record navigator needs of a dataset: its state, where
// the current record is, and the ten record commands. The data layer's datasets
// plug in through this interface (directly or by a small adapter) and emit
// changed() whenever their state or current record changes, so that the toolbar
// follows. The commands may throw SilentAbort after showing their own message.
class NavigableDataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    using QObject::QObject;

    virtual bool isOpen() const = 0;
    virtual State state() const = 0;
    virtual bool atFirst() const = 0;     // on the first record (or no record)
    virtual bool atLast() const = 0;      // on the last record (or no record)
    virtual bool isEmpty() const = 0;
    // A database table (re-readable); queries and in-memory tables are not.
    virtual bool isDatabaseTable() const { return false; }
    // An in-memory client dataset (the report builder refuses it).
    virtual bool isClientDataset() const { return false; }

    virtual void first() = 0;
    virtual void prior() = 0;
    virtual void next() = 0;
    virtual void last() = 0;
    virtual void append() = 0;
    virtual void edit() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0;
    virtual void deleteRecord() = 0;
    virtual void refresh() = 0;

signals:
    void changed();
};
