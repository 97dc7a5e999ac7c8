#pragma once
#include <QString>
#include <QWidget>

class QLabel;

// Version text: a space followed by the program's version (" 1.0.0").
QString VersionText();
// The build date (Gregorian yyyymmdd, from the build) in Solar Hijri form "yyyy/m/d".
QString BuildDatePersianText(qint64 gregorianYyyymmdd);
QString BuildDatePersianText();

// Hidden holder of the version text: Label_Version's text is the version text
// and its tool tip the build date. Never shown.
class VersionHolder : public QWidget
{
    Q_OBJECT
public:
    explicit VersionHolder(QWidget *parent = nullptr);
    ~VersionHolder() override;
    QLabel *Label_Version;
};

extern VersionHolder *Splash;
