// Reader for the test-vector files written by the host generator
// (tools/vectors, VectorWriter.java draws the format).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace torv::test {

// Loads a whole vector file into one array of 32-bit words and hands out pointers into it. A
// five-word header gives magic, version, argument words, result words and record count; the
// records follow back to back, arguments before results. Callers load first, then index records
// below count(). The pointers stay valid only while the object keeps its words.
class VectorFile {
 public:
  static constexpr std::uint32_t kMagic = 0x43455654;  // "TVEC"
  static constexpr std::uint32_t kVersion = 1;

  // Loads <dir>/<operation>.vec, where dir comes from TORV_VECTOR_DIR.
  // On failure returns an empty file and sets *error.
  static VectorFile load(const std::string& operation, std::string* error) {
    VectorFile file;
    const char* dir = std::getenv("TORV_VECTOR_DIR");
    if (dir == nullptr) {
      *error = "TORV_VECTOR_DIR is not set";
      return file;
    }
    std::string path = std::string(dir) + "/" + operation + ".vec";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
      *error = "cannot open " + path;
      return file;
    }
    std::uint32_t header[5];
    // Accepts 1 to 8 argument words and 1 to 4 result words, so the stride below is never zero and
    // at most 12.
    if (std::fread(header, sizeof header, 1, in.get()) != 1 || header[0] != kMagic ||
        header[1] != kVersion || header[2] == 0 || header[2] > 8 || header[3] == 0 ||
        header[3] > 4) {
      *error = path + ": bad header";
      return file;
    }
    std::uint32_t stride = header[2] + header[3];
    // Widened to 64 bits before multiplying, so a huge count cannot wrap past the limit of 2^26
    // words (256 MiB). With 2 argument words, 1 result word and 1000 records this is 3000.
    std::uint64_t words = std::uint64_t{header[4]} * stride;
    if (words > (std::uint64_t{1} << 26)) {
      *error = path + ": record count out of range";
      return file;
    }
    file.words_.resize(static_cast<std::size_t>(words));
    if (std::fread(file.words_.data(), sizeof(std::uint32_t), file.words_.size(), in.get()) !=
        file.words_.size()) {
      *error = path + ": truncated";
      file.words_.clear();
      return file;
    }
    // Set only after the full read, so a failed load reports a count of zero.
    file.argWords_ = header[2];
    file.resultWords_ = header[3];
    file.count_ = header[4];
    return file;
  }

  std::uint32_t count() const { return count_; }
  std::uint32_t argWords() const { return argWords_; }
  std::uint32_t resultWords() const { return resultWords_; }
  // With 2 argument words and 1 result word, record 2 starts at word 6 and its result is word 8.
  const std::uint32_t* args(std::uint32_t i) const { return &words_[std::size_t{i} * stride()]; }
  const std::uint32_t* result(std::uint32_t i) const { return args(i) + argWords_; }

 private:
  std::uint32_t stride() const { return argWords_ + resultWords_; }

  std::vector<std::uint32_t> words_;
  std::uint32_t argWords_ = 0;
  std::uint32_t resultWords_ = 0;
  std::uint32_t count_ = 0;
};

// Helpers to rebuild 64-bit values from a record's two words (low word first).
inline std::uint64_t pair(const std::uint32_t* w) { return w[0] | (std::uint64_t{w[1]} << 32); }

}  // namespace torv::test
