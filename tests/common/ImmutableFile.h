#pragma once
// A file or folder nobody may change while one of these lives, root
// included (the file system's immutable flag, what chattr +i sets): tests
// run as root, whom a 0444 file does not stop, meet through it the refusal
// a user meets at a read-only file or a folder he cannot write. The flag
// goes when the object goes.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

class ImmutableFile {
public:
    explicit ImmutableFile(const QString &path) : path_(path) { set_ = change(true); }
    ~ImmutableFile()
    {
        if (set_)
            change(false);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    // False where the file system or the user's rights do not allow the flag.
    bool active() const { return set_; }

private:
    bool change(bool on)
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QString path_;
    bool set_ = false;
};

} // namespace testsupport
