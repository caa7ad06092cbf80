// Fuzz target of the reading of modification commands: the first byte picks
// the command class ("NO" or "MP"), the rest is read as that command's data.
// Every failure must be an exception of the class library; a crash, a
// sanitizer report, a leak or an allocation beyond the input's size is a
// fault. A notification command read writes back bytes that read to the
// same bytes again; a parameter command keeps its count of parameters (their
// order follows the dictionary's, which may change from one reading to the
// next).
// Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "data/netdonnees/CommandeNotification.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/parametres/ParametreInteger.h"

namespace {

std::vector<uint8_t> EcrireCommandeFuzz(ql::TCommandeModification& ACommande, uint8_t AGenre) {
  ql::TMemoryStream flux;
  // The local formatter borrows its context: it must outlive the formatter.
  const ql::IPtr<ql::IContexteSerialisation> contexte = ql::Creer<ql::TContexteSerialisation>();
  ql::TFormateurBinaireLocal formateur(flux, contexte);
  ACommande.EcrireCommande(formateur);
  std::vector<uint8_t> octets{AGenre};
  octets.insert(octets.end(), flux.Memory(), flux.Memory() + flux.GetSize());
  return octets;
}

// The command of the class AOctets[0] picks, read from the other bytes.
ql::IPtr<ql::TCommandeModification> LireCommandeFuzz(const uint8_t* AOctets, size_t ATaille) {
  ql::IPtr<ql::TCommandeModification> commande;
  if ((AOctets[0] & 1) == 0)
    commande = ql::IPtr<ql::TCommandeModification>(ql::Nouveau<ql::TCommandeNotification>(true));
  else
    commande = ql::IPtr<ql::TCommandeModification>(ql::Nouveau<ql::TCommandeModificationParametreBase>(true));
  ql::TFluxLectureOctets flux(AOctets + 1, static_cast<int64_t>(ATaille - 1));
  const ql::IPtr<ql::IContexteSerialisation> contexte = ql::Creer<ql::TContexteSerialisation>();
  ql::TFormateurBinaireLocal formateur(flux, contexte);
  commande->LireCommande(formateur);
  return commande;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::TCommandeNotification notification(nullptr, QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}"), 3, {1, 2},
                                         {3}, 0x10, {QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}")}, 7);
  ql::TCommandeModificationParametreBase parametres(
      nullptr, u"Options", 2,
      {ql::IPtr<ql::ICustomParametre>(ql::Creer<ql::TParametreInteger>(u"Delai", 30).Get())});
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"notification", EcrireCommandeFuzz(notification, 0)},
                           {"parametres", EcrireCommandeFuzz(parametres, 1)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  try {
    const ql::IPtr<ql::TCommandeModification> commande = LireCommandeFuzz(AData, ATaille);
    const std::vector<uint8_t> octets = EcrireCommandeFuzz(*commande, AData[0]);
    const ql::IPtr<ql::TCommandeModification> relue = LireCommandeFuzz(octets.data(), octets.size());
    if ((AData[0] & 1) == 0) {
      if (EcrireCommandeFuzz(*relue, AData[0]) != octets) std::abort();
    } else if (static_cast<ql::TCommandeModificationParametreBase&>(*relue).GetParametres().Count() !=
               static_cast<ql::TCommandeModificationParametreBase&>(*commande).GetParametres().Count()) {
      std::abort();
    }
  } catch (const ql::Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
