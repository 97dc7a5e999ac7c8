/*
 * Checks that a report may be printed and has rows, then runs the one shared print dialog modally
 * for it. The source is lent to the dialog from prepare to release and must stay alive through
 * exec, which returns only when the dialog closes.
 */
#include "printing/PrintManager.h"
#include "printing/PrintManagerDialog.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"

using namespace Qt::StringLiterals;

PrintManager &PrintManager::instance()
{
    static PrintManager manager;
    return manager;
}

// Reading the slot also resets it, so a chosen layout serves one print; a value outside 0..5, such
// as 7, gives slot 0.
int PrintManager::takeNextSlot()
{
    const int s = m_nextSlot;
    m_nextSlot = 0;
    return s >= 0 && s <= 5 ? s : 0;
}

bool PrintManager::isKnownReport(const QString &reportId)
{
    static const QStringList fixed = {u"PrintCoding"_s,    u"XSearch"_s,          u"List_Print"_s,
                                      u"Sanad_Sadeh"_s,    u"Sanad_Standard"_s,   u"Sanad_Standard_Koll"_s,
                                      u"ViewErrorSanad"_s, u"TarazNameh"_s,       u"DaramadVaHazineh"_s,
                                      u"Elamie"_s,         u"KTarazM"_s,          u"ViewDetail"_s};
    static const QStringList composed = {u"List_"_s, u"TarazD_"_s, u"Gardesh_"_s, u"Daftar_"_s, u"KTarazD_"_s};
    if (reportId.isEmpty() || reportId.size() > 50)
        return false;
    if (fixed.contains(reportId))
        return true;
    // A composed identifier needs text after its prefix: "List_" alone is refused, "List_5"
    // passes.
    for (const QString &p : composed)
        if (reportId.startsWith(p) && reportId.size() > p.size())
            return true;
    return false;
}

QString PrintManager::unknownReportText(const QString &reportId)
{
    return u"گزارش \""_s + reportId.left(60) + u"\" در فهرست گزارشهاي قابل چاپ نيست"_s;
}

QString PrintManager::emptyReportText() { return u"اطلاعاتي جهت چاپ وجود ندارد"_s; }

void PrintManager::setDialog(PrintManagerDialog *dialog) { m_dialog = dialog; }

PrintManagerDialog *PrintManager::dialog(QWidget *parent)
{
    if (!m_dialog) {
        m_dialog = new PrintManagerDialog(parent ? parent->window() : nullptr);
        m_dialog->setObjectName(u"HPrintC"_s);
    }
    return m_dialog;
}

bool PrintManager::print(const PrintSource &source, const PrintRequest &request, QWidget *parent)
{
    if (!isKnownReport(request.reportId)) {
        programEnvironment().message(unknownReportText(request.reportId), MsgPlainError);
        return false;
    }
    if (source.rowCount() == 0) {
        programEnvironment().message(emptyReportText(), MsgNotice);
        return false;
    }
    PrintManagerDialog *d = dialog(parent);
    // The slot is taken only here, after both checks, so a refused print leaves the chosen layout
    // for the next one.
    d->prepare(source, request, takeNextSlot());
    d->exec();
    d->release();
    return true;
}
