#include "web/Type_DeclarationProjetHttp.h"

#include "framework/base/Flux.h"
#include "framework/texte/Chaine.h"

namespace ql {

String TypeRequire::GetNom(bool AExtensionCorrigee) const {
  return AExtensionCorrigee ? NomRacine + u".js" : NomRacine;
}

String CheminNatifProjetHttp(StringView ACheminProjet) { return RemplacerTout(ACheminProjet, u"\\", u"/"); }

bool LireFichierProjetHttp(StringView ACheminProjet, int64_t ATailleMax, std::vector<uint8_t>& AOctets) {
  AOctets.clear();
  TFileStream flux(CheminNatifProjetHttp(ACheminProjet), fmOpenRead | fmShareDenyNone);
  const int64_t taille = flux.GetSize();
  if (taille > ATailleMax) return false;
  // What the size announced, never more: a file growing meanwhile is cut.
  AOctets.resize(static_cast<size_t>(taille));
  const int64_t lus = taille > 0 ? flux.Read(AOctets.data(), taille) : 0;
  AOctets.resize(static_cast<size_t>(lus));
  return true;
}

}  // namespace ql
