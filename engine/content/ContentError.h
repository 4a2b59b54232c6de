#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A content file that cannot be used: names the file and the JSON pointer of the fault.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string pointer, const std::string& message)
      : std::runtime_error(file + ":" + (pointer.empty() ? "/" : pointer) + ": " + message),
        file_(std::move(file)),
        pointer_(std::move(pointer)) {}
  const std::string& File() const { return file_; }
  const std::string& Pointer() const { return pointer_; }

 private:
  std::string file_;
  std::string pointer_;
};

}  // namespace engine
