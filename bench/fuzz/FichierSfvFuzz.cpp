// Fuzz target of the virtual file system's encoded-file decoder: hostile
// bytes decoded as a stored file. Every failure must be an exception of the
// class library; a crash, a sanitizer report, a leak or an allocation beyond
// the input's size is a fault. A file that decodes must encode back to bytes
// that decode to the same file. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bench/fuzz/GrainesFuzz.h"
#include "data/monofichier/SystemeFichiersVirtuel.h"
#include "framework/base/Exception.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::TEncodeurDecodeurSfv encodeur;
  ql::TypeFichierSfv fichier;
  fichier.Valeur = {ql::kGenreSfvString, {'t', 'e', 'x', 't', 'e'}};
  fichier.RefElements = {{u"a", 2}, {u"b", 3}};
  fichier.Attributs = {{u"x", {ql::kGenreSfvInteger, {7, 0, 0, 0}}}};
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"vide", ql::TCacheFichiersSfv::Serialiser(encodeur, {})},
                           {"complet", ql::TCacheFichiersSfv::Serialiser(encodeur, fichier)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  ql::TEncodeurDecodeurSfv encodeur;
  try {
    const ql::TypeFichierSfv fichier = ql::TCacheFichiersSfv::Deserialiser(encodeur, {AData, ATaille});
    const std::vector<uint8_t> octets = ql::TCacheFichiersSfv::Serialiser(encodeur, fichier);
    if (!(ql::TCacheFichiersSfv::Deserialiser(encodeur, octets) == fichier)) std::abort();
  } catch (const ql::Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
