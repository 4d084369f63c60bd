// FullDisk, TmpfsFolder and FileSizeLimit: writes that find no room, on a full disk or beyond a limit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace vrn::test {

// A small tmpfs mounted over a folder (where this process may mount: as root). Fill() takes
// its every free byte with a filler file, so that any further write fails with ENOSPC while
// the files already there keep their bytes; Unfill() removes the filler again.
class TmpfsFolder {
public:
    explicit TmpfsFolder(std::string folder, std::size_t bytes = 64 * 1024)
        : folder_(std::move(folder))
        , mounted_(::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       ("size=" + std::to_string(bytes) + ",mode=0755").c_str())
              == 0)
    {
    }
    ~TmpfsFolder()
    {
        Unfill();
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TmpfsFolder(const TmpfsFolder&) = delete;
    TmpfsFolder& operator=(const TmpfsFolder&) = delete;

    bool Mounted() const { return mounted_; }

    // True when the file system is full to its last byte.
    bool Fill()
    {
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) { }
        bool full = errno == ENOSPC;
        while (full && ::write(fd, block.data(), 1) > 0) { }
        full = full && errno == ENOSPC;
        return ::close(fd) == 0 && full;
    }
    void Unfill() { ::unlink(Filler().c_str()); }

private:
    std::string Filler() const { return folder_ + "/.filler"; }

    std::string folder_;
    bool mounted_;
};

// While alive, no file of this process grows beyond `bytes`: a write past the limit writes up
// to it and then fails with EFBIG (the SIGXFSZ that would end the process is ignored then).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Active() const { return active_; }

private:
    rlimit saved_{};
    sighandler_t savedHandler_ = SIG_DFL;
    bool active_ = false;
};

// Sizes of content around a page and the buffers a writer might hold back, and far beyond.
inline constexpr std::size_t kFullDiskSizes[] = {0, 1, 4095, 4096, 16384, 16385, std::size_t{1} << 20};

// A folder where writes find no room, in one of two ways: a full tmpfs mounted over it (root
// only), or a limit on the size of a file that lets all bytes but the last one through.
class FullDisk {
public:
    enum class Kind { Tmpfs, SizeLimit };

    // A tmpfs of tmpfsBytes is mounted at once, so that the test's files go onto it.
    FullDisk(Kind kind, const std::string& folder, std::size_t tmpfsBytes = 64 * 1024)
    {
        if (kind == Kind::Tmpfs)
            tmpfs_.emplace(folder, tmpfsBytes);
    }

    // Why this way cannot be used here; empty when it can.
    std::string Unavailable() const
    {
        return tmpfs_ && !tmpfs_->Mounted() ? "this process may not mount a tmpfs" : "";
    }

    // Runs action while a write of `bytes` finds no room for its last byte (a tmpfs is full
    // to the last byte, which leaves room for an empty file). False when that could not be made.
    template <class F> bool While(std::size_t bytes, F&& action)
    {
        if (tmpfs_) {
            const bool full = tmpfs_->Fill();
            if (full)
                action();
            tmpfs_->Unfill();
            return full;
        }
        const FileSizeLimit limit(bytes > 0 ? bytes - 1 : 0);
        if (limit.Active())
            action();
        return limit.Active();
    }

    static const char* Name(Kind kind) { return kind == Kind::Tmpfs ? "Tmpfs" : "SizeLimit"; }

private:
    std::optional<TmpfsFolder> tmpfs_;
};

inline void PrintTo(FullDisk::Kind kind, std::ostream* os)
{
    *os << FullDisk::Name(kind);
}

} // namespace vrn::test
