#pragma once
// Folders that fail the program's writes: a read-only folder and a tiny filesystem that can be
// filled. Each is a subfolder "nubra" of the test's own temporary folder and becomes the working
// directory while the object lives. POSIX only.
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane::testkit {

class FaultFolder {
  public:
    explicit FaultFolder(const std::filesystem::path& parent)
        : parent_(parent), path_(parent / "nubra") {
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~FaultFolder() {
        std::error_code ec;
        std::filesystem::current_path(parent_, ec);  // a busy mount cannot be taken away
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (chmodded_) ::chmod(path_.c_str(), 0755);
    }
    FaultFolder(const FaultFolder&) = delete;
    FaultFolder& operator=(const FaultFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Makes the folder read-only for this process. As root, permissions are not checked, so the
    // folder is bind-mounted read-only onto itself. Empty on success, otherwise the reason.
    std::string MakeReadOnly() {
        if (::geteuid() != 0) {
            if (::chmod(path_.c_str(), 0555) != 0) return Errno("chmod 0555");
            chmodded_ = true;
            return {};
        }
        if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return Errno("bind mount (running as root, which ignores permissions)");
        }
        mounted_ = true;
        if (::mount(nullptr, path_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0) {
            return Errno("read-only remount");
        }
        std::filesystem::current_path(path_);  // through the new mount
        return {};
    }

    // Mounts a tmpfs of `kilobytes` on the folder. Empty on success, otherwise the reason.
    std::string MountSmallFilesystem(int kilobytes) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            return Errno("mount -t tmpfs");
        }
        mounted_ = true;
        std::filesystem::current_path(path_);
        return {};
    }

    // Fills the filesystem until a write fails; the filler file is "filler.bin".
    static void Fill() {
        std::ofstream out("filler.bin", std::ios::binary);
        const std::string block(512, 'x');
        for (int i = 0; i < 1 << 20 && out; ++i) out.write(block.data(), block.size()), out.flush();
    }

    // Names of the files in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    static std::string Errno(const std::string& what) {
        return what + " failed: " + std::strerror(errno);
    }

    std::filesystem::path parent_;
    std::filesystem::path path_;
    bool mounted_ = false;
    bool chmodded_ = false;
};

}  // namespace corvane::testkit
#endif
