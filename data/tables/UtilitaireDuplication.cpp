/*
 * Proposes successive names for a copy of a named item, and inserts a suffix into a colliding
 * text. Init stores the inputs and restarts the count; ProchainNomDestination then gives one
 * candidate per call and, except for the identical name, moves FEssai forward. It does not stop at
 * the limit by itself: the caller asks NombreMaximalEssaiAtteint between tries.
 */
#include "data/tables/UtilitaireDuplication.h"

#include <string>

#include "framework/texte/Chaine.h"

namespace ql {

TNomCopie::TNomCopie(const String& ANomOrigine, const String& ANomLecteurEtRepertoire, const String& ANomExtension,
                     int32_t ATailleMaxi, int32_t ANombreMaxEssai, bool AUniquementNumero,
                     bool ACommencerParNomIdentique) {
  Init(ANomOrigine, ANomLecteurEtRepertoire, ANomExtension, ATailleMaxi, ANombreMaxEssai, AUniquementNumero,
       ACommencerParNomIdentique);
}

void TNomCopie::Init(const String& ANomOrigine, const String& ANomLecteurEtRepertoire, const String& ANomExtension,
                     int32_t ATailleMaxi, int32_t ANombreMaxEssai, bool AUniquementNumero,
                     bool ACommencerParNomIdentique) {
  FNomOrigine = ANomOrigine;
  FNomRepertoire = ANomLecteurEtRepertoire;
  FNomExtension = ANomExtension;
  FEssai = 0;
  FChaineCopie = AUniquementNumero ? String() : u" - " + ChargerChaineRessource(UtilitaireDuplication_RS_Copie);
  FTailleMaxi = ATailleMaxi;
  FNombreMaxEssai = ANombreMaxEssai;
  FCommencerParNomIdentique = ACommencerParNomIdentique;
}

String TNomCopie::ProchainNomDestination() {
  if (FEssai == 0 && FCommencerParNomIdentique) {
    FCommencerParNomIdentique = false;
    return FNomOrigine;
  }
  ++FEssai;
  if (FNomOrigine.empty()) return String();
  if (FTailleMaxi < static_cast<int32_t>(FChaineCopie.size()) + 4) return String();
  String suffixe = FChaineCopie;
  // With a marker the number starts at the second try. Without one it is there from the first, so
  // the names run " (1)", " (2)".
  if (FChaineCopie.empty() || FEssai > 1) {
    const std::string numero = std::to_string(FEssai);
    suffixe += u" (" + Latin1VersString(numero) + u")";
  }
  String nom = FNomOrigine;
  const size_t place = static_cast<size_t>(FTailleMaxi) > suffixe.size() ? FTailleMaxi - suffixe.size() : 0;
  // The cut falls on the name, and the suffix stays whole: with a maximum of 20, "Emploi du temps"
  // (15) and " - Copie" (8) give "Emploi du te - Copie".
  if (nom.size() + suffixe.size() > static_cast<size_t>(FTailleMaxi)) nom.resize(place);
  return String(Rogner(nom + suffixe));
}

void AjouterSuffixeDupl(String& AValeur) {
  const size_t point = AValeur.rfind(u'.');
  if (point == String::npos)
    AValeur += u"_dupl";
  else
    AValeur.insert(point, u"_dupl");
}

}  // namespace ql
