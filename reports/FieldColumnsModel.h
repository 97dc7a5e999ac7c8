#pragma once
// A grid model whose columns are named fields of a result table: the field
// name is the header's Qt::UserRole (how grids, layouts and filters know a
// column) and the caption its title, which the windows may change.
#include "shell/Money.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstddef>

class FieldColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FieldColumnsModel(const QStringList &fields, const QStringList &captions, QObject *parent);

    // The names of a model's fixed field list, as the constructor takes them.
    template <std::size_t N> static QStringList fieldList(const char *const (&names)[N])
    {
        QStringList list;
        for (const char *n : names)
            list << QString::fromLatin1(n);
        return list;
    }
    // One name of such a list; empty outside it.
    template <std::size_t N> static QString fieldAt(const char *const (&names)[N], int field)
    {
        return field >= 0 && field < int(N) ? QString::fromLatin1(names[field]) : QString();
    }

    // A cell's alignment: amounts to the left, everything else to the right.
    static QVariant cellAlignment(bool amount);
    // A code's cell: none (0) is blank on the screen and null when edited.
    template <typename Code> static QVariant codeCell(Code code, bool display)
    {
        if (code != 0)
            return QVariant::fromValue(code);
        return display ? QVariant(QString()) : QVariant();
    }

    // An amount typed into a cell of a result grid: empty clears it
    // (`*cleared`); thousands separators are dropped. A text longer than the
    // field (15 characters) or that is no amount is told and refused; the
    // cell keeps its value.
    static bool amountFromCell(const QString &text, Money *out, bool *cleared);

    void setCaption(int field, const QString &caption);
    QString caption(int field) const { return m_captions.value(field); }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    QStringList m_captions;
};
