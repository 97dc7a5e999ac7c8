#include "shell/ColumnLengthBox.h"

#include "shell/BoxHint.h"
#include "shell/ColumnText.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// Cuts the text to the column in the box's own validation step, before the
// box reports the edit: whoever listens to the box sees the text kept.
class ColumnLengthValidator : public QValidator {
    Q_OBJECT
public:
    ColumnLengthValidator(int length, QLineEdit *box) : QValidator(box), m_length(length), m_box(box) {}
    int length() const { return m_length; }
    void setLength(int length) { m_length = length; }

    State validate(QString &input, int &pos) const override
    {
        const QString clean = ColumnText::storable(input);
        if (clean.size() != input.size()) {
            // The caret keeps its place among the characters kept.
            pos -= int(input.left(pos).size() - ColumnText::storable(input.left(pos)).size());
            input = clean;
        }
        const qsizetype over = ColumnText::length(input) - m_length;
        if (over <= 0) {
            // A full box keeps its hint (the box checks the text it was cut
            // to once more); one with room again drops it.
            if (over < 0)
                BoxHint::hide(m_box);
            return Acceptable;
        }
        // The characters past the length are the last ones before the caret
        // (the end of what was typed or pasted); when the caret is not after
        // them (a text set whole), the end of the text goes.
        const QString before = input.left(pos);
        const qsizetype keptBefore = ColumnText::length(before) - over;
        if (keptBefore >= 0) {
            const QString head = ColumnText::left(before, keptBefore);
            input = head + input.mid(pos);
            pos = int(head.size());
        } else {
            input = ColumnText::left(input, m_length);
            pos = int(input.size());
        }
        if (m_box && m_box->isVisible())
            BoxHint::show(m_box, ColumnText::lengthHint(m_length, over));
        return Acceptable;
    }

private:
    int m_length;
    QPointer<QLineEdit> m_box;
};

} // namespace

void LimitToColumn(QLineEdit *box, int columnLength)
{
    if (!box || columnLength <= 0)
        return;
    if (auto *own = qobject_cast<const ColumnLengthValidator *>(box->validator())) {
        const_cast<ColumnLengthValidator *>(own)->setLength(columnLength);
        return;
    }
    if (box->validator()) {
        if (box->maxLength() > columnLength)
            box->setMaxLength(columnLength);
        return;
    }
    // The box's own count (UTF-16 units) would stop an emoji-rich text short
    // of the column, and cut a pasted text before its length is known.
    box->setMaxLength(32767);
    box->setValidator(new ColumnLengthValidator(columnLength, box));
}

int ColumnLengthOf(const QLineEdit *box)
{
    auto *v = box ? qobject_cast<const ColumnLengthValidator *>(box->validator()) : nullptr;
    return v ? v->length() : 0;
}

#include "ColumnLengthBox.moc"
