// Fuzz target of the zip reader: hostile bytes opened as an archive, every
// entry named, looked up, checked, inflated and taken as a transfer block. Every refusal must be an
// EZipException (or another exception of the class library); a crash, a
// sanitizer report, a leak or an allocation beyond the input's size is a
// fault. Inflated bytes are counted, not kept. Built and run by
// scripts/fuzz.sh; seeds are archives written by the project's writer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GrainesFuzz.h"
#include "framework/archives/QLZipFile.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "tests/commun/FluxCompteur.h"

namespace {

std::vector<uint8_t> ArchiveGraine(ql::TZipCompression ACompression) {
  ql::TMemoryStream flux;
  ql::TQLZipFile zip;
  zip.Open(flux, ql::zmWrite);
  zip.Add(std::vector<uint8_t>(300, 'a'), u"dossier/a.txt", ACompression);
  zip.Add(std::vector<uint8_t>{}, u"vide", ACompression);
  zip.Add(std::vector<uint8_t>{'e', 't', 'e'}, u"\u00E9t\u00E9.txt", ACompression);
  zip.Close();
  return flux.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"stocke", ArchiveGraine(ql::zcStored)}, {"deflate", ArchiveGraine(ql::zcDeflate)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  TFluxLectureOctets flux(AData, static_cast<int64_t>(ATaille));
  TQLZipFile zip;
  try {
    zip.Open(flux, zmRead);
  } catch (const Exception&) {
    return 0;
  }
  for (int i = 0; i < zip.FileCount(); ++i) {
    const String nom = zip.FileName(i);
    const int trouve = zip.IndexOf(nom);
    // The lookup answers an entry of the same name (the first of the chain).
    if (trouve < 0 || trouve >= zip.FileCount()) __builtin_trap();
    TQLZipFile::TesterExtraFields(zip.FileInfo(i));
    try {
      TFluxCompteur sortie;
      zip.Read(i, sortie);
      if (sortie.GetSize() != zip.FileInfo(i).UncompressedSize) __builtin_trap();
    } catch (const Exception&) {
    }
    try {
      zip.RecupererFluxCompresse(i);
    } catch (const Exception&) {
    }
    try {
      CheminRelatifSur(nom);
    } catch (const EZipException&) {
    }
  }
  return 0;
}
