#pragma once
// A real small file system for a test: a tmpfs of its own, mounted for the
// test, with the files the test puts there first, then filled to its last
// byte, so every later write meets "No space left on device". Mounting needs
// the right to (root, or CAP_SYS_ADMIN); where it is refused, Why() says why
// and the test skips.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

class TFullDisk {
 public:
  TFullDisk() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-full-disk-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      why_ = std::string("no folder to mount on: ") + std::strerror(errno);
      return;
    }
    folder_ = pattern;
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0777") !=
        0) {
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TFullDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Put there before it is filled.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Fills the file system, a page at a time and then byte by byte, until
  // nothing more fits.
  void Fill() const {
    const std::string filler = Path(".filler");
    FILE* out = std::fopen(filler.c_str(), "wb");
    if (!out) return;
    std::setvbuf(out, nullptr, _IONBF, 0);
    const std::string page(4096, 'f');
    while (std::fwrite(page.data(), 1, page.size(), out) == page.size()) {
    }
    while (std::fputc('f', out) != EOF) {
    }
    std::fclose(out);
  }

 private:
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};
