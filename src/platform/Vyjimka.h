// SPDX-License-Identifier: MIT
// The program's exception classes.
#pragma once

#include <exception>
#include <string>

namespace zorvan {

class Exception : public std::exception {
 public:
  explicit Exception(std::u16string zprava);
  const std::u16string& Message() const noexcept { return FZprava; }
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  std::u16string FZprava;
  std::string FUtf8;
};

// Thrown where a text is not a number in range.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace zorvan
