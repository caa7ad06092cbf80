// Names for copies of a named item ("Profs - Copie", "Profs - Copie (2)"...)
// and the "_dupl" suffix that makes a colliding key text unique.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(UtilitaireDuplication_RS_Copie, u"Copie")

// The candidate names for a copy of FNomOrigine, asked one after the other
// until one is free or the attempts run out.
struct TNomCopie {
  String FNomOrigine;
  String FNomRepertoire;
  String FNomExtension;
  int32_t FEssai = 0;
  String FChaineCopie;  // the copy marker: " - Copie", or empty for numbers only
  int32_t FTailleMaxi = 0;
  int32_t FNombreMaxEssai = 0;
  bool FCommencerParNomIdentique = false;

  TNomCopie() = default;
  TNomCopie(const String& ANomOrigine, const String& ANomLecteurEtRepertoire, const String& ANomExtension,
            int32_t ATailleMaxi, int32_t ANombreMaxEssai, bool AUniquementNumero, bool ACommencerParNomIdentique);
  void Init(const String& ANomOrigine, const String& ANomLecteurEtRepertoire, const String& ANomExtension,
            int32_t ATailleMaxi, int32_t ANombreMaxEssai, bool AUniquementNumero, bool ACommencerParNomIdentique);

  // The next candidate: the name itself first when asked, then the name with
  // the marker, then with the marker and " (n)" from n = 2; the name is cut
  // so that the whole stays within FTailleMaxi. Empty for an empty name or a
  // maximum too small for the marker.
  String ProchainNomDestination();
  bool NombreMaximalEssaiAtteint() const { return FEssai >= FNombreMaxEssai; }
};

// Inserts "_dupl" before the last dot of AValeur, or appends it when there is
// no dot: "photo.jpg" becomes "photo_dupl.jpg".
void AjouterSuffixeDupl(String& AValeur);

}  // namespace ql
