/*
 * Builds the record a login and its screens exchange, and filters what goes into it: a mail
 * address is masked, and a PIN or typed label is kept only after its clear text has been checked.
 * The two CreatePourAffectation methods start from Create with an empty identifier, turn device
 * registration off, then add the answer they are for. Secrets are copied with Dupliquer, and the
 * clear buffers used for the checks are wiped at once.
 */
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

#include "framework/serialisation/AttributsRTTI.h"
#include "security/securisationcompte/FormeDistanteInfosSecurisationCompte.h"

namespace ql {

namespace {

// The number of code units of the first ANombre code points of ATexte (all
// of it when shorter): a surrogate pair is never cut.
size_t UnitesDesPremiersCaracteres(StringView ATexte, size_t ANombre) {
  // Each turn takes one code point, as a single unit or a surrogate pair; a lone surrogate counts
  // as one. For a pair followed by "ab", ANombre 2 gives 3 units: two for the pair, one for "a".
  size_t position = 0;
  for (size_t compte = 0; compte < ANombre && position < ATexte.size(); ++compte) {
    const char16_t unite = ATexte[position++];
    if (unite >= 0xD800 && unite <= 0xDBFF && position < ATexte.size() && ATexte[position] >= 0xDC00 &&
        ATexte[position] <= 0xDFFF)
      ++position;
  }
  return position;
}

// Remote calls carry the record in its remote form.
const TFormeDistanteDeclaree FormeDistanteInfosSecurisationCompte(TypeInfo<TypeInfosSecurisationCompte>(),
                                                                  TypeInfo<TFormeDistanteInfosSecurisationCompte>());

}  // namespace

String MasquerEmailSecurisationCompte(StringView AEmail) {
  const size_t arobase = AEmail.find(u'@');
  if (arobase == StringView::npos) return {};
  const StringView local = AEmail.substr(0, arobase);
  // A local part of one or two characters is shown whole: "jo" becomes "jo***".
  String masque(local.substr(0, UnitesDesPremiersCaracteres(local, 2)));
  masque += u"***";
  masque += AEmail.substr(arobase);
  return masque;
}

// ---- TypeInfosSecurisationCompte ----

TypeInfosSecurisationCompte TypeInfosSecurisationCompte::Create(const TypeMotDePasseOffusque& AIdentifiantSysteme) {
  TypeInfosSecurisationCompte infos;
  infos.FIdentifiantSysteme = AIdentifiantSysteme.Dupliquer();
  infos.FAvecEnregistrementSource = true;
  return infos;
}

TypeInfosSecurisationCompte TypeInfosSecurisationCompte::CreatePourAffectationMode(
    TypeModeGestionDoubleAuthentification AMode) {
  TypeInfosSecurisationCompte infos = Create(TypeMotDePasseOffusque());
  infos.FAvecEnregistrementSource = false;
  infos.AjouterAction(AIHMSC_ChoixStrategie);
  infos.FModeChoisi = AMode;
  return infos;
}

TypeInfosSecurisationCompte TypeInfosSecurisationCompte::CreatePourAffectationCodePin(
    const TypeMotDePasseOffusque& ACodePIN) {
  TypeInfosSecurisationCompte infos = Create(TypeMotDePasseOffusque());
  infos.FAvecEnregistrementSource = false;
  // A PIN that is refused leaves the record with no action at all, which
  // AuMoinsUneActionEstNecessaire reveals.
  infos.AffecterCodePIN(ACodePIN, AIHMSC_ChoixCodePINetSource);
  return infos;
}

void TypeInfosSecurisationCompte::AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN,
                                                  TypeActionIHMSecurisationCompte AAction) {
  if (!ACodePIN.EstDefinie()) return;
  String clair = ACodePIN.GetValeur();
  const bool assezLong = clair.size() >= static_cast<size_t>(kLongueurMinCodePIN);
  // Wiped before the length decides, so both ways out leave no clear text in this buffer.
  EffacerTamponSecret(clair);
  if (!assezLong) return;
  FCodePIN = ACodePIN.Dupliquer();
  AjouterAction(AAction);
}

void TypeInfosSecurisationCompte::AffecterLibelleSaisi(const TypeMotDePasseOffusque& ALibelle) {
  if (!ALibelle.EstDefinie()) return;
  String clair = ALibelle.GetValeur();
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  if (!vide) FLibelleSaisi = ALibelle.Dupliquer();
}

// ---- TypeInfosIHMSecurisationCompte ----

TypeInfosIHMSecurisationCompte TypeInfosIHMSecurisationCompte::Create(
    const TypeMotDePasseOffusque& AIdentifiantSysteme) {
  TypeInfosIHMSecurisationCompte infos;
  infos.Infos = TypeInfosSecurisationCompte::Create(AIdentifiantSysteme);
  return infos;
}

const TTypeInfo* QlTypeInfo(const TypeInfosSecurisationCompte*) {
  // The local static is built once, on the first call, so every call returns the same pointer.
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeInfosSecurisationCompte");
  return &info;
}

}  // namespace ql
