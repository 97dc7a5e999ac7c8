#pragma once
#include <QString>

// Kinds of message (DialogType) and the result codes of the message dialog.
enum MessageKind {
    MsgErrorIn = 0,      // error in a section: " خطا در قسمت " + title, or " اشتباه "
    MsgNotice = 1,       // notice " توجه " (the title is ignored)
    MsgWarningAsk = 2,   // warning question " هشدار " + title, Yes / No
    MsgConfirmAsk = 3,   // confirmation question " اخذ تائيديه " + title, Yes / No
    MsgCaution = 4,      // caution " احتياط " + title
    MsgPlainError = 5,   // plain error " خطا " + title
    MsgInput = 6,        // question with a typed answer " سوال " + title
};
enum MessageResult { MsgNotShown = 0, MsgOk = 1, MsgNo = 2, MsgYes = 6 };

// Text of the title strip for a kind and the caller's title; empty for an unknown kind.
QString MessageTitle(int kind, const QString &title);
