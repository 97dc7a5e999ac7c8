#pragma once
// Per-user values of the company database (table APPVALS: PARAM, U_CODE,
// VALS), plugged in by the data module; with no company open there are none.
//
//   101 background picture file, 102 stretched "Y"/"N", 103 centred "Y"/"N",
//   701 window-tab position "Right" / "Left" / "Down" / "Up" / "Disable",
//   212 where the automatic backup on exit goes, 201 a login option.
#include <QString>
#include <functional>

struct UserValueStore {
    std::function<bool()> isOpen;
    // XUser 0: the first row of the parameter.
    std::function<QString(int param, int user)> read;
    std::function<void(int param, int user, const QString &value)> write;
    std::function<void(int param, int user)> remove;
};

UserValueStore &userValueStore();

namespace UserValue {
constexpr int BackgroundPicture = 101;
constexpr int PictureStretched = 102;
constexpr int PictureCentred = 103;
constexpr int LoginOption = 201;
constexpr int BackupDrive = 212;
constexpr int TabPosition = 701;
} // namespace UserValue

// MainWindow.ReadValue / WriteValue / DelValue: empty text and no effect while
// the values table is not open.
QString ReadValue(int XParam, int XUser);
void WriteValue(int XParam, int XUser, const QString &XVal);
void DelValue(int XParam, int XUser);
bool UserValuesOpen();
