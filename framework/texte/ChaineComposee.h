// A sentence joined from a variable number of fragments after three patterns:
// one fragment ("$1"), two ("$1 et $2"), three or more ("$1, $2 et $3", the
// separator before "$2" repeated between the earlier fragments).
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(ChaineComposee_RS_ErreurFormat, u"Erreur de format de chaine composée \"%s\"")

struct TypeChaineComposee {
  int32_t FNombreDeFragments = 0;
  // The first, second and last fragments; from the fourth fragment on,
  // FChaine1 gathers the earlier ones, joined by FSeparateurRepeteNFragments.
  String FChaine1;
  String FChaine2;
  String FChaine3;
  String FPrefixeUnFragment;
  String FSuffixeUnFragment;
  String FPrefixeDeuxFragments;
  String FSeparateurDeuxFragments;
  String FSuffixeDeuxFragments;
  String FPrefixeNFragments;
  String FSeparateurRepeteNFragments;
  String FSeparateurFinalNFragments;
  String FSuffixeNFragments;

  // No fragment yet; each pattern is cut at the first occurrence of its
  // markers ("$1"; "$1", "$2"; "$1", "$2", "$3"). A pattern that lacks one of
  // them, or where one comes before the previous one, raises Exception
  // "Erreur de format de chaine composée "%s"" with that pattern.
  static TypeChaineComposee Create(StringView AFormatUneChaine, StringView AFormatDeuxChaines,
                                   StringView AFormatTroisChaines);

  void AjouterFragment(StringView AFragment);
  // The sentence; empty without fragments.
  String EnChaine() const;
};

}  // namespace ql
