/*
 * Makes a uniquely named folder under the system temp directory and makes it the process's working
 * directory on construction; on destruction it switches back to the previous directory and deletes
 * the folder with everything in it. The static Write, Read and Exists helpers take names relative
 * to the current directory, so they act inside whichever ScopedWorkDir was made last.
 */
#pragma once
// A fresh temporary folder that is made the working directory for the lifetime of the object.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace corvane::testkit {

class ScopedWorkDir {
  public:
    ScopedWorkDir() : old_(std::filesystem::current_path()) {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("corvane-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    // The error_code overloads keep the destructor from throwing; a failed switch back or removal
    // is ignored.
    ~ScopedWorkDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time.
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

  private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

}  // namespace corvane::testkit
