#pragma once
#include "data/RepeatedText.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace fb { class Attachment; class Dataset; }
class DataModule;

// The text lists as the rules reach them: the repeated-name check and the pick
// list of a text field. The windows behind them live in TextListWindows.
namespace textlists {

// The repeated-text warning window over the shared dialog.
repeatedtext::WarningWindow warningDialog();

// The window the data module's rules show; the shared dialog unless
// replaced (an empty function restores the dialog).
void setWarningWindow(repeatedtext::WarningWindow window);

// The check as the save rules call it: on when the company switch RPTSHRH
// is "Y" and the process-wide switch-off is not set. True when the user
// refused (the save stops).
bool repeatedNameRefused(DataModule &dm, const QString &text, const QString &table, const QString &column,
                   const QList<QPair<QString, QVariant>> &ownKey = {});

// The pick list for a text field of a table being edited or inserted: the
// list key is the table's component name and the field ("personNFLT"), the
// start text the field's; OK writes the chosen text into the field. Outside
// edit and insert: "اطلاعات در وضعيت ويرايش نيست" and no dialog.
void pickTextIntoField(fb::Dataset &ds, const QString &field);

// Plugs the company database into the pick-list dialog (lists and the
// user's folder) and the warning's exclusions button.
void install(fb::Attachment &db, std::function<QString()> userName);

} // namespace textlists
