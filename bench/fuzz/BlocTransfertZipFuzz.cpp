// Fuzz target of the transfer block of compressed entries: hostile bytes
// given to AjouterFluxCompresse, under their own name and under a new one;
// an accepted entry is then read back from the archive written. Every
// refusal must be an exception of the class library; a crash, a sanitizer
// report, a leak or an allocation beyond the input's size is a fault. Built
// and run by scripts/fuzz.sh; seeds are blocks written by
// RecupererFluxCompresse.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GrainesFuzz.h"
#include "framework/archives/QLZipFile.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "tests/commun/FluxCompteur.h"

namespace {

std::vector<uint8_t> BlocGraine(ql::TZipCompression ACompression) {
  ql::TMemoryStream flux;
  ql::TQLZipFile zip;
  zip.Open(flux, ql::zmWrite);
  zip.Add(std::vector<uint8_t>(300, 'a'), u"dossier/a.txt", ACompression);
  return zip.RecupererFluxCompresse(0)->Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"stocke", BlocGraine(ql::zcStored)}, {"deflate", BlocGraine(ql::zcDeflate)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  TMemoryStream archive;
  {
    TQLZipFile zip;
    zip.Open(archive, zmWrite);
    for (const char16_t* nom : {u"", u"nouveau/nom.txt"}) {
      try {
        TFluxLectureOctets bloc(AData, static_cast<int64_t>(ATaille));
        zip.AjouterFluxCompresse(nom, bloc);
      } catch (const Exception&) {
        return 0;
      }
    }
    // A renamed entry keeps no Unicode path that no longer matches its name.
    if (!TQLZipFile::TesterExtraFields(zip.FileInfo(1))) __builtin_trap();
  }
  archive.SetPosition(0);
  TQLZipFile relu;
  relu.Open(archive, zmRead);
  if (relu.FileCount() != 2 || relu.IndexOf(u"NOUVEAU\\NOM.TXT") != 1) __builtin_trap();
  for (int i = 0; i < relu.FileCount(); ++i) {
    try {
      TFluxCompteur sortie;
      relu.Read(i, sortie);
    } catch (const Exception&) {
    }
  }
  return 0;
}
