/*
 * Reads a control's date, lets a chooser function ask for another and stores the answer. A control
 * is served through its DateFieldBinding child if it has one, otherwise as a plain line edit.
 * Checks that can refuse the edit come before the chooser, so nobody picks a date that is then
 * turned down.
 */
#include "shell/DatePicking.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"

#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

DateFieldBinding::DateFieldBinding(QWidget *control) : QObject(control)
{
    // of() searches by this name, so the two must match. The control is the parent and deletes the
    // binding with itself.
    setObjectName(u"DateFieldBinding"_s);
}

DateFieldBinding *DateFieldBinding::of(const QWidget *control)
{
    return control ? control->findChild<DateFieldBinding *>(u"DateFieldBinding"_s, Qt::FindDirectChildrenOnly)
                   : nullptr;
}

QString NotInEditStateText() { return u"اطلاعات در وضعيت ويرايش نيست"_s; }

void PickDate(QWidget *control, bool gregorian, const DateChooser &persian, const DateChooser &gregorianChooser)
{
    if (!control)
        return;
    DateFieldBinding *field = DateFieldBinding::of(control);
    auto *text = field ? nullptr : qobject_cast<QLineEdit *>(control);
    const bool dataEdit = field && !field->isGrid();

    // 1. A read-only or disabled data-aware edit: nothing.
    if (dataEdit) {
        const auto *le = qobject_cast<QLineEdit *>(control);
        if (!control->isEnabled() || (le && le->isReadOnly()))
            return;
    }
    // 2. The current value.
    qint64 current = 0;
    if (field) {
        current = field->value();
    } else if (text) {
        bool ok = false;
        // "1403/05/12" becomes 14030512; an empty mask leaves no digits, fails to convert and
        // counts as 0.
        current = text->text().remove(u'/').remove(u'_').trimmed().toLongLong(&ok);
        if (!ok)
            current = 0;
    }
    // 3. A data-aware edit must be editing, or start editing by itself.
    if (dataEdit && !field->editing() && !field->autoEdit()) {
        programEnvironment().message(NotInEditStateText(), MsgErrorIn);
        return;
    }
    // 4, 5. The dialog of the company's calendar.
    std::optional<qint64> chosen;
    // An empty chooser function acts like Cancel. The Gregorian chooser gets the value unchanged,
    // even 0, while the Persian one gets today in place of 0 or less; current itself stays 0, so
    // confirming today on an empty control still writes it.
    if (gregorian)
        chosen = gregorianChooser ? gregorianChooser(current) : std::nullopt;
    else
        chosen = persian ? persian(current > 0 ? current : TodayDate()) : std::nullopt;
    // 6. A confirmed, different date is written back.
    if (!chosen || *chosen == current)
        return;
    if (field)
        field->write(*chosen);
    else if (text)
        text->setText(QString::number(*chosen));
}
