/*
 * Defines the program-wide values with their starting state: zero, false or empty until other code
 * sets them.
 */
#include "shell/ProgramValues.h"

bool MainFormShown = false;
int WorkingDate = 0;
int MaxValidDate = 0;
int LastSanadCode = 0;
bool RepeatedTextCheckOff = false;
bool ProcessCancelled = false;
bool IsSupervisor = false;
bool ArzActive = false;
bool TcodLevelActive = false;
bool BcodLevelActive = false;
bool Bcod2LevelActive = false;
bool Bcod3LevelActive = false;
int PrintCopies = 0;
QString ProgramFontName;
int ProgramFontSize = 0;
QString ShortDateFormat;
QString LongDateFormat;

void SetDateFormats()
{
    // Lower-case mm is not Qt's month: QDate patterns write MM for that.
    ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    LongDateFormat = ShortDateFormat;
}
