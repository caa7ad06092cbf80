/*
 * Finds the policy of a kind of individual through a unique index, which allows at most one record
 * per kind.
 */
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"

namespace ql {

TXiPolitiqueSecurite_Base::TXiPolitiqueSecurite_Base()
    : FIndexGenre(CreerIndex(true, {u"GenreIndividuAuthentifiable"})) {}

uint32_t TXiPolitiqueSecurite_Base::ChercherNumeroParGenre(TypeGenreIndividuAuthentifiable AGenre) const {
  TypePolitiqueSecurite cle;
  cle.GenreIndividuAuthentifiable = AGenre;
  return FIndexGenre.ChercherNumero(cle, 0);
}

TypePolitiqueSecurite TXiPolitiqueSecurite_Base::GetPolitiqueParGenre(TypeGenreIndividuAuthentifiable AGenre) const {
  // A missing kind gives number 0, which GetArticle turns into the exception.
  return GetArticle(ChercherNumeroParGenre(AGenre));
}

}  // namespace ql
