#include "shell/SettingsFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

namespace SettingsFileCheck {

QString problem(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    QFile f(file);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("فايل تنظيمات ") + file
            + QStringLiteral(" قابل خواندن نيست ، مالك فايل و دسترسي آن را بررسي نمائيد");
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8.decode(bytes); // decoding sets hasError()
    const bool textual = !utf8.hasError() && !bytes.contains('\0');
    if (!textual || QSettings(file, QSettings::IniFormat).status() != QSettings::NoError)
        return QStringLiteral("فايل تنظيمات ") + file
            + QStringLiteral(" معتبر نيست و خوانده نشد ، آن را اصلاح يا حذف نمائيد");
    return {};
}

} // namespace SettingsFileCheck
