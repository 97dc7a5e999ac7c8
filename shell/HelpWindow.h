#pragma once
#include <QWidget>

class QTextBrowser;

// The program's help window: Help/Total.html beside the program at the anchor
// "B_" + help context.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    // Opens the file at the context's anchor (the top for 0). A missing file is
    // reported in a Persian message and false is returned.
    bool openAt(const QString &helpFile, int context);
    QTextBrowser *Browser;
};
