#pragma once
#include <QPixmap>

// The five 48x48 pictures of the message dialog, drawn by the program.
enum class MessagePicture { Stop, Confirm, Warning, Error, Info };
QPixmap messagePicture(MessagePicture which);
