// Captures what a standard stream (std::cout, std::cerr) receives for the
// lifetime of the object.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace ql::test {

class TCaptureFlux {
 public:
  explicit TCaptureFlux(std::ostream& AFlux) : FFlux(AFlux), FAncien(AFlux.rdbuf(FTampon.rdbuf())) {}
  ~TCaptureFlux() { FFlux.rdbuf(FAncien); }
  TCaptureFlux(const TCaptureFlux&) = delete;
  TCaptureFlux& operator=(const TCaptureFlux&) = delete;

  std::string Texte() const { return FTampon.str(); }

 private:
  std::ostream& FFlux;
  std::ostringstream FTampon;
  std::streambuf* FAncien;
};

}  // namespace ql::test
