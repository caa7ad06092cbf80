#include "framework/systeme/OutilsSysteme.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "framework/base/Format.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"

namespace ql {

namespace {

// A domain controller of the machine's domain, as the directory describes it.
struct TControleurDomaine {
  String Nom;
  bool Ecrivable = true;
};

// The machine's domain controller: none, since this system joins no Windows
// domain and no directory service answers for one.
std::optional<TControleurDomaine> ControleurDomaineMachine() { return std::nullopt; }

}  // namespace

String ConseilControleurDomaineLectureSeule() {
  if (RestrictionsApiWindows().SansMasterkeyDPAPI) return {};
  const std::optional<TControleurDomaine> controleur = ControleurDomaineMachine();
  if (!controleur || controleur->Ecrivable) return {};
  return TexteConseilControleurDomaineLectureSeule(controleur->Nom);
}

String TexteConseilControleurDomaineLectureSeule(StringView ANomControleur) {
  return Format(u"\r\n%s\r\n%s\r\n<a href=\"%s\">ProtectionPolicy.zip</a>",
                Format(OutilsSysteme_RS_ControleurDomaineLectureSeule, ANomControleur),
                ChargerChaineRessource(OutilsSysteme_RS_ExecuterProtectionPolicy), kAdresseProtectionPolicy);
}

int32_t PositionOctets(const void* AMotif, int32_t ATailleMotif, const void* ATampon, int32_t ATailleTampon) {
  if (ATailleMotif < 0 || ATailleTampon < ATailleMotif) return -1;
  if (ATailleMotif == 0) return 0;
  const auto* motif = static_cast<const uint8_t*>(AMotif);
  const auto* debut = static_cast<const uint8_t*>(ATampon);
  const uint8_t* fin = debut + ATailleTampon;
  const uint8_t* trouve = std::search(debut, fin, std::boyer_moore_horspool_searcher(motif, motif + ATailleMotif));
  return trouve == fin ? -1 : static_cast<int32_t>(trouve - debut);
}

}  // namespace ql
