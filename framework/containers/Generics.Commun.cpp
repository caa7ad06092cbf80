/*
 * Gives the containers their out-of-line error raisers, each throwing its own exception type with
 * a resource text, and the IComparer form of the locale order of strings, for callers that need a
 * comparer object rather than a direct call.
 */
#include "framework/containers/Generics.Commun.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

void LeverErreurVerificationEtendue() {
  throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurVerificationEtendue));
}

void LeverArgumentNonValide() {
  throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
}

void LeverInitialisationManquante() {
  throw EListError(ChargerChaineRessource(Generics_Commun_RS_InitialisationManquante));
}

void LeverReaffectationDoubleNonAutorisee() {
  throw ENotSupportedException(ChargerChaineRessource(Generics_Commun_RS_ReaffectationDoubleNonAutorisee));
}

namespace {

class TComparateurChainesLocale final : public IComparer<String> {
 public:
  int Compare(const String& ALeft, const String& ARight) const override {
    return ComparerChainesLocale(ALeft, ARight);
  }
};

}  // namespace

const IComparer<String>& TComparaisonConteneurs<String>::Comparateur() {
  // Built on the first call, which the language makes thread-safe, then shared, so callers must
  // not free it.
  static const TComparateurChainesLocale comparateur;
  return comparateur;
}

}  // namespace ql
