#pragma once
// Picking a date for a date control (MainWindow::pickDateInto): the control's value
// is read, the Persian date dialog (or the Gregorian calendar for a company
// that keeps Gregorian dates) is shown on it, and a confirmed, different date
// is written back.
//
// Served controls: a data-aware edit or grid (a control carrying a
// DateFieldBinding, which the data layer attaches), and a plain text box
// (QLineEdit, possibly with the mask "0000/00/00") whose text is the digits.
#include <QObject>
#include <functional>
#include <optional>

class QWidget;

// What picking needs of a data-aware date control: the bound field's value
// and its dataset's state. Attached as a child object of the control.
class DateFieldBinding : public QObject {
    Q_OBJECT
public:
    explicit DateFieldBinding(QWidget *control);

    // A grid's selected column (a grid is never refused for its state).
    virtual bool isGrid() const { return false; }
    virtual qint64 value() const = 0;
    // The dataset is being edited or inserted.
    virtual bool editing() const = 0;
    // Typing into the control starts an edit by itself (the data source's AutoEdit).
    virtual bool autoEdit() const = 0;
    // Puts the dataset into edit state when needed and writes the date.
    virtual void write(qint64 date) = 0;

    static DateFieldBinding *of(const QWidget *control);
};

// The dialog: shown on `current` (0 or not a date: today), returns the chosen
// date or nothing when cancelled.
using DateChooser = std::function<std::optional<qint64>(qint64 current)>;

QString NotInEditStateText(); // "اطلاعات در وضعيت ويرايش نيست"

// The whole operation. `gregorian`: the company keeps Gregorian dates.
void PickDate(QWidget *control, bool gregorian, const DateChooser &persian, const DateChooser &gregorianChooser);
