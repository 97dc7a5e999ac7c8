#pragma once
// Tests run as root, whom file modes do not stop. While one of these lives,
// the calling thread has put down its power to pass over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH): a 0444 file or a 0555 folder
// refuses it as it refuses any user. The power stays permitted and comes
// back when the object goes. Linux capabilities belong to a thread, so only
// work done on this thread (an embedded engine's attach) meets the modes.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileOverride()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileOverride(const WithoutFileOverride &) = delete;
    WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;
    // Whether file modes now stop this thread (false: the power could not be put down).
    bool active() const { return active_ || ::geteuid() != 0; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace testsupport
